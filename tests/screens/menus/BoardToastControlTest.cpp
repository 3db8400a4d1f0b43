// Board tiles on the real grid: progress shown per board, the star growth on real time, and the
// tile texts in every language.
#include <gtest/gtest.h>

#include <string>

#include "screens/menus/SelectBoardFixture.h"
#include "shell/PegoraLanguageType.h"

namespace select_board_test {
namespace {

struct TileView {
    bool star;
    std::string time;     // "" when hidden
    std::string rounds;   // "" when hidden
    std::string unsolved; // "" when hidden
    std::string pins;
};

TileView read(const BoardToastControl& t) {
    auto visibleText = [](const engine::Label* l) { return l && l->view().activeInHierarchy() ? l->text() : ""; };
    return {t.FinishedBoardImg && t.FinishedBoardImg->activeInHierarchy(), visibleText(t.TimeLabel.get()),
            visibleText(t.RoundsLabel.get()), visibleText(t.UnsolvedLabel.get()), visibleText(t.PinsLabel.get())};
}

TEST_F(SelectBoardTest, TheGridReadsEachTilesValuesForTheTile) {
    finishBoard(1, 95, 5);
    finishBoard(4, 40, 3);
    leaveInProgress(4, 12);
    hub()->ClearPendingBoardList();
    openScreen();
    struct Case {
        int board;
        bool finished, inProgress;
        int pins, bestTime, bestRounds;
    };
    // The best time of a board being played again is not shown, so not read.
    const Case cases[] = {{1, true, false, 4, 95, 5}, {3, false, false, 5, -1, -1}, {4, true, true, 4, -1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board));
        const BoardTileValues v = screen->ReadTileValues(c.board);
        EXPECT_EQ(v.boardId, c.board);
        EXPECT_EQ(v.finished, c.finished);
        EXPECT_EQ(v.inProgress, c.inProgress);
        EXPECT_EQ(v.pinCount, c.pins);
        EXPECT_EQ(v.bestTimeInSec, c.bestTime);
        EXPECT_EQ(v.bestRounds, c.bestRounds);
        EXPECT_FALSE(v.starPending);
    }
}

TEST_F(SelectBoardTest, TilesShowEachBoardsProgress) {
    finishBoard(1, 95, 5);         // won
    finishBoard(2, 3725, 1);       // won in over an hour, one round
    finishBoard(4, 40, 3);         // won, then started again
    leaveInProgress(4, 12);
    leaveInProgress(5, 30);        // in progress, never won
    records().MigrateBoardAsFinished(PegoraDifficultyType::EASY, 7);  // finished without best values
    hub()->ClearPendingBoardList();
    openScreen();

    struct Case {
        int board;
        TileView expected;
    };
    const Case cases[] = {
        {1, {true, "01:35", "5 Rounds", "", "4 PEGS"}},
        {2, {true, "1:02:05", "1 Round", "", "4 PEGS"}},
        {3, {false, "", "", "", "5 PEGS"}},
        {4, {true, "", "", "UNSOLVED", "4 PEGS"}},
        {5, {false, "", "", "UNSOLVED", "4 PEGS"}},
        {6, {false, "", "", "", "5 PEGS"}},
        {7, {true, "", "", "", "4 PEGS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board));
        const BoardToastControl* t = tile(c.board);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(text(t->ToastLabel.get()), std::to_string(c.board));
        const TileView v = read(*t);
        EXPECT_EQ(v.star, c.expected.star);
        EXPECT_EQ(v.time, c.expected.time);
        EXPECT_EQ(v.rounds, c.expected.rounds);
        EXPECT_EQ(v.unsolved, c.expected.unsolved);
        EXPECT_EQ(v.pins, c.expected.pins);
        if (v.star) {
            EXPECT_EQ(t->FinishedBoardImg->rect().localScale().x, 1.0f) << "no animation pending";
        }
    }
}

// Each tile shows its board's par; a best win in par or fewer rounds adds the second star, which
// grows with the first. Without par lines (or with a par for another code) the tile is as before.
TEST_F(SelectBoardTest, TilesShowTheParAndASecondStarAtOrUnderPar) {
    std::string pars = parCatalogue("EASY", 30);
    pars.replace(pars.find("4;EASY;ABCD;4"), 13, "4;EASY;DCBA;2");  // board 4's line is for another code
    resources.set("EASYPARDATA", pars);
    PegoraStaticBoardRawData::ClearBoardDataCache();
    finishBoard(1, 60, 4);  // par 4: at par
    finishBoard(2, 60, 5);  // over par
    finishBoard(3, 60, 2);  // 5-pin board, par 5: under
    finishBoard(4, 60, 1);  // its par line is stale
    finishBoard(5, 60, 3);
    leaveInProgress(5, 20);  // won under par, played again: the marks stay
    hub()->ClearPendingBoardList();
    openScreen();
    struct Case {
        int board;
        const char* par;  // "" when hidden
        bool parStar;
    };
    const Case cases[] = {{1, "Par 4", true}, {2, "Par 4", false}, {3, "Par 5", true}, {4, "", false},
                          {5, "Par 4", true}, {6, "Par 5", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board));
        const BoardToastControl* t = tile(c.board);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(shown(t->ParBadge.get()), *c.par != '\0');
        if (*c.par != '\0') {
            EXPECT_EQ(t->ParLabel->text(), c.par);
        }
        EXPECT_EQ(shown(t->ParStarImg.get()), c.parStar);
    }
    EXPECT_EQ(tile(2)->RoundsLabel->text(), "5 Rounds");  // the tile's own lines keep their texts

    // A first win at par: both stars grow together.
    finishBoard(7, 30, 3);
    openScreen();
    BoardToastControl* t7 = tile(7);
    ASSERT_TRUE(t7->isAnimatingStar);
    EXPECT_TRUE(shown(t7->ParStarImg.get()));
    EXPECT_LT(t7->ParStarImg->rect().localScale().x, 0.1f);
    run(0.6f);
    EXPECT_EQ(t7->ParStarImg->rect().localScale().x, 1.0f);
    EXPECT_EQ(t7->FinishedBoardImg->rect().localScale().x, 1.0f);
}

TEST_F(SelectBoardTest, StarOfABoardJustWonGrowsOnceAndIsWholeAfterAPageChange) {
    finishBoard(3, 60, 4);  // a first win marks the star as pending on the hub
    ASSERT_TRUE(hub()->IsStarAnimationPending(3));
    openScreen();
    BoardToastControl* t = tile(3);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isAnimatingStar);
    EXPECT_TRUE(shown(t->FinishedBoardImg.get()));
    EXPECT_LT(t->FinishedBoardImg->rect().localScale().x, 0.1f);

    run(0.25f);
    const float half = t->FinishedBoardImg->rect().localScale().x;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.8f);
    run(0.3f);
    EXPECT_EQ(t->FinishedBoardImg->rect().localScale().x, 1.0f);
    EXPECT_EQ(t->FinishedBoardImg->rect().localScale().y, 1.0f);
    EXPECT_FALSE(t->isAnimatingStar);
    EXPECT_EQ(t->startAnimTimeInSec, 0.0f);

