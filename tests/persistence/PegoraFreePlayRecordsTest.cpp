// Free-play records on the preference store, and free-play games played through the rules on them:
// start, rounds, resume, a win, a round limit, giving up; and giving up a board.
#include <gtest/gtest.h>

#include <string>

#include "persistence/PegoraFreePlayRecords.h"
#include "persistence/PersistenceTestSupport.h"
#include "platform/StdRandom.h"
#include "rules/PegoraFreePlayMatchStart.h"
#include "rules/PegoraInterMatchManager.h"

namespace {

using pegora_test::RecordingHost;
using S = PegoraFreePlaySettings;
using R = PegoraRepeatRule;
using E = PegoraEmptyRule;
// Fills the difficulty argument of HasOnGoingBoard on the free-play records. The tests pass it
// with board number 0 and expect the answer to follow the one stored free-play game.
const PegoraDifficultyType& kAny = PegoraDifficultyType::INSANE;

// Builds a setting from its five parts. A limit of 0 leaves the number of rounds open, so a game
// made without the last argument ends by a win, by showing the code or by being replaced.
S make(int length, int colours, R repeats, E empties, int limit = 0) {
    S s;
    s.codeLength = length;
    s.colourCount = colours;
    s.repeats = repeats;
    s.empties = empties;
    s.roundLimit = limit;
    return s;
}

class FreePlayRecords : public pegora_test::ServicesTest {
protected:
    // The base class prepares the services first, so the random source set here is the one that
    // stays in place during the test. The clock starts at a fixed 100 and moves when playRound
    // adds to it.
    void SetUp() override {
        ServicesTest::SetUp();
        platform::services().random = &draws;
        host.now = 100;
    }
    // Puts the colours into the open round and finishes it, a second of game time after the last.
    bool playRound(const std::string& guess) {
        // Taken before the round is finished, so the check below can tell whether finishing
        // swapped the match for another object. Tests hold references across this call and rely on
        // that.
        PegoraCurrentMatch& match = *host.currentMatch;
        // Each character must be a known colour code, because the lookup result is dereferenced at
        // once. Position in the text is the hole number, and '0' leaves the hole empty.
        for (std::size_t i = 0; i < guess.size(); ++i)
            host.intraMatchManager.setCurrentRoundGuessColorTo(int(i), *PegoraGuessColorType::fromColorCharCode(guess[i]));
        host.now += 2;
        // True means the round was accepted, also when it ends the game by a win or by the round
        // limit. False means the match takes no more rounds.
        const bool done = host.intraMatchManager.FinishCurrentRound(false);
        EXPECT_EQ(&match, host.currentMatch.get());
        return done;
    }
    // Lists the colours in hole order, so the text can go straight back into playRound as the
    // winning guess.
    std::string code() const {
        std::string text;
        for (const auto* pin : host.currentMatch->boardRawData->targetColors) text.push_back(pin->colorCharCode);
        return text;
    }
    // A guess of the match's palette that is not the code.
    std::string wrongGuess() const {
        // Changes the first hole and leaves the others right, which gives four exact places in a
        // five-hole game. With a palette starting A, B, the code ABCD becomes BBCD and CBDA
        // becomes ABDA, so the guess may repeat a colour.
        std::string guess = code();
        const auto palette = host.currentMatch->Palette();
        guess[0] = guess[0] == palette[0]->colorCharCode ? palette[1]->colorCharCode : palette[0]->colorCharCode;
        return guess;
    }
    // Every stored key that is not free play's own.
    std::vector<std::string> otherKeys() const {
        // The rfind from position 0 is a starts-with test. The finished-matches counter lacks the
        // prefix and is therefore left out by its full name.
        std::vector<std::string> keys;
        for (const auto& e : store.entries())
            if (e.key.rfind("FREEPLAY_", 0) != 0 && e.key != "NUMBER_OF_MATCHES_FINISHED") keys.push_back(e.key);
        return keys;
    }

