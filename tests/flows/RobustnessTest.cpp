// Abuse of the single-player flows from the main menu: random taps, drags and back presses at every
// frame, the back key in every animation of a match, and damaged stored rounds of a board opened
// from the grid. Nothing may crash, the board must agree with the match model, and no other
// stored progress may change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <random>

#include "flows/FlowsFixture.h"

namespace flows_test {
namespace {

namespace fs = std::filesystem;

// Progress of boards the tests never open, stored before they start and compared at the end.
void storeOtherProgress(PegoraSaveGameManager& records) {
    records.SetBoardAsFinished(D::INSANE, 150);
    records.UpdateBestBoardTimeInSecIfNeeded(D::INSANE, 150, 611);
    records.UpdateBestBoardScoreRoundsIfNeeded(D::INSANE, 150, 9);
    records.SetCurrentBoardTimeInSec(D::MEDIUM, 199, 45);
    records.SetCurrentBoardRoundCount(D::MEDIUM, 199, 2);
    records.SetCurrentBoardStr(D::MEDIUM, 199, 0, "ABCD");
    records.SetCurrentBoardStr(D::MEDIUM, 199, 1, "DDCA");
}
Entries otherProgress(const platform::PreferenceStore& store) {
    Entries out;
    for (auto& e : store.entries())
        if (e.key.find("INSANE150") != std::string::npos || e.key.find("MEDIUM199") != std::string::npos)
            out.emplace_back(std::move(e.key), std::move(e.value));
    return out;
}

// ---- Random touches and back presses over the whole app ----

class TouchHammer : public FlowsTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // A point to touch: half the time the middle of a random button or pin on show (so the run
    // gets somewhere), otherwise anywhere on the screen.
    engine::Vec2 pickPoint(std::mt19937& rng) {
        if (rng() % 2 == 0) {
            // The list of targets is gathered again every few picks and after a screen change.
            if (++picks_ % 6 == 0 || targetsScene_ != activeScene()) {
                targetsScene_ = activeScene();
                targets_.clear();
                engine::collectActiveViews(views_);
                for (const auto& v : views_) {
                    const bool pin = v.view->getComponent<AvailablePinControl>() || v.view->getComponent<RoundPinControl>();
                    if ((v.isButton || pin) && v.screenRect.w > 0)
                        targets_.push_back({v.screenRect.x + v.screenRect.w / 2, v.screenRect.y + v.screenRect.h / 2});
                }
            }
            if (!targets_.empty()) return targets_[rng() % targets_.size()];
        }
        return {static_cast<float>(rng() % kWidth), static_cast<float>(rng() % kHeight)};
    }

    // On a settled match screen (nothing in flight, no finger down) the board shows the model: on
    // EASY an available pin is empty exactly while its colour stands in the open round, and no
    // level holds more of a colour than it allows.
    void checkSettledBoard() {
        if (activeScene() != "MatchScene" || !hub().currentMatch) return;
        MatchSceneManager& m = matchScreen();
        // Also not between a finished round and its new row.
        if (m.IsAnimationgDragPin() || m.InputHandler->IsDraggingPin() || m.BoardViews().RoundList.size() != match().rounds.size())
            return;
        const PegoraMatchRoundGuess* open = match().getCurrentRound();
        ASSERT_NE(open, nullptr);
        ASSERT_EQ(openRow().Round, open) << "the top row is the open round";
        const bool easy = *hub().selectedDiff == D::EASY;
        for (engine::View* v : m.BoardViews().AvailablePinList) {
            auto* pin = v->getComponent<AvailablePinControl>();
            const int used = open->GetUsedColorCount(pin->GetPinColor());
            EXPECT_LE(used, easy ? 1 : 2) << pin->GetPinColor().colorCode;
            if (easy && !match().isPendingAvailablePinsReset) {
                EXPECT_EQ(pin->IsEmpty, used > 0) << pin->GetPinColor().colorCode;
            }
        }
        EXPECT_EQ(m.PinMoves().DragPinList.size(), 0u);
    }

