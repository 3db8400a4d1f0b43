// A player whose disk fills up in the middle of a board: the rounds played while nothing can be
// saved stay on screen, the player is told once why, and again when saving works; once there is
// room again every round reaches the file and the board resumes with all of them after a restart.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace flows_test