    // The fixed seed makes the drawn codes the same in each run. Declared before the host, so it
    // is destroyed after the host and the match it holds.
    platform::StdRandom draws{3};
    RecordingHost host;
    PegoraFreePlayRecords records;
};

TEST_F(FreePlayRecords, LastSettingIsRememberedAndADamagedOneReadsAsTheDefault) {
    EXPECT_EQ(records.GetLastSettings(), S{});
    const S chosen = make(6, 9, R::AT_MOST_TWICE, E::AT_MOST_ONE, 15);
    records.SetLastSettings(chosen);
    // The text holds length, colours, repeat rule, empty rule and round limit in that order. Here
    // 6, 9, at most twice, at most one and 15 become L6C9R2E1T15.
    EXPECT_EQ(store.getString("FREEPLAY_LAST_SETTINGS"), "L6C9R2E1T15");
    EXPECT_EQ(records.GetLastSettings(), chosen);
    // R1 forbids repeats and E0 forbids empty holes, so eight holes would need eight different
    // colours and the setting has four. The text is well formed, and must be refused for its
    // meaning.
    store.setString("FREEPLAY_LAST_SETTINGS", "L8C4R1E0T0");  // no code fits: never chosen
    EXPECT_EQ(records.GetLastSettings(), S{});
    EXPECT_TRUE(log.contains("unreadable"));
}

TEST_F(FreePlayRecords, AGameIsStoredRoundByRoundResumedAndItsWinCountedUnderItsSetting) {
    const S s = make(5, 8, R::AT_MOST_TWICE, E::AT_MOST_ONE);
    ASSERT_TRUE(PegoraStartFreePlay(host, records, s, draws));
    ASSERT_TRUE(host.currentMatch->freePlay);
    EXPECT_EQ(host.currentMatch->GetBoardId(), PEGORA_FREE_PLAY_BOARD_ID);
    EXPECT_EQ(host.currentMatch->PaletteSize(), 8);
    const std::string secret = code();
    ASSERT_TRUE(playRound(wrongGuess()));
    ASSERT_TRUE(playRound(wrongGuess().substr(0, 4) + "0"));  // one empty hole is allowed
    host.currentMatch->totalSecondsPlayed = 42;
    // Saves the time without finishing a round. The 42 seconds checked after the restart can come
    // from this call alone, as both rounds were stored before the time was set.
    host.currentMatch->SaveMatchHeaderOnly();
    // The stored number counts finished rounds, and the open third round is not in it. The default
    // of -1 keeps a missing key apart from a game with no round finished.
    EXPECT_EQ(store.getInt("FREEPLAY_CURRENT_ROUND", -1), 2);
    EXPECT_TRUE(records.HasOnGoingBoard(kAny, 0));

    // The app restarts: the game comes back with its code, rounds, hints and time.
    host.currentMatch.reset();
    // With the match destroyed, whatever comes back must have been read from the store. Resuming
    // builds a new match object, so a reference to the old one would dangle.
    ASSERT_TRUE(PegoraResumeFreePlay(host, records));
    PegoraCurrentMatch& resumed = *host.currentMatch;
    EXPECT_EQ(code(), secret);
    ASSERT_EQ(resumed.rounds.size(), 3u);  // two finished, one open
    EXPECT_EQ(resumed.totalSecondsPlayed, 42);
    // Hole 0 was the wrong one in this guess, yet hint 0 is black: the hints are not tied to
    // holes.
    EXPECT_EQ(resumed.rounds[0]->guessHint[0], &PegoraHintColorType::BLACK);  // four of five in place

    ASSERT_TRUE(playRound(secret));
    EXPECT_TRUE(resumed.finished);
    EXPECT_FALSE(records.HasOnGoingBoard(kAny, 0));
    const PegoraFreePlayResults r = records.GetResults(s);
    EXPECT_EQ(r.games, 1);
    EXPECT_EQ(r.wins, 1);
    // Counts the winning round too: two wrong rounds before the restart and the right one after
    // it.
    EXPECT_EQ(r.winRounds, 3);
    EXPECT_EQ(host.starAnimRequests.size(), 0u);  // no board star for free play
    // Nothing of the boards' records was written.
    EXPECT_EQ(otherKeys(), std::vector<std::string>{});
}

TEST_F(FreePlayRecords, TheRoundLimitEndsTheGameUnsolvedAndANewGameCountsTheOldOneAsNotWon) {
    const S limited = make(4, 6, R::NONE, E::NONE, 3);
    ASSERT_TRUE(PegoraStartFreePlay(host, records, limited, draws));
    // The two swaps leave hole 0 alone, and hole 0 is wrong in the first guess, so none of the
    // three can win. From BBCD they give BCBD and BBDC.
    const std::string first = wrongGuess();
    std::string second = first;
    std::swap(second[1], second[2]);
    std::string third = first;
    std::swap(third[2], third[3]);
    ASSERT_TRUE(playRound(first));
    ASSERT_TRUE(playRound(second));
    ASSERT_TRUE(playRound(third));
    // The two flags exclude each other here: finished stands for a solved game, endedUnsolved for
    // one that closed without a solution.
    EXPECT_TRUE(host.currentMatch->endedUnsolved);
    EXPECT_FALSE(host.currentMatch->finished);
    EXPECT_EQ(host.currentMatch->rounds.size(), 3u);  // no round opens after the last
    EXPECT_FALSE(playRound(first));
    EXPECT_EQ(records.GetResults(limited).games, 1);
    EXPECT_EQ(records.GetResults(limited).wins, 0);
    EXPECT_FALSE(PegoraResumeFreePlay(host, records));

    // A game left in progress and replaced by a new one is a game not won.
    const S open = make(3, 4, R::ANY, E::ANY);
    ASSERT_TRUE(PegoraStartFreePlay(host, records, open, draws));
    ASSERT_TRUE(playRound(wrongGuess()));
    ASSERT_TRUE(PegoraStartFreePlay(host, records, open, draws));
    // The running game is not counted until it ends, so two starts under this setting give one
    // game.
    EXPECT_EQ(records.GetResults(open).games, 1);
    EXPECT_EQ(store.getInt("FREEPLAY_CURRENT_ROUND", -1), 0);
    // The replaced game had stored its round 0. Left in place, that round could be taken for part
    // of the new game.
    EXPECT_EQ(store.getString("FREEPLAY_CURRENT_0"), std::nullopt);
    // Most recent first.
    const auto all = records.GetResults();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].settings, open);
    EXPECT_EQ(all[1].settings, limited);
}

