// The match screen at the window shapes a player meets (phone sizes, a landscape desktop window, a
// narrow tall one, a wide short one, and a phone shape reached by resizing a landscape window):
// pins, holes, hints, the open round, the solution and the toast stay inside their areas and
// apart, on the longest rows (INSANE) and through a win. With PEGORA_SCREENSHOT_DIR set it also
// writes match_<w>x<h>[_resized].png for the README.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MatchScreenFixture.h"
#include "engine/Image.h"
#include "screens/match/RoundHintPinControl.h"

namespace match_screen_test {
namespace {

struct Shape {
    int startW, startH;  // the window as the board opens
    int w, h;            // the window as checked (a resize when it differs)
    std::string name() const {
        return std::to_string(w) + "x" + std::to_string(h) + (startW != w || startH != h ? "_resized" : "");
    }
};

bool overlap(engine::Rect a, engine::Rect b) {
    constexpr float slack = 0.5f;  // rounding of screen rectangles
    return a.x < b.x + b.w - slack && b.x < a.x + a.w - slack && a.y < b.y + b.h - slack && b.y < a.y + a.h - slack;
}

bool inside(engine::Rect inner, engine::Rect outer) {
    constexpr float slack = 0.5f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

engine::Rect rectOf(std::string_view name) {
    engine::View* v = engine::findActiveView(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? v->rect().screenRect() : engine::Rect{};
}

// Every rectangle inside the area and none overlapping another.
void expectInsideAndApart(const std::vector<engine::Rect>& rects, engine::Rect area, const std::string& what) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(inside(rects[i], area)) << what << " " << i << " leaves its area";
        EXPECT_GT(rects[i].w, 4.0f) << what << " " << i << " is drawn too small to see";
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(rects[i], rects[j])) << what << " " << j << " and " << i;
    }
}

class MatchWindowShapes : public MatchScreenTest, public ::testing::WithParamInterface<Shape> {
protected:
    void beforeEngine() override {
        // Spanish: the longest end-panel captions ("Revisar la Solución" beside "Inicio").
        device.language = "es-ES";
        windowWidth = GetParam().startW;
        windowHeight = GetParam().startH;
        imageWidth = GetParam().w;
        imageHeight = GetParam().h;
    }
    void turnToTheCheckedShape() {
        const Shape& s = GetParam();
        if (s.startW == s.w && s.startH == s.h) return;
        window->setSize(s.w, s.h);
        runFor(0.6);  // the list scrolls back to its top after the relayout
    }
    void shot(const std::string& prefix) {
        const char* dir = std::getenv("PEGORA_SCREENSHOT_DIR");
        if (dir == nullptr || *dir == '\0') return;
        eng->requestRedraw();
        frame();
        const std::string path = std::string(dir) + "/" + prefix + "_" + GetParam().name() + ".png";
        EXPECT_TRUE(window->sdlRenderer().saveScreenshot(path)) << path;
    }

