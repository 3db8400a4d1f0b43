// What two players do, end to end: headless game processes with their own data folders, driven
// through automation, against a real pegora-server on a free loopback port.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Processes.h"
#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "multiplayer/protocol/PegoraServerMobileCommandWrapper.h"
#include "multiplayer/protocol/PegoraServerRawResponseHeader.h"
#include "multiplayer/protocol/PegoraServerRawResponseInnerCheckOngoingMatchStatus.h"
#include "platform/http/CurlHttpClient.h"

namespace {

using e2e::App;
using e2e::Json;
using e2e::ServerProcess;
using Report = PegoraServerRawResponseInnerCheckOngoingMatchStatus;

constexpr const char* kServerError = "There was an error connecting to the server.";
constexpr const char* kConnectionLost = "Connection to the server lost. Trying again\u2026";
constexpr const char* kJoinLost = "The server lost your match request. Press PLAY to try again.";

class TwoPlayerFlows : public ::testing::Test {
protected:
    void SetUp() override {
        ::signal(SIGPIPE, SIG_IGN);
        char pattern[] = "/tmp/pegora-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        players_.clear();
        server_.reset();
        if (!HasFailure()) std::filesystem::remove_all(dir_);
        else std::printf("kept %s for inspection\n", dir_.c_str());
    }

    void startServer(std::vector<std::string> extra = {}) {
        server_ = std::make_unique<ServerProcess>(PEGORA_SERVER_BINARY, dir_, std::move(extra));
    }
    std::string url() const { return server_ ? server_->url() : "http://127.0.0.1:9/drovikapi/PegoraAPI"; }
    App& player(const std::string& name, const std::string& lang = "en") {
        auto app = std::make_unique<App>(PEGORA_GAME_BINARY, dir_ + "/" + name, url(), lang);
        players_.push_back(std::move(app));
        App& a = *players_.back();
        a.advance(0.5);
        return a;
    }

    // Sends the same kind of command to both and reads both answers, so both run frames at once.
    static std::pair<Json, Json> both(App& a, const Json& ca, App& b, const Json& cb) {
        a.send(ca);
        b.send(cb);
        Json ra = a.receive(120), rb = b.receive(120);
        return {ra, rb};
    }
    static Json waitScreenCmd(const std::string& s, double sec = 20) {
        return {{"cmd", "wait"}, {"screen", s}, {"seconds", sec}};
    }
    static Json waitTextCmd(const std::string& t, double sec = 20) {
        return {{"cmd", "wait"}, {"text", t}, {"seconds", sec}};
    }

    // From the menu to the lobby, optionally with a private code typed, then PLAY.
    static void join(App& a, const std::string& code = "") {
        ASSERT_TRUE(a.tap("MultiplayerBtn")["ok"]);
        ASSERT_TRUE(a.waitScreen("MultiplayerScene", 5)["ok"]);
        if (!code.empty()) {
            ASSERT_TRUE(a.tap("PrivateCheck")["ok"]);
            a.advance(0.4);
            // The numeric field keeps the digits only ("12ab" reads "12").
            ASSERT_TRUE(a.run({{"cmd", "type"}, {"name", "PrivateCodeField"}, {"text", code}})["ok"]);
        }
        ASSERT_TRUE(a.tap("PlayBtn")["ok"]);
    }
    // Both players join (publicly or with the same code) and reach the match screen.
    void pairUp(App& a, App& b, const std::string& code = "") {
        join(a, code);
        ASSERT_TRUE(a.waitScreen("JoiningMatchScene")["ok"]);
        join(b, code);
        auto [ra, rb] = both(a, waitScreenCmd("MatchScene"), b, waitScreenCmd("MatchScene"));
        ASSERT_TRUE(ra["ok"]) << ra;
        ASSERT_TRUE(rb["ok"]) << rb;
    }

    // The player's match report straight from the server (the device id is the player's token).
    Report reportOf(App& a) {
        const std::string token = a.prefs()["PREF_UNIQUE_DEVICE_ID"];
        platform::CurlHttpClient http;
        platform::HttpRequest request;
        request.url = url();
        request.body = PegoraServerMobileCommandWrapper(
                           "CmdPegoraCheckOngoingMatchStatus",
                           PegoraServerParamsCheckOngoingMatchStatus(token).SerializeDataToJson())
                           .SerializeDataToJson();
        std::optional<platform::HttpResponse> got;
        http.post(request, [&](const platform::HttpResponse& r) { got = r; });
        for (int i = 0; i < 500 && !got; ++i) {
            http.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!got || !got->error.empty()) throw std::runtime_error("check failed");
        return Report::BuildFromRawBytes(PegoraServerRawResponseHeader::BuildFromRawBytes(got->body).contentsJSON);
    }