TEST_F(FreePlayRecords, ShowingTheCodeEndsTheGameNotWonAndIsRefusedOnceItIsOver) {
    ASSERT_TRUE(PegoraStartFreePlay(host, records, S{}, draws));
    ASSERT_TRUE(playRound(wrongGuess()));
    EXPECT_TRUE(host.intraMatchManager.RevealCode());
    EXPECT_TRUE(host.currentMatch->endedUnsolved);
    EXPECT_FALSE(host.intraMatchManager.RevealCode());
    // Both ways of ending the game again are refused, which keeps the count below at one game.
    EXPECT_FALSE(host.intraMatchManager.FinishCurrentRound(true));
    const PegoraFreePlayResults r = records.GetResults(S{});
    EXPECT_EQ(r.games, 1);
    EXPECT_EQ(r.wins, 0);
    EXPECT_FALSE(records.HasOnGoingBoard(kAny, 0));
}

TEST_F(FreePlayRecords, AGivenUpBoardLosesItsGameInProgressButKeepsItsBestValues) {
    auto board = std::make_shared<const PegoraStaticBoardRawData>(3, &PegoraDifficultyType::EASY, 4, 0, "ABCD");
    // Gives the board an earlier win of 50 seconds in 4 rounds, so there are best values that
    // giving up could damage.
    host.saves.RecordBoardWin(PegoraDifficultyType::EASY, 3, 50, 4);
    host.currentMatch = std::make_unique<PegoraCurrentMatch>(host, board);
    host.currentMatch->StartNewRound();
    // C and D are swapped, so the round is accepted without a win and the game stays in progress.
    ASSERT_TRUE(playRound("ABDC"));
    host.currentMatch->totalSecondsPlayed = 30;
    host.currentMatch->SaveMatchHeaderOnly();
    ASSERT_TRUE(host.saves.HasOnGoingBoard(PegoraDifficultyType::EASY, 3));

    EXPECT_TRUE(host.intraMatchManager.RevealCode());
    EXPECT_FALSE(host.saves.HasOnGoingBoard(PegoraDifficultyType::EASY, 3));
    // The key is made of the difficulty name, the board number and the round index, so this is
    // round 0 of board 3. Its absence shows that the rounds go together with the header.
    EXPECT_EQ(store.getString("CURRENT_BOARD_EASY3_0"), std::nullopt);
    EXPECT_EQ(host.saves.GetBestBoardTimeInSec(PegoraDifficultyType::EASY, 3), 50);
    EXPECT_EQ(host.saves.GetBestBoardScoreRounds(PegoraDifficultyType::EASY, 3), 4);
    EXPECT_TRUE(host.saves.HasFinishedBoard(PegoraDifficultyType::EASY, 3));

    // Not in a two-player match.
    auto code = PegoraStaticBoardRawData::CreateMultiplayerBoardData(PegoraDifficultyType::MEDIUM, 0, "ABCD");
    host.currentMatch = std::make_unique<PegoraCurrentMatch>(host, code);
    host.currentMatch->isMultiplayerMatch = true;
    host.currentMatch->StartNewRound();
    // The refusal must leave the match running, hence the check that it did not end.
    EXPECT_FALSE(host.intraMatchManager.RevealCode());
    EXPECT_FALSE(host.currentMatch->endedUnsolved);
}

