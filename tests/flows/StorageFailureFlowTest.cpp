// A player whose disk fills up in the middle of a board: the rounds played while nothing can be
// saved stay on screen, the player is told once why, and again when saving works; once there is
// room again every round reaches the file and the board resumes with all of them after a restart.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "flows/FlowsFixture.h"
#include "support/SmallDisk.h"

namespace flows_test {
namespace {

class FullDiskFlow : public FlowsTest {
protected:
    void beforeServices() override {
        if (!disk_.mounted()) return;
        sqlite_ = std::make_unique<platform::SqlitePreferenceStore>(path());
        store = sqlite_.get();
    }
    std::string path() const { return disk_.file(platform::SqlitePreferenceStore::kFileName); }

    test_support::SmallDisk disk_{512 * 1024};
    std::unique_ptr<platform::SqlitePreferenceStore> sqlite_;
};

TEST_F(FullDiskFlow, RoundsPlayedOnAFullDiskAreToldKeptAndSavedOnceThereIsRoom) {
    if (!disk_.mounted()) GTEST_SKIP() << disk_.why();
    ASSERT_TRUE(sqlite_->persistent());
    const int board = 5;
    const Guess code = catalogueCode(D::EASY, board);
    // Distinct wrong guesses: orders of the code's colours other than the code.
    std::vector<Guess> wrong;
    Guess order = code;
    std::sort(order.begin(), order.end());
    do {
        if (order != code) wrong.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
    ASSERT_GE(wrong.size(), 6u);
    openFromMenu("EasyBtn", board);
    runFor(1.2);
    playRound(wrong[0]);
    EXPECT_EQ(toastText(), "");

    disk_.fill();
    for (int r = 1; r <= 3; ++r) playRound(wrong[std::size_t(r)]);
    EXPECT_EQ(toastText(), "Progress cannot be saved: the device storage is full.");
    EXPECT_EQ(match().rounds.size(), 5u) << "the rounds stay on screen";
    // The message is not repeated at every failed write.
    messages().toastText->setText("");
    playRound(wrong[4]);
    EXPECT_EQ(toastText(), "");

    disk_.release();
    playRound(wrong[5]);
    EXPECT_EQ(toastText(), "Progress is being saved again.");
    const std::size_t finished = match().rounds.size() - 1;
    ASSERT_EQ(finished, 6u);
    std::vector<Guess> played;
    for (std::size_t r = 0; r < finished; ++r) played.push_back(match().rounds[r]->guessColor);

    // What a restart reads from the file.
    platform::SqlitePreferenceStore reopened(path());
    const std::string prefix = "CURRENT_BOARD_EASY" + std::to_string(board);
    EXPECT_EQ(reopened.getInt("CURRENT_BOARD_ROUND_EASY" + std::to_string(board), -1), int(finished));
    for (std::size_t r = 0; r < finished; ++r) {
        std::string s;
        for (const C* c : played[r]) s += c->colorCharCode;
        EXPECT_EQ(reopened.getString(prefix + "_" + std::to_string(r), ""), s) << "round " << r;
    }
}

// A win on a full disk is not left waiting for a next write: when the window loses the focus the
// writes are tried again, so once there is room the win is on disk even if the player quits at
// once; while there is still none the player is told again before leaving.
TEST_F(FullDiskFlow, AWinOnAFullDiskIsSavedWhenTheWindowLosesTheFocus) {
    if (!disk_.mounted()) GTEST_SKIP() << disk_.why();
    const int board = 3;
    openFromMenu("EasyBtn", board);
    runFor(1.2);
    disk_.fill();
    playRound(catalogueCode(D::EASY, board));
    runFor(1.0);
    ASSERT_TRUE(match().finished);
    EXPECT_EQ(toastText(), "Progress cannot be saved: the device storage is full.");
    EXPECT_FALSE(platform::SqlitePreferenceStore(path()).getInt("FINISHED_BOARD_EASY3", 0) > 0);

    // Still full: told again as the player leaves.
    messages().toastText->setText("");
    window->inject(platform::FocusLostEvent{});
    frame();
    EXPECT_EQ(toastText(), "Progress cannot be saved: the device storage is full.");

    disk_.release();
    window->inject(platform::FocusLostEvent{});
    frame();
    EXPECT_EQ(sqlite_->saveState(), platform::PreferenceStore::SaveState::Saved);
    // What a restart reads, without any further write of the game.
    platform::SqlitePreferenceStore reopened(path());
    EXPECT_GT(reopened.getInt("FINISHED_BOARD_EASY3", 0), 0);
    EXPECT_GT(reopened.getInt("BEST_BOARD_TIME_EASY3", -1), 0);
}

// A store file that cannot be read (garbage, or another program's database) is set aside and the
// game starts afresh: the player is told once, at start, and where the old file was kept.
class UnreadableStoreFlow : public FlowsTest {
protected:
    void beforeServices() override {
        char tmpl[] = "/tmp/pegora-store-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        const std::string file = dir_ + "/" + platform::SqlitePreferenceStore::kFileName;
        std::ofstream(file, std::ios::binary) << std::string(5000, '\x17');
        sqlite_ = std::make_unique<platform::SqlitePreferenceStore>(file);
        store = sqlite_.get();
    }
    void TearDown() override {
        FlowsTest::TearDown();
        sqlite_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
    std::unique_ptr<platform::SqlitePreferenceStore> sqlite_;
};

TEST_F(UnreadableStoreFlow, ThePlayerIsToldOnceWhereTheOldFileWasKept) {
    const std::string kept = sqlite_->movedAsidePath();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(toastText(), "Saved progress could not be read, so the game starts afresh. The old file was kept as " +
                               kept);
    messages().toastText->setText("");
    runFor(15.0);
    tapNamed("EasyBtn");
    runFor(2.0);
    EXPECT_EQ(toastText(), "") << "told once";
}

// The older edition's file set aside after failed imports: told once, with where it was kept.
class LegacySetAsideFlow : public FlowsTest {
protected:
    void beforeEngine() override {
        files.files["/data/pegoradyn"] = "not a database";
        memoryStore.setInt(PegoraPrefsManager::MIGRATE_DATABASE_ATTEMPTS, 3);
    }
};

TEST_F(LegacySetAsideFlow, ThePlayerIsToldOnceWhereTheOldEditionsFileWasKept) {
    EXPECT_EQ(toastText(), "Progress from the older edition could not be imported. Its file was kept as "
                           "/data/pegoradyn.unreadable-20260310-093000");
    EXPECT_TRUE(files.exists("/data/pegoradyn.unreadable-20260310-093000"));
    EXPECT_TRUE(prefs().IsDatabaseMigrated());
}

}  // namespace
}  // namespace flows_test