    // ---- Match screen helpers ----

    // Sprite of each guess colour code (A RED ... H PURPLE), as the pins are drawn.
    static std::string spriteOf(char code) {
        static const std::map<char, std::string> sprites{{'A', "RED"},    {'B', "BLUE"},  {'C', "GREEN"},
                                                         {'D', "YELLOW"}, {'E', "ORANGE"}, {'F', "BROWN"},
                                                         {'G', "PINK"},   {'H', "PURPLE"}};
        return sprites.at(code);
    }
    // A finger on the point for 0.1 s, then the pin's flight.
    static void touchAt(App& a, double x, double y) {
        a.run({{"cmd", "touch"}, {"phase", "began"}, {"x", x}, {"y", y}});
        a.advance(0.1);
        a.run({{"cmd", "touch"}, {"phase", "ended"}, {"x", x}, {"y", y}});
        a.advance(0.25);
    }
    // Taps the available pins of the code's colours in order, filling the open round from hole 0.
    static void placeGuess(App& a, const std::string& guess) {
        std::map<std::string, std::pair<double, double>> centre;
        for (const auto& v : a.tree()) {
            const std::string path = v["path"];
            if (path.find("AvailablePin[") == std::string::npos || v["name"] != "Pin" || !v["sprite"].is_string())
                continue;
            const auto& r = v["rect"];
            centre[v["sprite"]] = {r[0].get<double>() + r[2].get<double>() / 2, r[1].get<double>() + r[3].get<double>() / 2};
        }
        for (char c : guess) {
            std::string offered;
            for (const auto& [sprite, xy] : centre) offered += sprite + " ";
            ASSERT_TRUE(centre.count(spriteOf(c))) << "no available pin " << spriteOf(c) << " for " << guess
                                                   << "; offered: " << offered;
            const auto [x, y] = centre[spriteOf(c)];
            touchAt(a, x, y);
        }
    }
    // Sprites of the guess pins of round row k (0: the open round, on top) and its hint pins.
    static std::pair<std::string, std::string> row(App& a, int k) {
        const std::string prefix = "RoundRow[" + std::to_string(k) + "]/";
        std::string guess, hints;
        for (const auto& v : a.tree()) {
            const std::string path = v["path"];
            if (path.find(prefix) == std::string::npos || v["name"] != "Pin" || !v["sprite"].is_string()) continue;
            const std::string sprite = v["sprite"];
            if (path.find("GuessPin") != std::string::npos) guess += sprite.substr(0, 2);
            if (path.find("HintPin") != std::string::npos && sprite != "EMPTY") hints += sprite.substr(0, 1);
        }
        return {guess, hints};
    }
    static int rowCount(App& a) {
        int n = 0;
        for (const auto& v : a.tree()) n += v["name"] == "RoundRow" ? 1 : 0;
        return n;
    }
    // Alpha of the first available pin (1 on the player's turn, dimmed otherwise).
    static double pinAlpha(App& a) {
        for (const auto& v : a.tree())
            if (std::string(v["path"]).find("AvailablePin[0]/PinHole/Pin") != std::string::npos) return v["alpha"];
        return -1;
    }
    static bool played(App& a, const std::string& clip) { return timesPlayed(a, clip) > 0; }
    static int timesPlayed(App& a, const std::string& clip) {
        int n = 0;
        for (const auto& p : a.sounds()) n += p["clip"] == clip ? 1 : 0;
        return n;
    }
    // Runs both in real time until neither shows the connection notice; false after `seconds`.
    static bool noticeGoneFromBoth(App& a, App& b, double seconds) {
        for (double waited = 0; waited < seconds; waited += 0.5) {
            both(a, waitTextCmd("never shown", 0.5), b, waitTextCmd("never shown", 0.5));
            if (!a.hasView("ConnectionNotice") && !b.hasView("ConnectionNotice")) return true;
        }
        return false;
    }
    // Which of the two is on turn: the one whose header reads "Your Turn".
    static std::pair<App*, App*> onTurnFirst(App& a, App& b) {
        auto [ra, rb] = both(a, waitTextCmd("Your Turn", 5), b, waitTextCmd("Your Turn", 0.2));
        if (ra["ok"]) return {&a, &b};
        return {&b, &a};
    }
    // A guess of the code's length that is surely wrong: its first colour changed to another of
    // the match's palette (the 7 colours after the shift, wrapping past PURPLE to RED).
    static std::string wrongGuess(const Report& report, int change = 0) {
        std::string g = report.secretCode;
        for (int i = 1; i <= 7; ++i) {
            int ordinal = report.availablePinsShift + i;
            if (ordinal > 8) ordinal -= 8;
            const char c = static_cast<char>('A' + ordinal - 1);
            if (c != g[change]) {
                g[change] = c;
                break;
            }
        }
        return g;
    }