    std::vector<engine::ViewInfo> views_;
    std::vector<engine::Vec2> targets_;
    std::string targetsScene_;
    int picks_ = 0;
};

TEST_P(TouchHammer, TapsDragsAndBackPressesAtEveryFrameKeepTheBoardAndTheStoreSound) {
    storeOtherProgress(records());
    const auto before = otherProgress(*store);
    std::mt19937 rng(GetParam());
    bool fingerDown = false;
    engine::Vec2 at{};
    int framesHeld = 0;
    int matchFrames = 0;
    for (int f = 0; f < 24 * 60; ++f) {
        if (fingerDown) {
            // Mostly a quick tap; now and then a hold and a move (a drag).
            if (framesHeld == 0 && rng() % 4 == 0) framesHeld = 8 + static_cast<int>(rng() % 6);
            if (framesHeld > 1) {
                --framesHeld;
                at = at + engine::Vec2{static_cast<float>(rng() % 41) - 20.0f, static_cast<float>(rng() % 41) - 20.0f};
                touch(platform::TouchPhase::Moved, at);
            } else {
                framesHeld = 0;
                touch(platform::TouchPhase::Ended, rng() % 3 == 0 ? pickPoint(rng) : at);
                fingerDown = false;
            }
        } else {
            at = pickPoint(rng);
            touch(platform::TouchPhase::Began, at);
            fingerDown = true;
        }
        // The back key now and then, but seldom on the menu, where it quits.
        const bool onMenu = activeScene() == "MenuScene";
        if (rng() % (onMenu ? 400 : 60) == 0) window->inject(platform::KeyEvent{platform::Key::Back, true, false});
        frame();
        window->inject(platform::KeyEvent{platform::Key::Back, false, false});
        matchFrames += activeScene() == "MatchScene";
        if (!fingerDown) checkSettledBoard();
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(matchFrames, 24 * 10) << "the run hardly reached a board";
    EXPECT_EQ(otherProgress(*store), before);
    // Every stored round is a round string of its board's length made of colour codes.
    for (const auto& e : store->entries()) {
        const bool roundString = e.key.rfind("CURRENT_BOARD_", 0) == 0 && e.key.rfind("CURRENT_BOARD_TIME_", 0) != 0 &&
                                 e.key.rfind("CURRENT_BOARD_ROUND_", 0) != 0;
        if (!roundString) continue;
        if (e.key.find("MEDIUM199") != std::string::npos) continue;
        const auto* text = std::get_if<std::string>(&e.value);
        ASSERT_NE(text, nullptr) << e.key;
        for (char ch : *text) EXPECT_NE(C::fromColorCharCode(ch), nullptr) << e.key << " " << *text;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TouchHammer, ::testing::Values(1u, 2u));

// ---- The back key in every animation of a match ----

struct BackCase {
    const char* name;
    bool win;       // the round finished is the code
    double after;   // seconds after the finish press (or after the screen opened, without a round)
    bool playRound; // a round is finished first
};

class BackInAnimations : public FlowsTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackInAnimations, LeaveForTheGridAndTheBoardReopensAsStored) {
    const BackCase& c = GetParam();
    storeOtherProgress(records());
    const auto before = otherProgress(*store);
    const Guess code = catalogueCode(D::EASY, 5);
    const Guess wrong = rotated(code, 1);
    openFromMenu("EasyBtn", 5);
    if (c.playRound) {
        runFor(1.2);
        tapGuess(c.win ? code : wrong);
        tapNamed("FinishBtn");
    }
    runFor(c.after);
    pressBack();
    ASSERT_EQ(activeScene(), "SelectBoardScene");
    // Delayed steps of the left screen (new row, end animation, rating) must not reach anything.
    runFor(9.0);
    ASSERT_EQ(activeScene(), "SelectBoardScene");
    EXPECT_EQ(otherProgress(*store), before);

    BoardToastControl& t = tile(5);
    if (!c.playRound) {
        EXPECT_FALSE(records().HasOnGoingBoard(D::EASY, 5));
        EXPECT_EQ(textOf(t.UnsolvedLabel.get()), "<hidden>");
    } else if (c.win) {
        EXPECT_TRUE(records().HasFinishedBoard(D::EASY, 5));
        EXPECT_FALSE(records().HasOnGoingBoard(D::EASY, 5));
        EXPECT_EQ(textOf(t.RoundsLabel.get()), "1 Round");
        EXPECT_TRUE(t.FinishedBoardImg->activeInHierarchy());
    } else {
        EXPECT_EQ(textOf(t.UnsolvedLabel.get()), "UNSOLVED");
        std::string stored;
        for (const C* col : wrong) stored += col->colorCharCode;
        EXPECT_EQ(records().GetCurrentBoardStr(D::EASY, 5, 0), stored);
    }

    openTile(5);
    MatchSceneManager& m = matchScreen();
    const bool resumed = c.playRound && !c.win;
    ASSERT_EQ(match().rounds.size(), resumed ? 2u : 1u);
    ASSERT_EQ(m.BoardViews().RoundList.size(), match().rounds.size());
    EXPECT_EQ(m.EndSequence().IsAnimationNewGame, !resumed);
    runFor(1.2);
    if (resumed) {
        EXPECT_EQ(row(0).Round->guessColor, wrong);
        EXPECT_EQ(shownHints(0), 4);
        for (engine::View* v : row(0).HintPinList) {
            auto* pin = v->getComponent<RoundHintPinControl>();
            EXPECT_FLOAT_EQ(pin->Pin->rect().anchoredPosition().x, 0.0f);
        }
    }
    // The board plays on: a round finishes as usual.
    playRound(rotated(code, 2));
    EXPECT_EQ(m.BoardViews().RoundList.size(), match().rounds.size());
    EXPECT_EQ(shownOpenRow(), Guess(4, &C::EMPTY));
}

INSTANTIATE_TEST_SUITE_P(Phases, BackInAnimations,
                         ::testing::Values(BackCase{"NewGameCover", false, 0.3, false},
                                           BackCase{"HintFlyIn", false, 0.1, true},
                                           BackCase{"NewRowSlide", false, 0.55, true},
                                           BackCase{"CoverRemoval", true, 0.6, true},
                                           BackCase{"TrophyPause", true, 1.6, true},
                                           BackCase{"EndPanelFade", true, 2.6, true},
                                           BackCase{"EndPanelShown", true, 4.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A dialog of the match screen never outlives it ----

// The MEDIUM board's one-time dialog comes up a second after the board opens. A player who leaves
// at about that moment (the back key) must not find it on the grid: its OK button would call into
// the match screen that is gone. Every moment around it is tried, frame by frame.
TEST_F(FlowsTest, TheFirstTimeDialogNeverOutlivesTheMatchScreen) {
    tapNamed("MediumBtn");
    ASSERT_EQ(activeScene(), "SelectBoardScene");
    int leftBeforeTheDialog = 0;
    for (int frames = 16; frames <= 30; ++frames) {
        SCOPED_TRACE("back key after " + std::to_string(frames) + " frames");
        store->deleteKey(PegoraPrefsManager::PEGORA_FIRST_TIME_MEDIUM_DIALOG);
        openTile(5);
        for (int i = 0; i < frames; ++i) frame();
        const bool dialogUp = messages().HasVisibleDialog();
        pressBack();
        if (dialogUp) {
            // The back key closed the dialog and did nothing else; a second press leaves.
            EXPECT_EQ(activeScene(), "MatchScene");
            EXPECT_FALSE(messages().HasVisibleDialog());
            runFor(0.6);
            pressBack();
        } else {
            ++leftBeforeTheDialog;
        }
        ASSERT_EQ(activeScene(), "SelectBoardScene");
        runFor(1.5);
        EXPECT_FALSE(messages().HasVisibleDialog()) << "the match screen's dialog is up on the grid";
        if (messages().HasVisibleDialog()) messages().CloseDialog();
        runFor(0.6);
    }
    EXPECT_GT(leftBeforeTheDialog, 0);
}

// ---- Damaged stored rounds ----

struct Damage {
    const char* name;
    int count;                             // stored round count (time is 40 s)
    std::vector<std::pair<int, std::string>> strings;  // stored round strings by number
    int intUnderString = -1;               // a number stored where round string k belongs
    std::size_t keptRounds;                // finished rounds the board resumes with
};

// A temp-folder SQLite store, the real kind the program uses.
class DamagedStore : public FlowsTest, public ::testing::WithParamInterface<Damage> {
protected:
    void beforeServices() override {
        // A fresh folder of its own (a parameterised test's name holds a '/', so it cannot name one).
        std::string pattern = (fs::temp_directory_path() / "pegora-flows-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        sqlite_ = std::make_unique<platform::SqlitePreferenceStore>((dir_ / "prefs.sqlite3").string());
        store = sqlite_.get();
    }
    ~DamagedStore() override {
        sqlite_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    std::unique_ptr<platform::SqlitePreferenceStore> sqlite_;
};

TEST_P(DamagedStore, ABoardWithDamagedRoundsOpensPlaysAndResumesWithoutTouchingOtherProgress) {
    const Damage& d = GetParam();
    ASSERT_TRUE(sqlite_->persistent());
    const int board = 6;
    // Other progress: a board in progress next to it, a won board, another level, settings.
    records().SetCurrentBoardTimeInSec(D::EASY, 7, 12);
    records().SetCurrentBoardRoundCount(D::EASY, 7, 1);
    records().SetCurrentBoardStr(D::EASY, 7, 0, "BCDE");
    records().SetBoardAsFinished(D::EASY, 60);
    records().UpdateBestBoardTimeInSecIfNeeded(D::EASY, 60, 70);
    storeOtherProgress(records());
    prefs().SetSelectionBoardNumber(D::EASY, board);
    prefs().setSoundEffectsOn(false);
    // The damaged board.
    records().SetCurrentBoardTimeInSec(D::EASY, board, 40);
    records().SetCurrentBoardRoundCount(D::EASY, board, d.count);
    for (const auto& [k, s] : d.strings) records().SetCurrentBoardStr(D::EASY, board, k, s);
    if (d.intUnderString >= 0) store->setInt(PegoraSaveGameManager::RoundKey(D::EASY, board, d.intUnderString), 77);
    const auto others = entriesWithout(D::EASY, board);

    const Guess code = catalogueCode(D::EASY, board);
    openFromMenu("EasyBtn", board);
    MatchSceneManager& m = matchScreen();
    ASSERT_EQ(match().rounds.size(), d.keptRounds + 1);
    ASSERT_EQ(m.BoardViews().RoundList.size(), match().rounds.size());
    EXPECT_EQ(openModel(), Guess(4, &C::EMPTY)) << "the open round starts empty";
    // Only the top row's holes belong to the open round.
    for (std::size_t r = 0; r + 1 < m.BoardViews().RoundList.size(); ++r)
        for (engine::View* h : row(r).GuessPinList) EXPECT_FALSE(h->getComponent<RoundPinControl>()->IsCurrentRoundPin());
    const std::vector<Guess> keptBefore = [&] {
        std::vector<Guess> out;
        for (std::size_t r = 0; r + 1 < match().rounds.size(); ++r) out.push_back(match().rounds[r]->guessColor);
        return out;
    }();

    // Play one round and leave.
    runFor(1.2);
    const Guess played = rotated(code, 1);
    playRound(played);
    pressBack();
    ASSERT_EQ(activeScene(), "SelectBoardScene");
    EXPECT_EQ(entriesWithout(D::EASY, board), others) << "other stored progress changed";
    EXPECT_EQ(textOf(tile(board).UnsolvedLabel.get()), "UNSOLVED");

    // Reopened: the rounds kept before and the one played, in order, and an empty open round.
    openTile(board);
    std::vector<Guess> expected = keptBefore;
    expected.push_back(played);
    ASSERT_EQ(match().rounds.size(), expected.size() + 1);
    for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(match().rounds[r]->guessColor, expected[r]) << "round " << r;
    EXPECT_EQ(openModel(), Guess(4, &C::EMPTY));
    EXPECT_EQ(matchScreen().BoardViews().RoundList.size(), match().rounds.size());
    EXPECT_EQ(entriesWithout(D::EASY, board), others);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStore,
    ::testing::Values(Damage{"BadCharacters", 3, {{0, "BZ!C"}, {1, "BCDE"}, {2, "CBED"}}, -1, 2},
                      Damage{"WrongLengths", 3, {{0, "BC"}, {1, "BCDEFA"}, {2, "EDCB"}}, -1, 2},
                      Damage{"HugeCount", 2000000000, {{0, "BCDE"}}, -1, 1},
                      Damage{"MissingStrings", 3, {{1, "EDCB"}}, -1, 1},
                      Damage{"NumberWhereAStringBelongs", 2, {{1, "EDCB"}}, 0, 1},
                      Damage{"NegativeCount", -4, {{0, "BCDE"}}, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flows_test
