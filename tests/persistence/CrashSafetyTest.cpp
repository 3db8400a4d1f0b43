// A real SIGKILL of a child process that records wins and finishes rounds on the SQLite store:
// whatever moment the kill lands, the file holds each win whole or not at all, and every finished
// round with the count that covers it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "persistence/PersistenceTestSupport.h"
#include "platform/SqlitePreferenceStore.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraStaticBoardRawData.h"

namespace {

using pegora_test::RecordingHost;
using pegora_test::ServicesTest;

const PegoraDifficultyType& EASY = PegoraDifficultyType::EASY;
constexpr int kBoards = 60;
constexpr int kStoredRounds = 3;

// Each test works on SQLite files in a temporary folder of its own. A forked child does the
// writing, and the parent reopens the file after the kill to judge what is left. In the parent,
// services().prefs points at a local store only while that store lives, and the fixture's store is
// put back before the local one is destroyed.
class CrashSafetyTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        char tmpl[] = "/tmp/pegora-crash-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so tmpl must be a writable array,
        // and dir_ is set only once the call has succeeded.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw when the folder cannot be removed or was
        // never made.
        std::filesystem::remove_all(dir_, ec);
        ServicesTest::TearDown();
    }

    std::string path() const { return (dir_ / platform::SqlitePreferenceStore::kFileName).string(); }

    // Runs body in a child process with the store at path() installed; each call of ack() tells
    // the parent one step is done. The parent reads `acks` of them, waits up to maxDelayUs more and
    // kills the child with SIGKILL. Returns the number of acks read.
    template <class Body>
    int runAndKill(Body body, int acks, int delayUs) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // The child opens its own connection after the fork, because a SQLite connection must
            // not be carried across one. Both tests call this while the parent has no connection
            // to path() open.
            platform::SqlitePreferenceStore store(path());
            platform::services().prefs = &store;
            const int out = fds[1];
            body([out] {
                const char c = 1;
                // _exit ends the child at once, without running exit handlers or flushing buffers
                // copied from the parent.
                if (::write(out, &c, 1) != 1) ::_exit(3);
            });
            ::_exit(0);
        }
        ::close(fds[1]);
        // The loop also ends at end of file, if the child stops by itself; that works only because
        // the parent has closed its own write end. With acks at 0 nothing is awaited, and the kill
        // may land before the store is even open.
        int read = 0;
        char c;
        while (read < acks && ::read(fds[0], &c, 1) == 1) ++read;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(pid, SIGKILL);
        // Once the wait returns the child is gone and its file locks with it, so the caller can
        // open the store.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        // This is a lower bound: the child may finish more steps during the delay, and their bytes
        // stay unread in the pipe.
        return read;
    }

    std::filesystem::path dir_;
};

TEST_F(CrashSafetyTest, AWinKilledAtAnyMomentIsStoredWholeOrNotAtAll) {
    // The fixed seed repeats the same ack counts and delays on each run of a build; where the kill
    // lands still depends on timing.
    std::mt19937 rng(20261224);
    int wholeWins = 0;
    int untouched = 0;
    for (int attempt = 0; attempt < 25; ++attempt) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        {
            // Every board has a game in progress: its time, count and rounds.
            platform::SqlitePreferenceStore store(path());
            platform::services().prefs = &store;
            RecordingHost host;
            for (int b = 1; b <= kBoards; ++b) {
                // The batch groups the five writes of one board and ends with the loop body,
                // before the next board's batch starts.
                platform::PreferenceBatch batch(&store);
                host.saves.SetCurrentBoardTimeInSec(EASY, b, 100 + b);
                host.saves.SetCurrentBoardRoundCount(EASY, b, kStoredRounds);
                for (int k = 0; k < kStoredRounds; ++k) host.saves.SetCurrentBoardStr(EASY, b, k, "ABCD");
            }
            // This must come before the end of the block, which destroys the local store and
            // closes the SQLite file ahead of the fork.
            platform::services().prefs = &this->store;
        }
        const int acks = runAndKill(
            [](auto ack) {
                RecordingHost host;
                host.boardCount = kBoards;
                for (int b = 1; b <= kBoards; ++b) {
                    // The ack follows the return of RecordBoardWin, so n acks mean that boards 1
                    // to n are recorded. Board 7 gets a best time of 47 while its game in progress
                    // stood at 107, so the two states cannot be confused.
                    host.saves.RecordBoardWin(EASY, b, 40 + b, 5);
                    ack();
                }
            },
            int(rng() % 20), int(rng() % 3000));

        platform::SqlitePreferenceStore store(path());
        platform::services().prefs = &store;
        RecordingHost host;
        for (int b = 1; b <= kBoards; ++b) {
            auto& s = host.saves;
            if (s.HasFinishedBoard(EASY, b)) {
                ++wholeWins;
                EXPECT_EQ(s.GetBestBoardTimeInSec(EASY, b), 40 + b) << attempt << " board " << b;
                EXPECT_EQ(s.GetBestBoardScoreRounds(EASY, b), 5) << attempt << " board " << b;
                EXPECT_FALSE(s.HasOnGoingBoard(EASY, b)) << attempt << " board " << b;
                // A win also removes the game in progress, so a count or round left here would
                // mean that only part of the win was stored.
                EXPECT_EQ(s.GetCurrentBoardRoundCount(EASY, b), -1) << attempt << " board " << b;
                EXPECT_EQ(s.GetCurrentBoardStr(EASY, b, 0), "") << attempt << " board " << b;
            } else {
                ++untouched;
                // With 12 acks, board 12 must be won, while board 13 may be in either state.
                EXPECT_GT(b, acks) << "an acknowledged win is missing: " << attempt << " board " << b;
                EXPECT_EQ(s.GetBestBoardTimeInSec(EASY, b), -1) << attempt << " board " << b;
                EXPECT_EQ(s.GetBestBoardScoreRounds(EASY, b), -1) << attempt << " board " << b;
                EXPECT_EQ(s.GetCurrentBoardTimeInSec(EASY, b), 100 + b) << attempt << " board " << b;
                EXPECT_EQ(s.GetCurrentBoardRoundCount(EASY, b), kStoredRounds) << attempt << " board " << b;
                EXPECT_EQ(s.GetCurrentBoardStr(EASY, b, kStoredRounds - 1), "ABCD") << attempt << " board " << b;
            }
        }
        platform::services().prefs = &this->store;
        if (HasFailure()) break;
    }
    // The kills landed mid-way: some wins made it, some did not.
    EXPECT_GT(wholeWins, 0);
    EXPECT_GT(untouched, 0);
}