    std::string dir_;
    int port_ = 0;
    std::unique_ptr<ServerProcess> server_;
    std::vector<std::unique_ptr<App>> players_;
};

// 2. A private code pairs the two who type it, not a third who joins publicly; codes under 1000
// are refused on the device with the minimum-size toast and nothing is sent.
TEST_F(TwoPlayerFlows, PrivateCodePairsThoseWhoTypeItAndShortCodesAreRefusedOnTheDevice) {
    startServer();
    App& a = player("a");
    App& b = player("b");
    App& c = player("c");
    for (const char* bad : {"999", "12ab"}) {
        join(a, bad);
        EXPECT_TRUE(a.waitText("The private code must be at least 4 digits.", 3)["ok"]) << bad;
        EXPECT_EQ(a.screen(), "MultiplayerScene");
        ASSERT_TRUE(a.tap("BackBtn")["ok"]);
        ASSERT_TRUE(a.waitScreen("MenuScene", 3)["ok"]);
    }
    join(a, "4321");
    ASSERT_TRUE(a.waitScreen("JoiningMatchScene")["ok"]);
    join(c);
    ASSERT_TRUE(c.waitScreen("JoiningMatchScene")["ok"]);
    join(b, "4321");
    auto [ra, rb] = both(a, waitScreenCmd("MatchScene"), b, waitScreenCmd("MatchScene"));
    EXPECT_TRUE(ra["ok"]) << ra;
    EXPECT_TRUE(rb["ok"]) << rb;
    // The public player still waits: checks keep answering "waiting".
    c.waitScreen("MatchScene", 3);
    EXPECT_EQ(c.screen(), "JoiningMatchScene");
}

// 3. Cancel on the joining screen: back in the lobby once the server confirms.
TEST_F(TwoPlayerFlows, CancelOnTheJoiningScreenReturnsToTheLobby) {
    startServer();
    App& a = player("a");
    join(a);
    ASSERT_TRUE(a.waitScreen("JoiningMatchScene")["ok"]);
    ASSERT_TRUE(a.tap("BackBtn")["ok"]);
    EXPECT_TRUE(a.waitScreen("MultiplayerScene", 5)["ok"]);
    // The server no longer pairs this player: a new player waits alone.
    App& b = player("b");
    join(b);
    ASSERT_TRUE(b.waitScreen("JoiningMatchScene")["ok"]);
    b.waitScreen("MatchScene", 3);
    EXPECT_EQ(b.screen(), "JoiningMatchScene");
}

// A join over the server's rate limit (HTTP 429) is told as the server error toast, and the
// player stays in the lobby.
TEST_F(TwoPlayerFlows, AJoinOverTheRateLimitShowsTheServerErrorToast) {
    startServer({"--joins-per-minute-per-token", "1"});
    App& a = player("a");
    join(a);
    ASSERT_TRUE(a.waitScreen("JoiningMatchScene")["ok"]);
    ASSERT_TRUE(a.tap("BackBtn")["ok"]);
    ASSERT_TRUE(a.waitScreen("MultiplayerScene", 5)["ok"]);
    ASSERT_TRUE(a.tap("PlayBtn")["ok"]);
    EXPECT_TRUE(a.waitText(kServerError, 5)["ok"]);
    EXPECT_EQ(a.screen(), "MultiplayerScene");
}

// 9. No server: PLAY shows the server error toast, the menu's check changes nothing, nothing
// crashes; a server started later makes PLAY work without restarting the game.
TEST_F(TwoPlayerFlows, WithoutAServerPlayTellsTheErrorAndWorksOnceOneStarts) {
    // A port that nothing listens on, chosen now and served later.
    {
        ServerProcess probe(PEGORA_SERVER_BINARY, dir_);
        port_ = probe.port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port_) + "/drovikapi/PegoraAPI";
    auto app = std::make_unique<App>(PEGORA_GAME_BINARY, dir_ + "/a", url);
    App& a = *app;
    a.advance(2.0);
    EXPECT_EQ(a.screen(), "MenuScene");
    join(a);
    EXPECT_TRUE(a.waitText(kServerError, 5)["ok"]);
    EXPECT_EQ(a.screen(), "MultiplayerScene");
    server_ = std::make_unique<ServerProcess>(PEGORA_SERVER_BINARY, dir_, std::vector<std::string>{},
                                              "127.0.0.1:" + std::to_string(port_));
    a.advance(3.0);  // the toast fades
    ASSERT_TRUE(a.tap("PlayBtn")["ok"]);
    EXPECT_TRUE(a.waitScreen("JoiningMatchScene", 5)["ok"]);
    a.quit();
}

// 1. A whole match: turns, drafts seen by the opponent, rounds with hints on both screens, the
// finder wins; the lobby counts the match for both and the win for the winner.
TEST_F(TwoPlayerFlows, AMatchFromTheLobbyToTheEndPanelAndTheCounts) {
    startServer({"--turn-seconds", "30"});
    App& a = player("a");
    App& b = player("b");
    pairUp(a, b);
    auto [first, second] = onTurnFirst(a, b);
    EXPECT_EQ(first->textOf("LevelLbl"), "Your Turn");
    EXPECT_EQ(second->textOf("LevelLbl"), "Opponent Turn");
    EXPECT_DOUBLE_EQ(pinAlpha(*first), 1.0);
    EXPECT_LT(pinAlpha(*second), 0.5);
    const Report report = reportOf(*first);
    const std::string code = report.secretCode;
    ASSERT_GE(code.size(), 4u);

    // The opponent sees the pins as they are placed.
    const std::string guess1 = wrongGuess(report);
    placeGuess(*first, guess1.substr(0, 2));
    auto [w1, w2] = both(*first, waitTextCmd("never shown", 2.5), *second, waitTextCmd("never shown", 2.5));
    EXPECT_EQ(row(*second, 0).first.substr(0, 4), row(*first, 0).first.substr(0, 4));
    placeGuess(*first, guess1.substr(2));
    ASSERT_TRUE(first->tap("FinishBtn")["ok"]);
    auto [t1, t2] = both(*first, waitTextCmd("Opponent Turn", 8), *second, waitTextCmd("Your Turn", 8));
    ASSERT_TRUE(t1["ok"]) << t1;
    ASSERT_TRUE(t2["ok"]) << t2;
    first->advance(1.0);
    second->advance(1.0);
    // The finished turn is a round with hints on both screens, under a new open round.
    EXPECT_EQ(rowCount(*first), 2);
    EXPECT_EQ(rowCount(*second), 2);
    EXPECT_EQ(row(*first, 1), row(*second, 1));
    EXPECT_FALSE(row(*second, 1).second.empty());
    EXPECT_LT(pinAlpha(*first), 0.5);
    EXPECT_DOUBLE_EQ(pinAlpha(*second), 1.0);

    // The second player finds the code.
    placeGuess(*second, code);
    ASSERT_TRUE(second->tap("FinishBtn")["ok"]);
    auto [e1, e2] = both(*first, waitTextCmd("Opponent Won", 15), *second, waitTextCmd("You Win", 15));
    ASSERT_TRUE(e1["ok"]) << e1;
    ASSERT_TRUE(e2["ok"]) << e2;
    EXPECT_TRUE(played(*second, "soundWinGame"));
    EXPECT_TRUE(played(*first, "soundLoseGame"));
    EXPECT_TRUE(second->hasView("Trophy"));
    EXPECT_FALSE(first->hasView("Trophy"));
    EXPECT_TRUE(first->hasView("RematchBtn"));
    EXPECT_FALSE(first->hasView("NextBoardBtn"));
    for (App* p : {first, second}) {
        ASSERT_TRUE(p->tap("HomeBtn")["ok"]);
        ASSERT_TRUE(p->waitScreen("MultiplayerScene", 5)["ok"]);
        EXPECT_EQ(p->textOf("GameCountLbl"), "1 MATCH");
    }
    EXPECT_EQ(second->textOf("WinCountLbl"), "1 WIN");
    EXPECT_EQ(first->textOf("WinCountLbl"), "0 WINS");
}

// 4. A turn left to run out: red clock and the last-seconds sound from 5 s, the turn passes and
// the round is finished with the pins placed.
TEST_F(TwoPlayerFlows, ATurnRunsOutWithTheLastSecondsSoundAndItsPinsBecomeTheRound) {
    startServer({"--turn-seconds", "8"});
    App& a = player("a");
    App& b = player("b");
    pairUp(a, b);
    auto [first, second] = onTurnFirst(a, b);
    placeGuess(*first, wrongGuess(reportOf(*first)).substr(0, 2));
    auto [r1, r2] = both(*first, waitTextCmd("Opponent Turn", 15), *second, waitTextCmd("Your Turn", 15));
    ASSERT_TRUE(r1["ok"]) << r1;
    ASSERT_TRUE(r2["ok"]) << r2;
    first->advance(1.0);
    second->advance(1.0);
    EXPECT_TRUE(played(*first, "soundLastSeconds"));
    EXPECT_TRUE(played(*second, "soundLastSeconds"));
    const auto [guess, hints] = row(*second, 1);
    EXPECT_EQ(guess.substr(0, 4), row(*first, 1).first.substr(0, 4));
    EXPECT_NE(guess.find("EM"), std::string::npos) << guess;  // the holes left empty stay empty
    EXPECT_EQ(rowCount(*second), 2);
}

// 5. A player leaves with the back button: the other is asked whether to go on alone; YES plays
// on as a solo match whose win shows the ordinary end panel without rematch; NO goes to the lobby.
TEST_F(TwoPlayerFlows, OpponentLeavesYesPlaysOnAloneNoGoesToTheLobby) {
    startServer({"--turn-seconds", "30"});
    App& a = player("a");
    App& b = player("b");
    // The back key, which closes any dialog, answers it as NO: the match is over on the server.
    enum class Answer { Yes, BackKey, No };
    for (const Answer answer : {Answer::Yes, Answer::BackKey, Answer::No}) {
        const bool yes = answer == Answer::Yes;
        pairUp(a, b);
        const std::string code = reportOf(a).secretCode;
        ASSERT_TRUE(b.tap("BackBtn")["ok"]);
        auto [ra, rb] = both(a, waitTextCmd("Opponent Gives Up", 10), b, waitScreenCmd("MultiplayerScene", 10));
        ASSERT_TRUE(ra["ok"]) << ra;
        ASSERT_TRUE(rb["ok"]) << rb;
        if (answer == Answer::BackKey) {
            ASSERT_TRUE(a.run({{"cmd", "key"}, {"key", "back"}, {"down", true}})["ok"]);
            a.advance(0.15);
            ASSERT_TRUE(a.run({{"cmd", "key"}, {"key", "back"}, {"down", false}})["ok"]);
            EXPECT_TRUE(a.waitScreen("MultiplayerScene", 5)["ok"]);
            EXPECT_EQ(a.textOf("WinCountLbl"), "0 WINS");
            ASSERT_TRUE(a.tap("BackBtn")["ok"]);
            ASSERT_TRUE(b.tap("BackBtn")["ok"]);
            both(a, waitScreenCmd("MenuScene", 5), b, waitScreenCmd("MenuScene", 5));
            continue;
        }
        if (!yes) {
            ASSERT_TRUE(a.tap("negativeBtn")["ok"]);
            EXPECT_TRUE(a.waitScreen("MultiplayerScene", 5)["ok"]);
            break;
        }
        ASSERT_TRUE(a.tap("positiveBtn")["ok"]);
        a.advance(0.5);
        EXPECT_EQ(a.textOf("LevelLbl"), "Medium");
        EXPECT_DOUBLE_EQ(pinAlpha(a), 1.0);
        placeGuess(a, code);
        ASSERT_TRUE(a.tap("FinishBtn")["ok"]);
        ASSERT_TRUE(a.waitText("You Win", 10)["ok"]);
        EXPECT_FALSE(a.hasView("RematchBtn"));
        ASSERT_TRUE(a.tap("HomeBtn")["ok"]);
        ASSERT_TRUE(a.waitScreen("MultiplayerScene", 5)["ok"]);
        EXPECT_EQ(a.textOf("WinCountLbl"), "0 WINS");
        // Back to the menu for the next pairing.
        ASSERT_TRUE(a.tap("BackBtn")["ok"]);
        ASSERT_TRUE(b.tap("BackBtn")["ok"]);
        both(a, waitScreenCmd("MenuScene", 5), b, waitScreenCmd("MenuScene", 5));
    }
}

// 6. A draw: the last turn shown as a finished round with its hints and the draw toast, then the
// lobby 2 seconds later; no counter changed.
TEST_F(TwoPlayerFlows, ADrawShowsTheLastRoundFinishedIsToastedThenTheLobbyOpensWithTheCountsUnchanged) {
    startServer({"--turn-seconds", "30", "--max-turns", "2"});
    App& a = player("a");
    App& b = player("b");
    pairUp(a, b);
    auto [first, second] = onTurnFirst(a, b);
    const Report report = reportOf(*first);
    placeGuess(*first, wrongGuess(report, 0));
    ASSERT_TRUE(first->tap("FinishBtn")["ok"]);
    ASSERT_TRUE(second->waitText("Your Turn", 8)["ok"]);
    second->advance(0.6);
    const std::string last = wrongGuess(report, 1);
    placeGuess(*second, last);
    ASSERT_TRUE(second->tap("FinishBtn")["ok"]);
    auto [d1, d2] = both(*first, waitTextCmd("Match ended with a draw result!", 8), *second,
                         waitTextCmd("Match ended with a draw result!", 8));
    ASSERT_TRUE(d1["ok"]) << d1;
    ASSERT_TRUE(d2["ok"]) << d2;
    EXPECT_EQ(first->screen(), "MatchScene");
    // Both boards: the last turn on top as a finished round, a BLACK hint pin for each of its pins
    // in place (all but one), and no open round after it.
    first->advance(0.8);
    second->advance(0.8);
    std::string lastSprites;
    for (char c : last) lastSprites += spriteOf(c).substr(0, 2);
    for (App* p : {first, second}) {
        EXPECT_EQ(rowCount(*p), 2);
        const auto [guess, hints] = row(*p, 0);
        EXPECT_EQ(guess, lastSprites);
        EXPECT_EQ(std::count(hints.begin(), hints.end(), 'B'), static_cast<long>(last.size()) - 1) << hints;
    }
    auto [l1, l2] = both(*first, waitScreenCmd("MultiplayerScene", 4), *second, waitScreenCmd("MultiplayerScene", 4));
    EXPECT_TRUE(l1["ok"]);
    EXPECT_TRUE(l2["ok"]);
    EXPECT_EQ(first->textOf("GameCountLbl"), "0 MATCHES");
    EXPECT_EQ(second->textOf("WinCountLbl"), "0 WINS");
}

// 7. Rematch from both end panels: both are in a new match.
TEST_F(TwoPlayerFlows, RematchFromBothEndPanelsStartsANewMatch) {
    startServer({"--turn-seconds", "30"});
    App& a = player("a");
    App& b = player("b");
    pairUp(a, b, "4321");
    auto [first, second] = onTurnFirst(a, b);
    placeGuess(*first, reportOf(*first).secretCode);
    ASSERT_TRUE(first->tap("FinishBtn")["ok"]);
    auto [e1, e2] = both(*first, waitTextCmd("You Win", 15), *second, waitTextCmd("Opponent Won", 15));
    ASSERT_TRUE(e1["ok"]) << e1;
    ASSERT_TRUE(e2["ok"]) << e2;
    ASSERT_TRUE(first->tap("RematchBtn")["ok"]);
    ASSERT_TRUE(first->waitScreen("JoiningMatchScene", 5)["ok"]);
    ASSERT_TRUE(second->tap("RematchBtn")["ok"]);
    auto [m1, m2] = both(*first, waitScreenCmd("MatchScene", 10), *second, waitScreenCmd("MatchScene", 10));
    ASSERT_TRUE(m1["ok"]) << m1;
    ASSERT_TRUE(m2["ok"]) << m2;
    first->advance(1.0);
    EXPECT_EQ(rowCount(*first), 1);
    EXPECT_TRUE(reportOf(*first).previousTurns.empty());
}

// 8. A game killed during a match and started again: the menu's check brings back the match with
// every finished turn as a round with hints.
TEST_F(TwoPlayerFlows, AKilledGameComesBackToItsMatchWithTheFinishedTurns) {
    startServer({"--turn-seconds", "30"});
    App& a = player("a");
    App& b = player("b");
    pairUp(a, b);
    auto [first, second] = onTurnFirst(a, b);
    placeGuess(*first, wrongGuess(reportOf(*first)));
    ASSERT_TRUE(first->tap("FinishBtn")["ok"]);
    auto [t1, t2] = both(*first, waitTextCmd("Opponent Turn", 8), *second, waitTextCmd("Your Turn", 8));
    ASSERT_TRUE(t1["ok"]);
    first->advance(1.0);
    const auto finished = row(*first, 1);
    const std::string dataDir = first->dataDir();
    first->kill();
    App again(PEGORA_GAME_BINARY, dataDir, url());
    ASSERT_TRUE(again.waitScreen("MatchScene", 10)["ok"]);
    again.advance(1.5);
    EXPECT_EQ(rowCount(again), 2);
    EXPECT_EQ(row(again, 1), finished);
    EXPECT_FALSE(row(again, 1).second.empty());
    EXPECT_EQ(again.textOf("LevelLbl"), "Opponent Turn");
    again.quit();
}

// 11. The server stops answering during a match (stopped with its port open, so requests wait):
// both players are told within seconds, the last-seconds sound stays silent while the clocks stand
// at 0, and once the server answers again the notice goes and the match goes on.
TEST_F(TwoPlayerFlows, AServerThatStopsAnsweringIsToldAndTheMatchGoesOnWhenItAnswersAgain) {
    startServer({"--turn-seconds", "12"});
    App& a = player("a");
    App& b = player("b");
    pairUp(a, b);
    auto [first, second] = onTurnFirst(a, b);
    server_->pause();
    auto [n1, n2] = both(*first, waitTextCmd(kConnectionLost, 10), *second, waitTextCmd(kConnectionLost, 10));
    ASSERT_TRUE(n1["ok"]) << n1;
    ASSERT_TRUE(n2["ok"]) << n2;
    const int ticks1 = timesPlayed(*first, "soundLastSeconds"), ticks2 = timesPlayed(*second, "soundLastSeconds");
    // Long enough for both clocks to run down to 0, where they ticked every second before.
    both(*first, waitTextCmd("never shown", 9), *second, waitTextCmd("never shown", 9));
    EXPECT_EQ(first->textOf("clockLabel"), "00:00");
    EXPECT_TRUE(first->hasView("ConnectionNotice"));
    EXPECT_EQ(timesPlayed(*first, "soundLastSeconds"), ticks1);
    EXPECT_EQ(timesPlayed(*second, "soundLastSeconds"), ticks2);

    server_->resume();
    ASSERT_TRUE(noticeGoneFromBoth(*first, *second, 10));
    // The turn ran out on the server meanwhile; whoever has the next one plays it, and the other
    // sees it.
    auto [next, other] = onTurnFirst(*first, *second);
    ASSERT_TRUE(other->waitText("Opponent Turn", 3)["ok"]);
    const int rows = rowCount(*other);
    placeGuess(*next, wrongGuess(reportOf(*next)));
    ASSERT_TRUE(next->tap("FinishBtn")["ok"]);
    auto [t1, t2] = both(*next, waitTextCmd("Opponent Turn", 8), *other, waitTextCmd("Your Turn", 8));
    ASSERT_TRUE(t1["ok"]) << t1;
    ASSERT_TRUE(t2["ok"]) << t2;
    other->advance(1.0);
    EXPECT_EQ(rowCount(*other), rows + 1);
}

// 12. The server is killed while a player waits for an opponent: the joining screen tells it and
// keeps checking; the server started again on the same port no longer knows the join, and the
// lobby that opens says why.
TEST_F(TwoPlayerFlows, AServerKilledWhileAPlayerWaitsIsToldAndAfterItsRestartTheLobbySaysWhy) {
    startServer();
    App& a = player("a");
    join(a);
    ASSERT_TRUE(a.waitScreen("JoiningMatchScene")["ok"]);
    const int port = server_->port();
    server_->stop();
    EXPECT_TRUE(a.waitText(kConnectionLost, 8)["ok"]);
    EXPECT_EQ(a.screen(), "JoiningMatchScene");
    server_ = std::make_unique<ServerProcess>(PEGORA_SERVER_BINARY, dir_, std::vector<std::string>{},
                                              "127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(a.waitText(kJoinLost, 10)["ok"]);
    EXPECT_EQ(a.screen(), "MultiplayerScene");
    EXPECT_FALSE(a.hasView("ConnectionNotice"));
}

// 10. At rest the two-player screens run only the frames they need, in the loop the window runs:
// the lobby none, the joining screen its animation step, its check and the check's reply (about
// two and a half a second), a match its clock's second with the poll, the replies and the frame
// that shows a report (three to four a second), while its clock still shows every second. The
// bounds leave room for a loaded machine; a loop that never slept ran 24 a second on all three.
TEST_F(TwoPlayerFlows, TheTwoPlayerScreensAtRestRunOnlyTheFramesTheyNeed) {
    startServer({"--turn-seconds", "60"});  // no turn ends while the clock is watched
    App& a = player("a");
    const auto rest = [](App& p, double seconds) {
        const Json r = p.run({{"cmd", "rest"}, {"seconds", seconds}}, seconds + 30);
        return r["frames"].get<double>() / seconds;
    };
    ASSERT_TRUE(a.tap("MultiplayerBtn")["ok"]);
    ASSERT_TRUE(a.waitScreen("MultiplayerScene", 5)["ok"]);
    rest(a, 5.0);  // the screen's opening, the menu's check and the rating check (3 s) settle
    EXPECT_LE(rest(a, 4.0), 0.5) << "the lobby at rest";

    // The private block's animation ends and the lobby is at rest again.
    ASSERT_TRUE(a.tap("PrivateCheck")["ok"]);
    rest(a, 1.0);
    EXPECT_LE(rest(a, 3.0), 0.5) << "the lobby after the private block opened";
    ASSERT_TRUE(a.tap("PrivateCheck")["ok"]);
    rest(a, 1.0);

    ASSERT_TRUE(a.tap("PlayBtn")["ok"]);
    ASSERT_TRUE(a.waitScreen("JoiningMatchScene")["ok"]);
    rest(a, 5.0);  // a first round of the animation (its pins start once)
    // An animation step a second, and a check every 1.347 s with its reply: 2.5 frames a second.
    EXPECT_LE(rest(a, 6.0), 3.0) << "the joining screen";

    App& b = player("b");
    join(b);
    auto [ra, rb] = both(a, waitScreenCmd("MatchScene"), b, waitScreenCmd("MatchScene"));
    ASSERT_TRUE(ra["ok"]) << ra;
    ASSERT_TRUE(rb["ok"]) << rb;
    const Json settle = {{"cmd", "rest"}, {"seconds", 3.0}};
    both(a, settle, b, settle);  // the new-game animation ends
    const std::string clockBefore = a.textOf("clockLabel");
    const Json measured = {{"cmd", "rest"}, {"seconds", 6.0}};
    auto [fa, fb] = both(a, measured, b, measured);
    // The clock's tick (which sends the poll, and the draft on the player's turn) and a frame for
    // each reply: three a second at the most.
    EXPECT_LE(fa["frames"].get<double>() / 6.0, 3.5) << "a two-player match, first player";
    EXPECT_LE(fb["frames"].get<double>() / 6.0, 3.5) << "a two-player match, second player";
    const std::string clockAfter = a.textOf("clockLabel");
    EXPECT_NE(clockBefore, clockAfter) << "the turn clock stopped";
    // mm:ss: about six seconds went by on the clock (a turn counts down).
    const auto seconds = [](const std::string& t) { return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2)); };
    EXPECT_NEAR(std::abs(seconds(clockAfter) - seconds(clockBefore)), 6, 2) << clockBefore << " -> " << clockAfter;
}

}  // namespace
