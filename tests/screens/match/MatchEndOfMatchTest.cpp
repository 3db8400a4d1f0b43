// Tests of finishing rounds on the match screen, the end of a won match and the end panel's
// buttons, played through the finish button and taps on the pins.
#include <gtest/gtest.h>

#include <algorithm>

#include "MatchScreenFixture.h"
#include "engine/Introspection.h"
#include "platform/MemoryTextResources.h"
#include "rules/PegoraBoardParData.h"
#include "screens/match/ControlEndPanelAnimation.h"

namespace match_screen_test {
namespace {

class MatchEndTest : public MatchScreenTest {
protected:
    // n different wrong guesses made of the code's own colours (permutations other than the code).
    std::vector<std::vector<const C*>> wrongGuesses(std::size_t n) {
        std::vector<std::vector<const C*>> out;
        auto perm = code();
        std::sort(perm.begin(), perm.end());
        do {
            if (perm != code()) out.push_back(perm);
        } while (out.size() < n && std::next_permutation(perm.begin(), perm.end()));
        return out;
    }
    // Plays a round with the guess and finishes it; waits for the new row.
    void playRound(const std::vector<const C*>& guess) {
        placeGuess(guess);
        pressFinish();
        runFor(1.05);
    }
    // Wins the open board in `wrongRounds` + 1 rounds, the winning finish pressed with the clock at
    // `seconds` when given.
    void win(std::size_t wrongRounds, int seconds = -1) {
        for (const auto& g : wrongGuesses(wrongRounds)) playRound(g);
        placeGuess(code());
        if (seconds >= 0) {
            match().totalSecondsPlayed = seconds;
            screen().Clock().tempAccumTimerSeconds = 0;
        }
        pressFinish();
    }
    std::vector<const C*> openModel() { return match().getCurrentRound()->guessColor; }
};

TEST_F(MatchEndTest, RefusedFinishShowsTheRulesMessageAndChangesNothing) {
    struct Case {
        const PegoraDifficultyType* diff;
        int board;
        int pinsPlaced;
        const char* message;
    };
    const Case cases[] = {
        {&D::EASY, 1, 0, "Put all 4 guesses first!"},
        {&D::EASY, 1, 3, "Put all 4 guesses first!"},
        {&D::MEDIUM, 1, 0, "Put all 4 guesses first!"},
        {&D::HARD, 1, 0, "Only one guess can be empty!"},
        {&D::HARD, 1, 4, "Only one guess can be empty!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.diff->diffCode) + " with " + std::to_string(c.pinsPlaced) + " pins");
        openBoardAndSettle(*c.diff, c.board);
        if (messages().HasVisibleDialog()) messages().CloseDialog();
        std::vector<const C*> guess;
        for (int i = 0; i < c.pinsPlaced; ++i) guess.push_back(screen().BoardViews().AvailablePinList[static_cast<std::size_t>(i)]
                                                                  ->getComponent<AvailablePinControl>()
                                                                  ->PinColor);
        placeGuess(guess);
        pressFinish();
        EXPECT_EQ(toastText(), c.message);
        EXPECT_EQ(match().rounds.size(), 1u);
        EXPECT_EQ(screen().BoardViews().RoundList.size(), 1u);
        hub().SetCurrentScreen(SELECTBOARD_SCREEN);
        frame();
    }
}

TEST_F(MatchEndTest, FinishedRoundGetsItsHintsFlyingInAndANewRowSlidesIn) {
    openBoardAndSettle(D::EASY, 1);
    const auto guess = wrongGuesses(1)[0];
    placeGuess(guess);
    pressFinish();
    MatchSceneManager& m = screen();
    MatchRoundControl& finished = row(0);
    ASSERT_EQ(match().rounds.size(), 2u);
    EXPECT_TRUE(finished.IsAnimatingFinishRound);
    // The code's own colours in another order: four hint pins, all shown; pin 0 flies in first.
    auto* hint0 = finished.HintPinList[0]->getComponent<RoundHintPinControl>();
    EXPECT_TRUE(hint0->Pin->activeSelf());
    EXPECT_GT(hint0->Pin->rect().anchoredPosition().x, 0.0f);
    EXPECT_EQ(m.BoardViews().RoundList.size(), 1u);
    runFor(0.42);
    // The new row exists after 0.4 s, waiting one screen width to the right, on top of the list.
    ASSERT_EQ(m.BoardViews().RoundList.size(), 2u);
    MatchRoundControl& added = openRow();
    EXPECT_EQ(added.view().siblingIndex(), 0);
    EXPECT_NEAR(added.RoundBkg->rect().anchoredPosition().x, 1080.0f, 1.0f);
    EXPECT_EQ(added.GuessPinList.size(), 4u);
    runFor(0.5);
    EXPECT_FALSE(finished.IsAnimatingFinishRound);
    for (engine::View* v : finished.HintPinList) {
        auto* pin = v->getComponent<RoundHintPinControl>();
        EXPECT_FALSE(pin->isAnimatingPin);
        EXPECT_FLOAT_EQ(pin->Pin->rect().anchoredPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(pin->Pin->rect().localScale().x, 1.0f);
    }
    EXPECT_FALSE(added.IsAnimatingNewRound);
    EXPECT_FLOAT_EQ(added.RoundBkg->rect().anchoredPosition().x, 0.0f);
}

TEST_F(MatchEndTest, APinStillFlyingWhenTheRoundIsFinishedLandsInTheFinishedRow) {
    openBoardAndSettle(D::EASY, 1);
    const auto guess = wrongGuesses(1)[0];
    placeGuess({guess[0], guess[1], guess[2]});
    // The last pin is tapped and the round finished at once, while that pin is in the air.
    tap(*availablePin(*guess[3]));
    pressFinish();
    ASSERT_EQ(match().rounds.size(), 2u);
    EXPECT_TRUE(screen().IsAnimationgDragPin()) << "the pin is still on its way";
    runFor(1.0);
    // The finished row shows what was evaluated and stored: all four pins.
    for (std::size_t i = 0; i < 4; ++i) {
        auto* hole = row(0).GuessPinList[i]->getComponent<RoundPinControl>();
        EXPECT_FALSE(hole->IsEmptyHole()) << "hole " << i;
        EXPECT_EQ(&hole->GetPinColor(), guess[i]) << "hole " << i;
        EXPECT_EQ(hole->Pin->getComponent<engine::Image>()->sprite(), std::string(guess[i]->colorCode)) << "hole " << i;
    }
    // The new round is empty and every colour can be taken again.
    EXPECT_EQ(openModel(), std::vector<const C*>(4, &C::EMPTY));
    for (engine::View* v : screen().BoardViews().AvailablePinList) EXPECT_FALSE(v->getComponent<AvailablePinControl>()->IsEmpty);
}

TEST_F(MatchEndTest, FinishOnAnEmptyRoundCopiesThePreviousGuessOnceASecondHasPassed) {
    openBoardAndSettle(D::EASY, 1);
    const auto guess = wrongGuesses(1)[0];
    placeGuess(guess);
    pressFinish();
    runFor(0.5);
    pressFinish();
    EXPECT_EQ(toastText(), "Please try again in 1 second.");
    EXPECT_EQ(openModel(), std::vector<const C*>(4, &C::EMPTY));
    runFor(0.6);
    pressFinish();
    // The colours are reserved in the model at once and fly in; the press did not finish.
    EXPECT_EQ(openModel(), guess);
    EXPECT_EQ(match().rounds.size(), 2u);
    runFor(0.5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(&openRow().GuessPinList[static_cast<std::size_t>(i)]->getComponent<RoundPinControl>()->GetPinColor(),
                  guess[static_cast<std::size_t>(i)]);
    // The second press finishes it, and the rules refuse a repeated guess.
    pressFinish();
    EXPECT_EQ(toastText(), "Same Guess as previous round.");
}

TEST_F(MatchEndTest, CopyWhileAPinFliesBackKeepsItsColourTakenOnALevelWithoutRepeats) {
    openBoardAndSettle(D::EASY, 1);
    const auto guess = wrongGuesses(1)[0];
    placeGuess(guess);
    pressFinish();
    runFor(1.05);
    tap(*availablePin(*guess[0]));
    runFor(0.4);
    // The pin is taken back out of its hole and, while it flies home, the finish press copies the
    // previous guess, which uses that colour too.
    tap(*openRow().GuessPinList[0]);
    pressFinish();
    runFor(0.8);
    EXPECT_EQ(openModel(), guess);
    // EASY has no repeated colours: every colour of the round stands there, none is offered again.
    for (const C* c : guess) EXPECT_TRUE(availablePin(*c)->getComponent<AvailablePinControl>()->IsEmpty) << c->colorCode;
}

TEST_F(MatchEndTest, CopyLeavesOutTheEmptyHoleOfThePreviousGuess) {
    openBoardAndSettle(D::HARD, 1);
    if (messages().HasVisibleDialog()) messages().CloseDialog();
    auto guess = wrongGuesses(1)[0];
    guess.back() = &C::EMPTY;
    placeGuess(guess);
    pressFinish();
    ASSERT_EQ(match().rounds.size(), 2u);
    runFor(1.1);
    pressFinish();
    EXPECT_EQ(openModel(), guess);
}

TEST_F(MatchEndTest, WinningShowsCoverTrophyAndPanelWithBestValuesAndStoresTheResult) {
    hub().saveGameManager->UpdateBestBoardTimeInSecIfNeeded(D::EASY, 12, 80);
    hub().saveGameManager->UpdateBestBoardScoreRoundsIfNeeded(D::EASY, 12, 7);
    openBoardAndSettle(D::EASY, 12);
    MatchSceneManager& m = screen();
    const float coverX = m.SolutionCover->rect().position().x;
    win(5, 95);
    EXPECT_TRUE(m.isFinishedMatch);
    EXPECT_TRUE(match().isAnimatingMatchEnd);
    audio.clear();
    // t = 0.2 .. 1.2: the cover slides off by 0.78 of the screen width.
    runFor(1.25);
    EXPECT_NEAR(m.SolutionCover->rect().position().x, coverX + kWidth * 0.78f, 1.0f);
    ASSERT_FALSE(audio.plays().empty());
    EXPECT_EQ(audio.plays().back().clip, "soundWinGame");
    EXPECT_FALSE(m.EndGamePanel->activeSelf());
    // t = 2.2: the panel is shown, its content appears once the fade is over.
    runFor(1.05);
    ASSERT_TRUE(m.EndGamePanel->activeSelf());
    auto* fade = m.EndGamePanel->getComponent<ControlEndPanelAnimation>();
    EXPECT_FALSE(fade->EndPanel->activeSelf());
    EXPECT_TRUE(fade->Trophy->view().activeSelf());
    runFor(1.1);
    EXPECT_TRUE(fade->EndPanel->activeSelf());
    EXPECT_EQ(labelText("EndTitleLbl"), "You Win");
    EXPECT_EQ(labelText("EndLevelLbl"), "Easy 12");
    EXPECT_EQ(labelText("EndTimeLbl"), "Time: 01:35   Best Time: 01:20");
    EXPECT_EQ(labelText("EndRoundLbl"), "Rounds: 6   Best Match: 6");
    EXPECT_TRUE(m.NextBoardBtn->activeSelf());
    EXPECT_FALSE(m.RematchBtn->activeSelf());

    PegoraSaveGameManager& saves = *hub().saveGameManager;
    EXPECT_EQ(saves.GetBestBoardTimeInSec(D::EASY, 12), 80);
    EXPECT_EQ(saves.GetBestBoardScoreRounds(D::EASY, 12), 6);
    EXPECT_TRUE(saves.HasFinishedBoard(D::EASY, 12));
    EXPECT_FALSE(saves.HasOnGoingBoard(D::EASY, 12));
    EXPECT_TRUE(sentEvent("SHOW_MATCH_END_PANEL", "12"));
    // The clock stands still and the finish button does nothing while the panel is up.
    const int seconds = match().totalSecondsPlayed;
    runFor(2.0);
    EXPECT_EQ(match().totalSecondsPlayed, seconds);
}

// Where the Review button sits on the end card: the gap above it (below the result plate) and the
// card's margin below it, each in Review button heights.
struct EndCardSpacing {
    float gapAbove = 0;
    float marginBelow = 0;
};
EndCardSpacing endCardSpacing() {
    const engine::Rect card = engine::findActiveView("EndCard")->rect().screenRect();
    const engine::Rect stats = engine::findActiveView("StatsPlate")->rect().screenRect();
    const engine::Rect review = engine::findActiveView("ReviewBtn")->rect().screenRect();
    return {(review.y - (stats.y + stats.h)) / review.h, (card.y + card.h - (review.y + review.h)) / review.h};
}

TEST_F(MatchEndTest, LastBoardOfALevelHidesTheNextButtonAndLeavesNoGapInItsPlace) {
    openBoardAndSettle(D::EASY, 5);
    win(0);
    runFor(3.5);
    ASSERT_TRUE(screen().NextBoardBtn->activeSelf());
    const EndCardSpacing withNext = endCardSpacing();

    openBoardAndSettle(D::EASY, PegoraStaticBoardRawData::GetBoardCountByDiff(D::EASY));
    win(0);
    runFor(3.5);
    EXPECT_TRUE(screen().EndGamePanel->activeSelf());
    EXPECT_FALSE(screen().NextBoardBtn->activeSelf());
    // Review and Home move up into the big button's place and the card ends as far below them.
    const EndCardSpacing alone = endCardSpacing();
    EXPECT_LT(alone.gapAbove, withNext.gapAbove / 2);
    EXPECT_GT(alone.gapAbove, 0.0f);
    EXPECT_NEAR(alone.marginBelow, withNext.marginBelow, 0.01f);
}

// The end panel shows the board's par (shipped beside the boards: 5 for EASY board 1) and the second
// star when the win took par or fewer rounds; the star stays off over par.
TEST_F(MatchEndTest, EndPanelShowsTheParAndTheSecondStarAtOrUnderPar) {
    struct Case {
        std::size_t wrongRounds;
        bool star;
    };
    for (const Case c : {Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.wrongRounds + 1);
        openBoardAndSettle(D::EASY, 1);
        ASSERT_EQ(PegoraBoardParData::GetBoardPar(*match().boardRawData), 5);
        win(c.wrongRounds);
        runFor(3.5);
        MatchSceneManager& m = screen();
        ASSERT_TRUE(m.EndGamePanel->activeInHierarchy());
        EXPECT_TRUE(m.EndParBadge->activeInHierarchy());
        EXPECT_EQ(m.EndParLbl->text(), "Par 5");
        EXPECT_EQ(m.EndParStar->activeInHierarchy(), c.star);
        EXPECT_EQ(m.EndRoundLbl->text().substr(0, 9), "Rounds: " + std::to_string(c.wrongRounds + 1));
    }
}

TEST_F(MatchEndTest, NextBoardStartsTheFollowingBoardOnTheSameScreen) {
    openBoardAndSettle(D::EASY, 12);
    win(1);
    runFor(3.5);
    MatchSceneManager& m = screen();
    tapNamed("NextBoardBtn");
    EXPECT_EQ(&screen(), &m);
    EXPECT_EQ(match().GetBoardId(), 13);
    EXPECT_FALSE(m.EndGamePanel->activeSelf());
    EXPECT_FALSE(m.isFinishedMatch);
    EXPECT_EQ(labelText("LevelLbl"), "Easy 13");
    EXPECT_EQ(m.BoardViews().RoundList.size(), 1u);
    EXPECT_EQ(m.BoardViews().AvailablePinList.size(), 6u);
    EXPECT_TRUE(m.EndSequence().IsAnimationNewGame);
    runFor(1.1);
    // The cover is back over the new code, whose true colours now sit under it.
    const float rest = centre(*engine::findActiveView("SolutionArea")).x;
    EXPECT_NEAR(m.SolutionCover->rect().position().x, rest, 1.0f);
    const auto newCode = code();
    for (std::size_t i = 0; i < newCode.size(); ++i)
        EXPECT_EQ(m.BoardViews().SolutionPinList[i]->getComponent<engine::Image>()->sprite(), std::string(newCode[i]->colorCode));
    // The new board is played as usual.
    placeGuess(wrongGuesses(1)[0]);
    pressFinish();
    EXPECT_EQ(match().rounds.size(), 2u);
}

TEST_F(MatchEndTest, NextBoardThatCannotBeReadKeepsTheEndPanel) {
    platform::MemoryTextResources broken;
    broken.set("EASYBOARDDATA", "1;EASY;4;0;ABCD\n2;EASY;4;0;AB\n");
    platform::services().resources = &broken;
    PegoraStaticBoardRawData::ClearBoardDataCache();
    openBoardAndSettle(D::EASY, 1);
    win(0);
    runFor(3.5);
    tapNamed("NextBoardBtn");
    EXPECT_EQ(match().GetBoardId(), 1);
    EXPECT_TRUE(screen().EndGamePanel->activeSelf());
    EXPECT_EQ(activeScene(), "MatchScene");
    platform::services().resources = &catalogue;
}

TEST_F(MatchEndTest, ReviewShowsTheBoardButIgnoresFinishAndTaps) {
    openBoardAndSettle(D::EASY, 12);
    win(1);
    runFor(3.5);
    tapNamed("ReviewBtn");
    MatchSceneManager& m = screen();
    EXPECT_TRUE(m.ReviewModeOn);
    EXPECT_FALSE(m.EndGamePanel->activeSelf());
    const auto before = openModel();
    tap(*availablePin(*code()[0]));
    tap(*openRow().GuessPinList[0]);
    runFor(0.5);
    EXPECT_EQ(openModel(), before);
    audio.clear();
    pressFinish();
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_FALSE(m.EndGamePanel->activeSelf());
    pressBack();
    frame();
    EXPECT_EQ(activeScene(), "SelectBoardScene");
}

TEST_F(MatchEndTest, HomeLeavesForTheBoardSelection) {
    openBoardAndSettle(D::EASY, 12);
    win(0);
    runFor(3.5);
    tapNamed("HomeBtn");
    EXPECT_EQ(activeScene(), "SelectBoardScene");
}

TEST_F(MatchEndTest, RatingQuestionFollowsEightSecondsAfterTheWin) {
    for (int i = 0; i < 4; ++i) hub().IncrementNumberOfMatchesFinished();
    openBoardAndSettle(D::EASY, 12);
    win(0);
    runFor(7.5);
    EXPECT_FALSE(messages().HasVisibleDialog());
    runFor(0.6);
    EXPECT_TRUE(messages().HasVisibleDialog());
    EXPECT_TRUE(sentEvent("SHOW_RATE_GAME"));
}

}  // namespace
}  // namespace match_screen_test