    void expectBoardInsideAndApart() {
        MatchSceneManager& m = screen();
        std::vector<engine::Rect> tray;
        for (engine::View* v : m.BoardViews().AvailablePinList) tray.push_back(v->rect().screenRect());
        expectInsideAndApart(tray, rectOf("PinTray"), "available pin");

        std::vector<engine::Rect> solution;
        for (engine::View* v : m.BoardViews().SolutionPinList) solution.push_back(v->rect().screenRect());
        expectInsideAndApart(solution, rectOf("SolutionArea"), "solution pin");

        const engine::Rect list = m.ScrollAreaContent->rect().screenRect();
        std::vector<engine::Rect> rows;
        for (std::size_t r = 0; r < m.BoardViews().RoundList.size(); ++r) {
            MatchRoundControl& rowControl = row(r);
            const engine::Rect plate = rowControl.RoundBkg->rect().screenRect();
            rows.push_back(plate);
            EXPECT_TRUE(inside(plate, list)) << "row " << r << " is wider than the list";
            std::vector<engine::Rect> holes;
            for (engine::View* v : rowControl.GuessPinList) holes.push_back(v->rect().screenRect());
            expectInsideAndApart(holes, rowControl.PinArea->rect().screenRect(), "row " + std::to_string(r) + " hole");
            std::vector<engine::Rect> hints;
            for (engine::View* v : rowControl.HintPinList) hints.push_back(v->rect().screenRect());
            expectInsideAndApart(hints, plate, "row " + std::to_string(r) + " hint");
            for (const engine::Rect& h : hints)
                for (const engine::Rect& hole : holes) EXPECT_FALSE(overlap(h, hole)) << "row " << r;
            // One scale for holes and hints: their sizes keep the ratio of the reference screen,
            // where the hint area is 0.21 of the 1080-unit width (a hint A / (⌊(n − 1) / 2⌋ + 2)).
            const int n = static_cast<int>(holes.size());
            const float hintUnits = 1080.0f * 0.21f / static_cast<float>((n - 1) / 2 + 2);
            const float expected = hintUnits / m.BoardViews().PinSize;
            for (const engine::Rect& h : hints)
                EXPECT_NEAR(h.w / holes[0].w, expected, 0.02f) << "row " << r << ": hints of another scale";
        }
        for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(overlap(rows[i], rows[i - 1])) << "rows " << i;

        // The open round (the top row) is in the visible part of the list: under the clock and
        // solution band, above the bottom panel.
        const engine::Rect open = openRow().RoundBkg->rect().screenRect();
        const engine::Rect header = rectOf("MatchHeader");
        const engine::Rect bottom = rectOf("BottomPanel");
        EXPECT_GE(open.y, header.y + header.h - 0.5f) << "the open round hides under the header";
        EXPECT_LE(open.y + open.h, bottom.y + 0.5f) << "the open round is below the list's visible part";
        EXPECT_TRUE(inside(rectOf("FinishBtn"), bottom));
    }
};

TEST_P(MatchWindowShapes, EverythingStaysInsideItsAreaAndApart) {
    // INSANE: the most colours and the longest code; two finished rounds and a half placed one.
    openBoardAndSettle(D::INSANE, 3);
    if (messages().HasVisibleDialog()) messages().CloseDialog();
    frame();
    // Guesses of distinct colours of the palette (never the code), so the level's limit of two
    // pins of a colour never refuses one.
    const auto& palette = screen().BoardViews().AvailablePinList;
    const std::size_t holes = code().size();
    auto distinct = [&](std::size_t from, std::size_t count) {
        std::vector<const PegoraGuessColorType*> g;
        for (std::size_t i = 0; i < count; ++i)
            g.push_back(&palette[(from + i) % palette.size()]->getComponent<AvailablePinControl>()->GetPinColor());
        return g;
    };
    for (std::size_t r = 0, from = 0; r < 2; ++from) {
        auto guess = distinct(from, holes);
        if (guess == code()) continue;
        placeGuess(guess);
        pressFinish();
        runFor(1.2);
        ++r;
    }
    ASSERT_EQ(match().rounds.size(), 3u);
    placeGuess(distinct(3, 2));
    turnToTheCheckedShape();
    expectBoardInsideAndApart();

    // A refused finish shows its toast: clear of the tray and the finish button.
    pressFinish();
    runFor(0.6);
    ASSERT_TRUE(messages().Toast->activeInHierarchy());
    const engine::Rect toast = messages().Toast->rect().screenRect();
    EXPECT_FALSE(overlap(toast, rectOf("PinTray")));
    EXPECT_FALSE(overlap(toast, rectOf("FinishBtn")));
    EXPECT_TRUE(inside(toast, rectOf("MatchCanvas")));
    shot("match");
}

TEST_P(MatchWindowShapes, AWonBoardsEndPanelFitsAndItsButtonRowSharesOneTextSize) {
    openBoardAndSettle(D::EASY, 5);
    placeGuess(rotatedCode());
    pressFinish();
    runFor(1.2);
    turnToTheCheckedShape();
    // Rows made after the resize take the same sizes as those made before it.
    placeGuess(code());
    pressFinish();
    runFor(3.6);
    expectBoardInsideAndApart();
    MatchSceneManager& m = screen();
    ASSERT_TRUE(m.EndGamePanel->activeSelf());
    const engine::Rect card = rectOf("EndCard");
    for (const char* name : {"EndTitleLbl", "EndLevelLbl", "StatsPlate", "NextBoardBtn", "ReviewBtn", "HomeBtn"})
        EXPECT_TRUE(inside(rectOf(name), card)) << name;
    EXPECT_FALSE(overlap(rectOf("ReviewBtn"), rectOf("HomeBtn")));
    EXPECT_TRUE(inside(card, rectOf("MatchCanvas")));
    EXPECT_EQ(m.ReviewBtnTxt->text(), "Revisar la Solución");
    EXPECT_FLOAT_EQ(m.ReviewBtnTxt->resolvedFontSize(), m.HomeBtnTxt->resolvedFontSize());
    EXPECT_FLOAT_EQ(m.EndTimeLbl->resolvedFontSize(), m.EndRoundLbl->resolvedFontSize());
    shot("match_end");
}

INSTANTIATE_TEST_SUITE_P(Shapes, MatchWindowShapes,
                         ::testing::Values(Shape{540, 960, 540, 960}, Shape{1080, 1920, 1080, 1920},
                                           Shape{1280, 720, 1280, 720}, Shape{1280, 720, 720, 1280},
                                           Shape{400, 1200, 400, 1200}, Shape{1920, 600, 1920, 600}),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace match_screen_test