// The par streaks count wins, so they must stand or fall with the win they count: after a kill
// the streak and the best streak are exactly those of the wins on disk, never one behind or torn.
TEST_F(CrashSafetyTest, AWinKilledAtAnyMomentKeepsItsParStreaks) {
    std::mt19937 rng(20270102);
    // Boards 1..kBoards are won in order; every seventh goes over par and ends the streak.
    const auto madePar = [](int b) { return b % 7 != 0; };
    int killedMidway = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const int acks = runAndKill(
            [&madePar](auto ack) {
                RecordingHost host;
                host.boardCount = kBoards;
                for (int b = 1; b <= kBoards; ++b) {
                    host.saves.RecordBoardWin(EASY, b, 40 + b, 5, madePar(b));
                    ack();
                }
            },
            int(rng() % 20), int(rng() % 3000));

        platform::SqlitePreferenceStore store(path());
        platform::services().prefs = &store;
        RecordingHost host;
        int wins = 0;
        while (wins < kBoards && host.saves.HasFinishedBoard(EASY, wins + 1)) ++wins;
        EXPECT_GE(wins, acks) << "an acknowledged win is missing, attempt " << attempt;
        if (wins > 0 && wins < kBoards) ++killedMidway;
        int streak = 0;
        int best = 0;
        for (int b = 1; b <= wins; ++b) {
            streak = madePar(b) ? streak + 1 : 0;
            best = std::max(best, streak);
        }
        EXPECT_EQ(host.prefs.GetParStreak(EASY), streak) << "attempt " << attempt << ", " << wins << " wins";
        EXPECT_EQ(host.prefs.GetBestParStreak(EASY), best) << "attempt " << attempt << ", " << wins << " wins";
        platform::services().prefs = &this->store;
        if (HasFailure()) break;
    }
    EXPECT_GT(killedMidway, 0);
}

TEST_F(CrashSafetyTest, AFinishedRoundKilledAtAnyMomentIsStoredWithItsCount) {
    std::mt19937 rng(1224);
    for (int attempt = 0; attempt < 25; ++attempt) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const int acks = runAndKill(
            [](auto ack) {
                RecordingHost host;
                auto board = std::make_shared<const PegoraStaticBoardRawData>(3, &EASY, 4, 0, "ABCD");
                host.currentMatch = std::make_unique<PegoraCurrentMatch>(host, board);
                host.currentMatch->StartNewRound();
                for (int r = 0; r < 500; ++r) {
                    // Even rounds store BADC and odd ones DCBA, so the reader can work out the
                    // expected string from the round index alone.
                    host.currentMatch->getCurrentRound()->UpdateRoundPins(r % 2 ? "DCBA" : "BADC");
                    // The last of n rounds has r = n - 1, so the stored time must be 10 + n - 1: 8
                    // rounds give 17. A time saved apart from its count would break that match.
                    host.currentMatch->totalSecondsPlayed = 10 + r;
                    host.now += 2.0f;
                    host.intraMatchManager.FinishCurrentRound(false);
                    ack();
                }
            },
            int(rng() % 30), int(rng() % 3000));

        platform::SqlitePreferenceStore store(path());
        platform::services().prefs = &store;
        RecordingHost host;
        const int count = host.saves.GetCurrentBoardRoundCount(EASY, 3);
        // The count may exceed acks by the rounds finished during the delay, but it may not fall
        // short.
        EXPECT_GE(count, acks) << "an acknowledged round is missing, attempt " << attempt;
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(host.saves.GetCurrentBoardStr(EASY, 3, k), k % 2 ? "DCBA" : "BADC") << attempt << " round " << k;
        // No round beyond the count: one stored without its count would be lost on resume.
        EXPECT_EQ(host.saves.GetCurrentBoardStr(EASY, 3, std::max(count, 0)), "") << "torn round, attempt " << attempt;
        if (count > 0) {
            EXPECT_EQ(host.saves.GetCurrentBoardTimeInSec(EASY, 3), 10 + count - 1) << attempt;
        }
        platform::services().prefs = &this->store;
        if (HasFailure()) break;
    }
}

}  // namespace