    // 0.3 s after opening the hub has emptied its list: a rebuilt page shows the star whole.
    EXPECT_FALSE(hub()->IsStarAnimationPending(3));
    tapView(&screen->NextPageBtn->view());
    tapView(&screen->PrevPageBtn->view());
    t = tile(3);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isAnimatingStar);
    EXPECT_EQ(t->FinishedBoardImg->rect().localScale().x, 1.0f);
}

TEST_F(SelectBoardTest, StarGrowthFollowsRealTimeLinearly) {
    finishBoard(1, 60, 4);
    openScreen();
    BoardToastControl& t = *tile(1);
    t.StartStarAnimation(100.0f);
    const struct {
        float at, scale;
        bool animating;
    } steps[] = {{100.0f, 0.01f, true}, {100.125f, 0.25f, true}, {100.25f, 0.5f, true}, {100.6f, 1.0f, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        t.UpdateStarAnimation(s.at);
        EXPECT_FLOAT_EQ(t.FinishedBoardImg->rect().localScale().x, s.scale);
        EXPECT_EQ(t.isAnimatingStar, s.animating);
    }
}

TEST_F(SelectBoardTest, ScreenTextsFollowTheLanguage) {
    struct Case {
        const PegoraLanguageType* lang;
        const PegoraDifficultyType* diff;
        const char *title, *empty, *duplicated, *emptyMark, *duplicatedMark;
        const char *pins, *unsolved, *oneRound, *rounds;
    };
    const Case cases[] = {
        {&PegoraLanguageType::EN, &PegoraDifficultyType::EASY, "Easy", "EMPTY PEGS", "DUPLICATE PEGS",
         "NegativeCheckSprite", "NegativeCheckSprite", "4 PEGS", "UNSOLVED", "1 Round", "5 Rounds"},
        // HARD and INSANE state their limits, as the one-time dialog does.
        {&PegoraLanguageType::ES, &PegoraDifficultyType::HARD, "Difícil", "PINES VACÍOS: HASTA 1",
         "PINES DUPLICADOS: HASTA 2 POR COLOR", "PositiveCheckSprite", "PositiveCheckSprite", "4 PINES",
         "INCONCLUSO", "1 Ronda", "5 Rondas"},
        {&PegoraLanguageType::EN, &PegoraDifficultyType::INSANE, "Insane", "EMPTY PEGS: UP TO 1",
         "DUPLICATE PEGS: UP TO 2 OF A COLOR", "PositiveCheckSprite", "PositiveCheckSprite", "4 PEGS", "UNSOLVED",
         "1 Round", "5 Rounds"},
        {&PegoraLanguageType::PT, &PegoraDifficultyType::INSANE, "Insano", "PINOS VAZIOS: ATÉ 1",
         "PINOS DUPLICADOS: ATÉ 2 POR COR", "PositiveCheckSprite", "PositiveCheckSprite", "4 PINOS",
         "INACABADO", "1 Rodada", "5 Rodadas"},
        {&PegoraLanguageType::EN, &PegoraDifficultyType::MEDIUM, "Medium", "EMPTY PEGS", "DUPLICATE PEGS",
         "NegativeCheckSprite", "PositiveCheckSprite", "4 PEGS", "UNSOLVED", "1 Round", "5 Rounds"},
        {&PegoraLanguageType::PT, &PegoraDifficultyType::EASY, "Fácil", "PINOS VAZIOS", "PINOS DUPLICADOS",
         "NegativeCheckSprite", "NegativeCheckSprite", "4 PINOS", "INACABADO", "1 Rodada", "5 Rodadas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang->LangCode) + " " + std::string(c.diff->diffCode));
        hub()->selectedLang = c.lang;
        hub()->SetSelectedDiff(*c.diff);
        finishBoard(1, 50, 1);
        finishBoard(2, 50, 5);
        leaveInProgress(4, 10);
        openScreen();
        EXPECT_EQ(text(screen->DiffLabel.get()), c.title);
        EXPECT_EQ(text(screen->EmptyPinsLbl.get()), c.empty);
        EXPECT_EQ(text(screen->DuplicatedPinsLbl.get()), c.duplicated);
        EXPECT_EQ(screen->EmptyPinsImg->sprite(), c.emptyMark);
        EXPECT_EQ(screen->DuplicatedPinsImg->sprite(), c.duplicatedMark);
        EXPECT_EQ(text(tile(1)->PinsLabel.get()), c.pins);
        EXPECT_EQ(text(tile(1)->RoundsLabel.get()), c.oneRound);
        EXPECT_EQ(text(tile(2)->RoundsLabel.get()), c.rounds);
        EXPECT_EQ(text(tile(4)->UnsolvedLabel.get()), c.unsolved);
    }
}

}  // namespace
}  // namespace select_board_test
