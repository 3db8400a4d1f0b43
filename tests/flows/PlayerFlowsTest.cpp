// The single-player game's flows from the main menu: a board played to the win and the next board,
// leaving and resuming a board, the HARD level's finish and repetition rules, moving pins between
// holes, the board grid's pages and hand hint, in English, Spanish and Portuguese; the rating
// question at its moments, help on EASY and elsewhere, and the one-time level dialogs.
#include <gtest/gtest.h>

#include "flows/FlowsFixture.h"

namespace flows_test {
namespace {

// The texts a player sees along the flows, per device language.
struct Lang {
    const char* name;
    const char* device;
    const char* easy;
    const char* unsolved;
    const char* pegs;
    const char* roundWord;
    const char* emptyPegs;
    const char* duplicatePegs;
    const char* finish;
    const char* youWin;
    const char* time;
    const char* bestTime;
    const char* rounds;
    const char* bestMatch;
    const char* next;
    const char* onlyOneEmpty;
    const char* repetition;
    const char* hardTitle;
};

const Lang kLanguages[] = {
    {"English", "en-US", "Easy", "UNSOLVED", "PEGS", "Round", "EMPTY PEGS", "DUPLICATE PEGS", "FINISH", "You Win",
     "Time: ", "Best Time: ", "Rounds: ", "Best Match: ", "Next", "Only one guess can be empty!",
     "On hard and insane you may only place 2 pegs of same color.", "Duplicate and Empty"},
    {"Spanish", "es-ES", "Fácil", "INCONCLUSO", "PINES", "Ronda", "PINES VACÍOS", "PINES DUPLICADOS", "TERMINAR",
     "Ganaste", "Tiempo: ", "Mejor Tiempo: ", "Rondas: ", "Mejor Partido: ", "Próximo",
     "¡Solo una suposición puede estar vacía!",
     "En los niveles difícil y insano, solo puedes colocar 2 pines del mismo color.", "Duplicados y Vacíos"},
    {"Portuguese", "pt-BR", "Fácil", "INACABADO", "PINOS", "Rodada", "PINOS VAZIOS", "PINOS DUPLICADOS", "FINALIZAR",
     "Você Venceu", "Tempo: ", "Melhor Tempo: ", "Rodadas: ", "Melhor Partida: ", "Próxima",
     "Apenas um palpite pode ser vazio!",
     "Nos níveis difícil e insano, você só pode colocar 2 pinos da mesma cor.", "Duplicados e Vazios"},
};

class LanguageFlows : public FlowsTest, public ::testing::WithParamInterface<Lang> {
protected:
    void beforeEngine() override { device.language = GetParam().device; }
};

TEST_P(LanguageFlows, EasyBoardFromTheMenuThroughWrongGuessesToTheWinAndTheNextBoard) {
    const Lang& L = GetParam();
    const Guess code = catalogueCode(D::EASY, 1);
    ASSERT_EQ(code.size(), 4u);
    tapNamed("EasyBtn");
    ASSERT_EQ(activeScene(), "SelectBoardScene");
    EXPECT_EQ(textOf(grid().DiffLabel.get()), L.easy);
    tapNamed("Toast1");
    ASSERT_EQ(activeScene(), "MatchScene");
    MatchSceneManager& m = matchScreen();
    EXPECT_EQ(labelText("LevelLbl"), std::string(L.easy) + " 1");
    EXPECT_EQ(textOf(m.FinishBtnLbl.get()), L.finish);

    // The new game: the cover starts pushed aside (0.78 of the screen width) and slides back over
    // the solution within a second, leaving the true colours under it.
    const float rest = centre(*engine::findActiveView("SolutionArea")).x;
    const float distance = kWidth * 0.78f;
    EXPECT_TRUE(m.EndSequence().IsAnimationNewGame);
    EXPECT_GT(m.SolutionCover->rect().position().x, rest + distance * 0.85f);
    runFor(0.45);
    const float midway = m.SolutionCover->rect().position().x;
    EXPECT_GT(midway, rest + distance * 0.3f);
    EXPECT_LT(midway, rest + distance * 0.7f);
    runFor(0.6);
    EXPECT_FALSE(m.EndSequence().IsAnimationNewGame);
    EXPECT_NEAR(m.SolutionCover->rect().position().x, rest, 1.0f);
    EXPECT_EQ(solutionSprites(), spritesOf(code));

    // Round 1: two pins by taps, two by drags onto their holes.
    const Guess first = rotated(code, 1);
    tap(*availablePin(*first[0]));
    runFor(0.3);
    tap(*availablePin(*first[1]));
    runFor(0.3);
    drag(*availablePin(*first[2]), centre(hole(2)));
    drag(*availablePin(*first[3]), centre(hole(3)));
    EXPECT_EQ(openModel(), first);
    EXPECT_EQ(shownOpenRow(), first);

    // Finish: the hints fly in from the right; 0.4 s later the new row waits off screen and slides in.
    tapNamed("FinishBtn");
    ASSERT_EQ(match().rounds.size(), 2u);
    EXPECT_TRUE(row(0).IsAnimatingFinishRound);
    EXPECT_EQ(shownHints(0), 4) << "the code's own colours give four hints";
    auto* hint0 = row(0).HintPinList[0]->getComponent<RoundHintPinControl>();
    EXPECT_GT(hint0->Pin->rect().anchoredPosition().x, 0.0f);
    EXPECT_EQ(m.BoardViews().RoundList.size(), 1u);
    runFor(0.4);
    ASSERT_EQ(m.BoardViews().RoundList.size(), 2u);
    EXPECT_GT(openRow().RoundBkg->rect().anchoredPosition().x, 500.0f);
    runFor(0.6);
    EXPECT_FALSE(row(0).IsAnimatingFinishRound);
    EXPECT_FLOAT_EQ(hint0->Pin->rect().anchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(hint0->Pin->rect().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(openRow().RoundBkg->rect().anchoredPosition().x, 0.0f);
    EXPECT_EQ(shownOpenRow(), Guess(4, &C::EMPTY));

    // Round 2 wrong again, round 3 the code.
    playRound(rotated(code, 2));
    tapGuess(code);
    const int seconds = match().totalSecondsPlayed;
    audio.clear();
    tapNamed("FinishBtn");
    EXPECT_TRUE(m.isFinishedMatch);
    runFor(1.3);
    // The cover has slid off the solution; the win sound marks the trophy pause.
    EXPECT_NEAR(m.SolutionCover->rect().position().x, rest + distance, 1.0f);
    bool winSound = false;
    for (const auto& p : audio.plays()) winSound |= p.clip == "soundWinGame";
    EXPECT_TRUE(winSound);
    EXPECT_FALSE(m.EndGamePanel->activeSelf());
    runFor(1.0);
    ASSERT_TRUE(m.EndGamePanel->activeSelf());
    auto* panel = m.EndGamePanel->getComponent<ControlEndPanelAnimation>();
    EXPECT_TRUE(panel->Trophy->view().activeSelf());
    EXPECT_FALSE(panel->EndPanel->activeSelf()) << "the content waits for the fade";
    runFor(1.1);
    ASSERT_TRUE(panel->EndPanel->activeSelf());
    EXPECT_EQ(labelText("EndTitleLbl"), L.youWin);
    EXPECT_EQ(labelText("EndLevelLbl"), std::string(L.easy) + " 1");
    EXPECT_EQ(labelText("EndTimeLbl"),
              std::string(L.time) + clockText(seconds) + "   " + L.bestTime + clockText(seconds));
    EXPECT_EQ(labelText("EndRoundLbl"), std::string(L.rounds) + "3   " + L.bestMatch + "3");
    EXPECT_EQ(textOf(m.NextBtnTxt.get()), L.next);
    EXPECT_TRUE(records().HasFinishedBoard(D::EASY, 1));
    EXPECT_EQ(records().GetBestBoardTimeInSec(D::EASY, 1), seconds);
    EXPECT_EQ(records().GetBestBoardScoreRounds(D::EASY, 1), 3);
    EXPECT_FALSE(records().HasOnGoingBoard(D::EASY, 1));

    // Next board: board 2 opens on the same screen with its own new-game animation.
    tapNamed("NextBoardBtn");
    ASSERT_EQ(activeScene(), "MatchScene");
    EXPECT_EQ(match().GetBoardId(), 2);
    EXPECT_EQ(labelText("LevelLbl"), std::string(L.easy) + " 2");
    EXPECT_FALSE(m.EndGamePanel->activeSelf());
    EXPECT_EQ(m.BoardViews().RoundList.size(), 1u);
    EXPECT_TRUE(m.EndSequence().IsAnimationNewGame);
    runFor(1.1);
    EXPECT_NEAR(m.SolutionCover->rect().position().x, rest, 1.0f);
    EXPECT_EQ(solutionSprites(), spritesOf(catalogueCode(D::EASY, 2)));
}

TEST_P(LanguageFlows, HardBoardFinishesWithOneEmptyHoleRefusesTwoAndLimitsAColourToTwoPins) {
    const Lang& L = GetParam();
    const Guess code = catalogueCode(D::HARD, 1);
    ASSERT_EQ(code.size(), 6u);
    openFromMenu("HardBtn", 1);
    // The level's one-time dialog, closed with its OK button.
    runFor(1.1);
    ASSERT_EQ(dialogTitle(), L.hardTitle);
    tap(messages().oneBtn->view());
    runFor(0.3);
    ASSERT_FALSE(messages().HasVisibleDialog());

    // Four pins of six: two holes empty.
    tapGuess(Guess(code.begin(), code.begin() + 4));
    tapNamed("FinishBtn");
    EXPECT_EQ(toastText(), L.onlyOneEmpty);
    EXPECT_EQ(match().rounds.size(), 1u);
    // A fifth pin: one hole empty, the round finishes.
    tapGuess({code[4]});
    tapNamed("FinishBtn");
    ASSERT_EQ(match().rounds.size(), 2u);
    Guess played(code.begin(), code.begin() + 5);
    played.push_back(&C::EMPTY);
    EXPECT_EQ(match().rounds[0]->guessColor, played);
    runFor(1.05);

    // Two pins of one colour are fine; the third is refused with the toast.
    const C& colour = *code[0];
    tap(*availablePin(colour));
    runFor(0.3);
    tap(*availablePin(colour));
    runFor(0.3);
    EXPECT_EQ(toastText(), L.onlyOneEmpty) << "no toast for the second pin";
    tap(*availablePin(colour));
    runFor(0.3);
    EXPECT_EQ(toastText(), L.repetition);
    EXPECT_EQ(match().getCurrentRound()->GetUsedColorCount(colour), 2);
    EXPECT_EQ(shownOpenRow(), openModel());
}

TEST_P(LanguageFlows, GridOpensOnTheStoredPageStoresPagingAndShowsTheHandOnce) {
    const Lang& L = GetParam();
    records().SetBoardAsFinished(D::EASY, 12);
    records().UpdateBestBoardTimeInSecIfNeeded(D::EASY, 12, 95);
    records().UpdateBestBoardScoreRoundsIfNeeded(D::EASY, 12, 5);
    records().SetCurrentBoardTimeInSec(D::EASY, 14, 30);
    records().SetCurrentBoardRoundCount(D::EASY, 14, 1);
    records().SetCurrentBoardStr(D::EASY, 14, 0, "BCDE");

    tapNamed("EasyBtn");
    ASSERT_EQ(activeScene(), "SelectBoardScene");
    SelectBoardSceneManager& g = grid();
    ASSERT_EQ(g.GridCellNum, 12);
    EXPECT_EQ(shownBoards(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(textOf(g.DiffLabel.get()), L.easy);
    EXPECT_EQ(textOf(g.EmptyPinsLbl.get()), L.emptyPegs);
    EXPECT_EQ(textOf(g.DuplicatedPinsLbl.get()), L.duplicatePegs);
    BoardToastControl& won = tile(12);
    EXPECT_EQ(textOf(won.PinsLabel.get()), std::string("4 ") + L.pegs);
    EXPECT_EQ(textOf(won.TimeLabel.get()), "01:35");
    EXPECT_EQ(textOf(won.RoundsLabel.get()), std::string("5 ") + L.roundWord + "s");
    EXPECT_TRUE(won.FinishedBoardImg->activeInHierarchy());
    // The last board of the first page is won and the player never left the first page.
    EXPECT_TRUE(g.Hand->activeInHierarchy());

    tapNamed("NextPageBtn");
    EXPECT_EQ(shownBoards(), (std::vector<int>{13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    EXPECT_EQ(prefs().GetSelectionBoardNumber(D::EASY), 13);
    EXPECT_FALSE(g.Hand->activeInHierarchy());
    BoardToastControl& playing = tile(14);
    EXPECT_EQ(textOf(playing.UnsolvedLabel.get()), L.unsolved);
    EXPECT_EQ(textOf(playing.TimeLabel.get()), "<hidden>");
    EXPECT_EQ(textOf(playing.RoundsLabel.get()), "<hidden>");

    // Back to the menu and in again: the grid opens on the stored page.
    pressBack();
    ASSERT_EQ(activeScene(), "MenuScene");
    tapNamed("EasyBtn");
    EXPECT_EQ(shownBoards().front(), 13);
    tapNamed("PrevPageBtn");
    EXPECT_EQ(shownBoards().front(), 1);
    EXPECT_EQ(prefs().GetSelectionBoardNumber(D::EASY), 1);
    EXPECT_FALSE(grid().Hand->activeInHierarchy()) << "the hand shows only until another page was seen";
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageFlows, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- English-only flows ----

using PlayerFlows = FlowsTest;

TEST_F(PlayerFlows, LeavingAfterTwoRoundsAndReopeningFromTheGridResumesRoundsHintsAndTime) {
    const Guess code = catalogueCode(D::EASY, 3);
    openFromMenu("EasyBtn", 3);
    runFor(1.2);
    playRound(rotated(code, 1));
    playRound(rotated(code, 2));
    // What the two finished rows show, to compare after the resume.
    auto hintSprites = [this](std::size_t r) {
        std::vector<std::string> out;
        for (engine::View* v : row(r).HintPinList) {
            auto* pin = v->getComponent<RoundHintPinControl>();
            out.push_back(pin->Pin->activeSelf() ? pin->Pin->getComponent<engine::Image>()->sprite() : "-");
        }
        return out;
    };
    const auto hints0 = hintSprites(0);
    const auto hints1 = hintSprites(1);
    const int seconds = match().totalSecondsPlayed;
    ASSERT_GT(seconds, 0);

    pressBack();
    ASSERT_EQ(activeScene(), "SelectBoardScene");
    BoardToastControl& t = tile(3);
    EXPECT_EQ(textOf(t.UnsolvedLabel.get()), "UNSOLVED");
    EXPECT_EQ(textOf(t.TimeLabel.get()), "<hidden>");

    openTile(3);
    MatchSceneManager& m = matchScreen();
    ASSERT_EQ(m.BoardViews().RoundList.size(), 3u);
    EXPECT_FALSE(m.EndSequence().IsAnimationNewGame) << "a resumed board shows no new-game animation";
    EXPECT_EQ(row(0).Round->guessColor, rotated(code, 1));
    EXPECT_EQ(row(1).Round->guessColor, rotated(code, 2));
    EXPECT_EQ(hintSprites(0), hints0);
    EXPECT_EQ(hintSprites(1), hints1);
    EXPECT_EQ(shownOpenRow(), Guess(4, &C::EMPTY));
    EXPECT_EQ(openModel(), Guess(4, &C::EMPTY));
    EXPECT_EQ(labelText("clockLabel"), clockText(seconds));
    runFor(1.05);
    EXPECT_EQ(match().totalSecondsPlayed, seconds + 1);
}

TEST_F(PlayerFlows, PinsSwapBetweenHolesAndGoBackWhenDroppedOutsideTheOpenRound) {
    const Guess g = rotated(catalogueCode(D::EASY, 1), 1);
    openFromMenu("EasyBtn", 1);
    runFor(1.2);
    tapGuess({g[0], g[1], g[2]});
    ASSERT_EQ(shownOpenRow(), (Guess{g[0], g[1], g[2], &C::EMPTY}));

    // A hole's pin dropped on another filled hole: the two swap.
    drag(hole(0), centre(hole(2)));
    EXPECT_EQ(openModel(), (Guess{g[2], g[1], g[0], &C::EMPTY}));
    EXPECT_EQ(shownOpenRow(), openModel());

    // Dropped on the empty list below the open row: the pin is out of the round and its available
    // pin is full again.
    const engine::Rect list = matchScreen().ScrollAreaContent->rect().screenRect();
    drag(hole(1), {list.x + list.w * 0.5f, list.y + list.h * 0.85f});
    EXPECT_EQ(openModel(), (Guess{g[2], &C::EMPTY, g[0], &C::EMPTY}));
    EXPECT_EQ(shownOpenRow(), openModel());
    EXPECT_FALSE(availablePin(*g[1])->getComponent<AvailablePinControl>()->IsEmpty);

    // An available pin dropped on a filled hole sends the former pin back to its source.
    drag(*availablePin(*g[3]), centre(hole(0)));
    EXPECT_EQ(openModel(), (Guess{g[3], &C::EMPTY, g[0], &C::EMPTY}));
    EXPECT_EQ(shownOpenRow(), openModel());
    EXPECT_FALSE(availablePin(*g[2])->getComponent<AvailablePinControl>()->IsEmpty);
    EXPECT_TRUE(availablePin(*g[3])->getComponent<AvailablePinControl>()->IsEmpty);
}

TEST_F(PlayerFlows, RatingQuestionComesAfterTheEndPanelOnTheNextBoardAndOnTheGrid) {
    // Two matches finished earlier; the win below adds two more (its victory and its end panel).
    prefs().MigrateNumberOfMatchesFinished(2);
    const Guess code = catalogueCode(D::EASY, 1);
    openFromMenu("EasyBtn", 1);
    runFor(1.2);
    tapGuess(code);
    tapNamed("FinishBtn");
    // 8 s after the win the end panel is still up: the question opens.
    runFor(7.8);
    EXPECT_EQ(dialogTitle(), "<none>");
    runFor(0.4);
    ASSERT_EQ(dialogTitle(), "Rate the game");
    EXPECT_EQ(messages().dialogText->text(), "Rate with 5*?");
    // The back key only closes the question, which records no answer.
    pressBack();
    EXPECT_FALSE(messages().HasVisibleDialog());
    ASSERT_EQ(activeScene(), "MatchScene");
    EXPECT_EQ(prefs().GetRemindMeLaterCount(), 0);

    // The next board asks again at once; NO postpones it.
    tapNamed("NextBoardBtn");
    ASSERT_EQ(dialogTitle(), "Rate the game");
    tap(messages().negativeBtn->view());
    EXPECT_FALSE(messages().HasVisibleDialog());
    EXPECT_EQ(prefs().GetRemindMeLaterCount(), 1);

    // On the grid, 5 s after it opens, once the postponed question is due again (8 matches, 99 h).
    prefs().MigrateNumberOfMatchesFinished(8);
    clock.advanceSeconds(100 * 3600);
    runFor(0.5);  // the back key rests half a second after it closed the first question
    pressBack();  // the grid opens as the key goes down, 0.2 s before this returns
    ASSERT_EQ(activeScene(), "SelectBoardScene");
    runFor(4.6);
    EXPECT_EQ(dialogTitle(), "<none>");
    runFor(0.4);
    ASSERT_EQ(dialogTitle(), "Rate the game");
    tap(messages().positiveBtn->view());
    EXPECT_TRUE(prefs().IsRatingFinished());
    EXPECT_FALSE(device.openedUrls.empty());
}

TEST_F(PlayerFlows, HelpOnEasyDetoursThroughHowToPlayAndItsCloseButtonResumesTheBoard) {
    const Guess code = catalogueCode(D::EASY, 4);
    openFromMenu("EasyBtn", 4);
    runFor(1.2);
    playRound(rotated(code, 1));
    runFor(2.0);
    const int seconds = match().totalSecondsPlayed;
    tapNamed("HelpBtn");
    ASSERT_EQ(activeScene(), "HowToPlay");
    tapNamed("CloseBtn");
    ASSERT_EQ(activeScene(), "MatchScene");
    EXPECT_EQ(match().GetBoardId(), 4);
    EXPECT_EQ(matchScreen().BoardViews().RoundList.size(), 2u);
    EXPECT_EQ(match().rounds[0]->guessColor, rotated(code, 1));
    EXPECT_EQ(labelText("clockLabel"), clockText(seconds));
}

TEST_F(PlayerFlows, LevelDialogsShowOnceAndHelpElsewhereShowsTheLevelsDialog) {
    openFromMenu("MediumBtn", 1);
    runFor(0.8);
    EXPECT_EQ(dialogTitle(), "<none>");
    runFor(0.4);
    ASSERT_EQ(dialogTitle(), "Duplicate Pegs");
    tap(messages().oneBtn->view());
    runFor(0.3);
    EXPECT_FALSE(messages().HasVisibleDialog());
    // Help on MEDIUM: a dialog, the clock stands still while it is open.
    tapNamed("HelpBtn");
    ASSERT_EQ(dialogTitle(), "Medium Board");
    const int seconds = match().totalSecondsPlayed;
    runFor(1.5);
    EXPECT_EQ(match().totalSecondsPlayed, seconds);
    tap(messages().oneBtn->view());
    runFor(0.3);
    EXPECT_FALSE(messages().HasVisibleDialog());

    // Another MEDIUM board: no dialog any more.
    pressBack();
    openTile(2);
    runFor(1.5);
    EXPECT_EQ(dialogTitle(), "<none>");

    // HARD has its own dialog once; INSANE shares it.
    struct Case {
        const char* button;
        const char* title;
    };
    for (const Case c : {Case{"HardBtn", "Duplicate and Empty"}, Case{"HardBtn", "<none>"}, Case{"InsaneBtn", "<none>"}}) {
        SCOPED_TRACE(std::string(c.button) + " expecting " + c.title);
        pressBack();
        runFor(0.6);
        pressBack();
        ASSERT_EQ(activeScene(), "MenuScene");
        openFromMenu(c.button, 1);
        runFor(1.2);
        EXPECT_EQ(dialogTitle(), c.title);
        if (messages().HasVisibleDialog()) {
            tap(messages().oneBtn->view());
            runFor(0.3);
        }
    }
}

TEST_F(PlayerFlows, TimesOfTenHoursAndMoreKeepTheirHoursOnTheTileTheClockAndTheEndPanel) {
    // Board 4 won once in a day, an hour, a minute and a second; board 2 played for 10 h less 1 s.
    records().SetBoardAsFinished(D::EASY, 4);
    records().UpdateBestBoardTimeInSecIfNeeded(D::EASY, 4, 90061);
    records().UpdateBestBoardScoreRoundsIfNeeded(D::EASY, 4, 7);
    records().SetCurrentBoardTimeInSec(D::EASY, 2, 35999);
    records().SetCurrentBoardRoundCount(D::EASY, 2, 1);
    records().SetCurrentBoardStr(D::EASY, 2, 0, "0000");

    tapNamed("EasyBtn");
    ASSERT_EQ(activeScene(), "SelectBoardScene");
    EXPECT_EQ(textOf(tile(4).TimeLabel.get()), "25:01:01");

    openTile(2);
    EXPECT_EQ(labelText("clockLabel"), "9:59:59");
    runFor(1.05);
    EXPECT_EQ(labelText("clockLabel"), "10:00:00");
    tapGuess(catalogueCode(D::EASY, 2));
    tapNamed("FinishBtn");
    ASSERT_TRUE(matchScreen().isFinishedMatch);
    const int seconds = match().totalSecondsPlayed;
    ASSERT_GE(seconds, 36000);
    ASSERT_LT(seconds, 36010);
    runFor(3.5);
    char shown[32];
    std::snprintf(shown, sizeof shown, "10:00:%02d", seconds - 36000);
    EXPECT_EQ(labelText("EndTimeLbl"), std::string("Time: ") + shown + "   Best Time: " + shown);
}

TEST_F(PlayerFlows, TheMouseWheelOverTheRoundListScrollsIt) {
    const Guess code = catalogueCode(D::EASY, 5);
    openFromMenu("EasyBtn", 5);
    runFor(1.2);
    for (int r = 0; r < 5; ++r) playRound(rotated(code, 1 + r % 3));
    runFor(0.6);
    MatchSceneManager& m = matchScreen();
    ASSERT_EQ(m.BoardViews().RoundList.size(), 6u);
    ASSERT_FLOAT_EQ(m.ScrollBar->value(), 1.0f) << "the list shows its top, the open round";
    const engine::Rect list = m.ScrollAreaContent->rect().screenRect();
    const engine::Vec2 overList{list.x + list.w * 0.5f, list.y + list.h * 0.5f};
    const float openTop = openRow().view().rect().screenRect().y;
    // Two notches towards the player: the older rows come into view, the open row moves up.
    for (int notch = 0; notch < 2; ++notch) {
        window->inject(platform::WheelEvent{overList.x, overList.y, 0, -1});
        frame();
    }
    EXPECT_LT(m.ScrollBar->value(), 1.0f);
    EXPECT_LT(openRow().view().rect().screenRect().y, openTop - 1.0f);
    // Over the colour tray the wheel scrolls nothing.
    const float scrolled = m.ScrollBar->value();
    const engine::Rect tray = m.AvailablePinPanel->rect().screenRect();
    window->inject(platform::WheelEvent{tray.x + tray.w * 0.5f, tray.y + tray.h * 0.5f, 0, 3});
    frame();
    EXPECT_FLOAT_EQ(m.ScrollBar->value(), scrolled);
    // And back up to the top.
    window->inject(platform::WheelEvent{overList.x, overList.y, 0, 10});
    frame();
    EXPECT_FLOAT_EQ(m.ScrollBar->value(), 1.0f);
    EXPECT_NEAR(openRow().view().rect().screenRect().y, openTop, 1.0f);
}

TEST_F(PlayerFlows, OneEscapePressWalksBackOneScreenAndAHeldKeyOneScreenEachHalfSecond) {
    struct Press {
        double hold;  // seconds the key is held
    };
    for (const Press& p : {Press{0.1}, Press{0.15}, Press{0.3}}) {
        SCOPED_TRACE("held " + std::to_string(p.hold) + " s");
        // Match -> board selection, and no further.
        openFromMenu("EasyBtn", 2);
        runFor(0.6);
        pressBack(p.hold);
        EXPECT_EQ(activeScene(), "SelectBoardScene");
        runFor(0.6);
        EXPECT_EQ(activeScene(), "SelectBoardScene");
        // The rules pages opened with "?" on the match -> the match, and no further.
        openTile(2);
        tapNamed("HelpBtn");
        ASSERT_EQ(activeScene(), "HowToPlay");
        runFor(0.6);
        pressBack(p.hold);
        EXPECT_EQ(activeScene(), "MatchScene");
        runFor(0.6);
        EXPECT_EQ(activeScene(), "MatchScene");
        pressBack(p.hold);
        ASSERT_EQ(activeScene(), "SelectBoardScene");
        runFor(0.6);
        pressBack(p.hold);
        ASSERT_EQ(activeScene(), "MenuScene");
        runFor(0.6);
        EXPECT_FALSE(eng->quitRequested());
    }

    // Held for 1.2 s on the rules pages: one screen at once and one more each 0.5 s; the main
    // menu quits only on a new press.
    openFromMenu("EasyBtn", 2);
    tapNamed("HelpBtn");
    ASSERT_EQ(activeScene(), "HowToPlay");
    runFor(0.6);
    window->inject(platform::KeyEvent{platform::Key::Back, true, false});
    frame();
    EXPECT_EQ(activeScene(), "MatchScene");
    runFor(0.3);
    EXPECT_EQ(activeScene(), "MatchScene");
    runFor(0.3);  // 0.5 s after the first action
    EXPECT_EQ(activeScene(), "SelectBoardScene");
    runFor(0.25);
    EXPECT_EQ(activeScene(), "SelectBoardScene");
    runFor(0.25);  // 1 s after it
    EXPECT_EQ(activeScene(), "MenuScene");
    runFor(0.1);
    window->inject(platform::KeyEvent{platform::Key::Back, false, false});
    frame();
    EXPECT_EQ(activeScene(), "MenuScene");
    EXPECT_FALSE(eng->quitRequested());
    runFor(0.6);
    pressBack();
    EXPECT_TRUE(eng->quitRequested());
}

TEST_F(PlayerFlows, QuickTapsOnOneColourAllCountOnALevelWithRepeatedColours) {
    openFromMenu("MediumBtn", 3);
    runFor(1.1);
    ASSERT_EQ(dialogTitle(), "Duplicate Pegs");
    tap(messages().oneBtn->view());
    runFor(0.3);
    engine::View* pin = matchScreen().BoardViews().AvailablePinList[2];
    ASSERT_NE(pin, nullptr);
    const C& colour = pin->getComponent<AvailablePinControl>()->GetPinColor();
    const engine::Vec2 at = centre(*pin);
    // Four taps 0.19 s apart, each held 0.1 s: every one lands while the ones before still fly.
    for (int i = 0; i < 4; ++i) {
        touch(platform::TouchPhase::Began, at);
        runFor(0.1);
        touch(platform::TouchPhase::Ended, at);
        runFor(0.09);
        EXPECT_TRUE(pin->getComponent<AvailablePinControl>()->Pin->activeSelf()) << "the source stays shown";
    }
    runFor(0.6);
    EXPECT_EQ(match().getCurrentRound()->GetUsedColorCount(colour), 4);
    EXPECT_EQ(shownOpenRow(), openModel());
}

TEST_F(PlayerFlows, NoPinMovesOnceTheMatchIsWonNeitherDuringTheEndSequenceNorInReview) {
    const Guess code = catalogueCode(D::EASY, 6);
    openFromMenu("EasyBtn", 6);
    runFor(1.2);
    tapGuess(code);
    tapNamed("FinishBtn");
    ASSERT_TRUE(matchScreen().isFinishedMatch);
    const std::size_t winning = matchScreen().BoardViews().RoundList.size() - 1;
    // During the 2.2 s before the end panel: taps on the winning row's holes and on the tray, a
    // drag from the tray onto a hole, each of human length.
    tap(*row(winning).GuessPinList[0]);
    tap(*row(winning).GuessPinList[3]);
    tap(*matchScreen().BoardViews().AvailablePinList[0]);
    drag(*matchScreen().BoardViews().AvailablePinList[1], centre(*row(winning).GuessPinList[1]));
    runFor(1.5);
    ASSERT_TRUE(matchScreen().EndGamePanel->activeSelf());
    runFor(1.1);
    tapNamed("ReviewBtn");
    ASSERT_TRUE(matchScreen().ReviewModeOn);
    // In review: the same again.
    tap(*row(winning).GuessPinList[2]);
    tap(*matchScreen().BoardViews().AvailablePinList[0]);
    drag(*matchScreen().BoardViews().AvailablePinList[1], centre(*row(winning).GuessPinList[0]));
    runFor(0.5);

    EXPECT_EQ(match().rounds[winning]->guessColor, code);
    Guess shown;
    for (engine::View* v : row(winning).GuessPinList) {
        auto* h = v->getComponent<RoundPinControl>();
        shown.push_back(h->IsEmptyHole() ? &C::EMPTY : &h->GetPinColor());
    }
    EXPECT_EQ(shown, code);
    EXPECT_EQ(shownHints(winning), 4);
    EXPECT_TRUE(matchScreen().PinMoves().DragPinList.empty());
}

TEST_F(PlayerFlows, InReviewTheFinishButtonShowsItCannotBeUsed) {
    const Guess code = catalogueCode(D::EASY, 7);
    openFromMenu("EasyBtn", 7);
    runFor(1.2);
    tapGuess(code);
    EXPECT_TRUE(matchScreen().FinishBtn->isInteractable());
    tapNamed("FinishBtn");
    runFor(3.4);
    tapNamed("ReviewBtn");
    ASSERT_TRUE(matchScreen().ReviewModeOn);
    MatchSceneManager& m = matchScreen();
    EXPECT_FALSE(m.FinishBtn->isInteractable());
    EXPECT_EQ(m.FinishBtn->currentState(), engine::SelectionState::Disabled);
    EXPECT_LT(m.FinishBtnLbl->color().a, 0.6f) << "its caption is dimmed too";
    audio.clear();
    tapNamed("FinishBtn");
    EXPECT_TRUE(audio.plays().empty()) << "a press does nothing, not even the button sound";
    // The way out still works.
    tapNamed("BackBtn");
    EXPECT_EQ(activeScene(), "SelectBoardScene");
}

TEST_F(PlayerFlows, TheRulesPagesOpenedFromABoardGiveItBackAsItWasLeft) {
    const Guess code = catalogueCode(D::EASY, 8);
    openFromMenu("EasyBtn", 8);
    runFor(1.2);
    // Before any round is finished: two pins placed and some seconds on the clock.
    const Guess two{code[1], code[0]};
    tapGuess(two);
    runFor(2.0);
    const int seconds = match().totalSecondsPlayed;
    ASSERT_GE(seconds, 3);
    tapNamed("HelpBtn");
    ASSERT_EQ(activeScene(), "HowToPlay");
    runFor(1.5);
    tapNamed("CloseBtn");
    ASSERT_EQ(activeScene(), "MatchScene");
    EXPECT_EQ(match().totalSecondsPlayed, seconds);
    EXPECT_EQ(labelText("clockLabel"), clockText(seconds));
    EXPECT_EQ(matchScreen().BoardViews().RoundList.size(), 1u);
    EXPECT_EQ(openModel(), (Guess{code[1], code[0], &C::EMPTY, &C::EMPTY}));
    EXPECT_EQ(shownOpenRow(), openModel());
    // EASY has no repeated colours: the two placed colours are not offered again.
    EXPECT_TRUE(availablePin(*code[0])->getComponent<AvailablePinControl>()->IsEmpty);
    EXPECT_TRUE(availablePin(*code[1])->getComponent<AvailablePinControl>()->IsEmpty);
    EXPECT_FALSE(matchScreen().EndSequence().IsAnimationNewGame) << "no new-game animation: the board goes on";

    // After a finished round, with one pin in the open round, and back with the back key.
    tapGuess({code[2], code[3]});
    tapNamed("FinishBtn");
    runFor(1.05);
    tapGuess({code[3]});
    runFor(1.0);
    const int later = match().totalSecondsPlayed;
    tapNamed("HelpBtn");
    ASSERT_EQ(activeScene(), "HowToPlay");
    runFor(1.0);
    pressBack();
    ASSERT_EQ(activeScene(), "MatchScene");
    EXPECT_EQ(match().totalSecondsPlayed, later);
    ASSERT_EQ(matchScreen().BoardViews().RoundList.size(), 2u);
    EXPECT_EQ(match().rounds[0]->guessColor, (Guess{code[1], code[0], code[2], code[3]}));
    EXPECT_EQ(shownHints(0), 4);
    EXPECT_EQ(openModel(), (Guess{code[3], &C::EMPTY, &C::EMPTY, &C::EMPTY}));
    EXPECT_EQ(shownOpenRow(), openModel());
    runFor(1.05);
    EXPECT_EQ(match().totalSecondsPlayed, later + 1) << "the clock goes on from where it stood";
}

}  // namespace
}  // namespace flows_test
