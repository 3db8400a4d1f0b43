// What two players do, end to end: headless game processes with their own data folders, driven
// through automation, against a real pegora-server on a free loopback port.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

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

}  // namespace