TEST_F(FreePlayRecords, DamagedStoredGamesAreDroppedAsGamesNotWon) {
    // A stored game reads setting;number;code. The entries break one part at a time: a missing
    // field, a number that is unreadable or not accepted, or a code that does not fit its setting.
    const char* damaged[] = {"garbage", "L4C6R1E0T0;3", "L4C6R1E0T0;x;ABCD", "L4C6R1E0T0;11;ABCD",
                             "L4C6R1E0T0;0;ABC",   // shorter than its length
                             "L4C6R1E0T0;0;AAAB",  // a colour twice without repeats
                             "L4C4R1E0T0;0;ABCJ",  // a colour outside the four in play
                             "L4C6R1E0T0;0;AB?D"};
    for (const char* text : damaged) {
        store.setString("FREEPLAY_CURRENT_GAME", text);
        EXPECT_FALSE(PegoraResumeFreePlay(host, records)) << text;
        EXPECT_EQ(host.currentMatch, nullptr) << text;
    }
    // A readable game past its round limit cannot be played on.
    store.setString("FREEPLAY_CURRENT_GAME", "L4C6R1E0T3;0;ABCD");
    store.setInt("FREEPLAY_CURRENT_ROUND", 3);
    // Three finished rounds under a limit of 3 leave no round to open. The refusal also drops the
    // stored game, so it is not offered again.
    EXPECT_FALSE(PegoraResumeFreePlay(host, records));
    EXPECT_FALSE(records.HasOnGoingBoard(kAny, 0));
    EXPECT_TRUE(log.contains("FREE PLAY"));
}

TEST_F(FreePlayRecords, ResultsListKeepsTheLatestSettingsAndReadsDamagedCountsSafely) {
    // Records two more settings than the list may hold, told apart by their round limit. With a
    // maximum of 10 the limits run from 3 to 14, and 14 must come first.
    for (int limit = 3; limit < 3 + int(PegoraFreePlayRecords::MAX_LISTED_SETTINGS) + 2; ++limit)
        records.RecordFreePlayResult(make(4, 6, R::NONE, E::NONE, limit), limit % 2 == 0, 5);
    const auto all = records.GetResults();
    ASSERT_EQ(all.size(), PegoraFreePlayRecords::MAX_LISTED_SETTINGS);
    EXPECT_EQ(all.front().settings.roundLimit, 3 + int(PegoraFreePlayRecords::MAX_LISTED_SETTINGS) + 1);
    // The repeated setting, the unreadable name and the empty entry are passed over. Two settings
    // remain, in their stored order.
    store.setString("FREEPLAY_PLAYED", "L4C6R1E0T0,junk,,L4C6R1E0T0,L5C6R1E0T0");
    store.setInt("FREEPLAY_GAMES_L4C6R1E0T0", 2);
    store.setInt("FREEPLAY_WINS_L4C6R1E0T0", 9);  // more wins than games
    store.setString("FREEPLAY_WIN_ROUNDS_L4C6R1E0T0", "x");
    const auto read = records.GetResults();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].games, 2);
    // Wins are capped at the number of games, so the stored 9 reads as 2. The text stored as
    // winning rounds reads as 0.
    EXPECT_EQ(read[0].wins, 2);
    EXPECT_EQ(read[0].winRounds, 0);
    // Listed without any stored counts: the setting still appears, with zero games.
    EXPECT_EQ(read[1].games, 0);
}

}  // namespace
