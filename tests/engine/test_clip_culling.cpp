// Views wholly outside a mask's clip: the draw pass and raycasts skip them, and whatever moves,
// changes or shows in them is drawn and hit again as soon as it can be seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeBackend.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/View.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A 1080 x 400 viewport (masked) at the top of the screen over a list of 100 rows of 100 px, each
// row an image with a pin image inside it.
class ClipCulling : public EngineTest {
protected:
    View* content = nullptr;
    std::vector<View*> rows;
    std::vector<View*> pins;

    void SetUp() override {
        View& canvas = makeCanvas();
        View& viewport = View::create("Viewport", &canvas);
        viewport.rect().place({0, 1}, {0, 1}, {0, 0}, {1080, 400});
        viewport.addComponent<RectMask>();
        content = &View::create("Content", &viewport);
        content->rect().place({0, 1}, {0, 1}, {0, 0}, {1080, 10000});
        for (int i = 0; i < 100; ++i) {
            View& row = View::create("Row" + std::to_string(i), content);
            row.rect().place({0, 1}, {0, 1}, {0, -100.0f * i}, {1080, 100});
            row.addComponent<Image>();
            View& pin = View::create("Pin" + std::to_string(i), &row);
            pin.rect().place({0, 1}, {0, 1}, {20, -20}, {60, 60});
            pin.addComponent<Image>().setColor({1, 0, 0, 1});
            rows.push_back(&row);
            pins.push_back(&pin);
        }
        frame();
    }
    // Redraws everything (as an expose does) and returns the drawing calls that reached the
    // renderer, rows and pins alike.
    std::vector<enginetest::FakeRenderer::Draw> redraw() {
        engine.requestRedraw();
        frame();
        return window.fake.draws;
    }
    static bool drawnAt(const std::vector<enginetest::FakeRenderer::Draw>& draws, float x, float y) {
        for (const auto& d : draws)
            if (d.rect.x == x && d.rect.y == y) return true;
        return false;
    }
    View* hitAt(Vec2 p) {
        std::vector<RaycastHit> hits;
        engine.eventSystem().raycastAll(p, hits);
        return hits.empty() ? nullptr : hits.front().view;
    }
};

TEST_F(ClipCulling, RowsOutsideTheViewportAreNotDrawnAndScrolledInRowsAre) {
    const auto skippedBefore = engine.skippedDrawViews();
    const auto draws = redraw();
    // Four rows show (0-3): their images and pins, nothing of the 96 rows below.
    EXPECT_LE(draws.size(), 12u) << "rows outside the clip were drawn";
    EXPECT_GE(engine.skippedDrawViews() - skippedBefore, 90u);
    EXPECT_TRUE(drawnAt(draws, 20, 220));  // row 2's pin

    // Scrolled by ten rows: rows 10-13 show, in their new places. The frame of the scroll walks
    // every row once (each moved); the frames after it skip the hidden ones again.
    content->rect().setAnchoredPosition({0, 1000});
    const auto scrolled = redraw();
    EXPECT_TRUE(drawnAt(scrolled, 20, 20)) << "row 10's pin, now at the top";
    EXPECT_TRUE(drawnAt(scrolled, 20, 320)) << "row 13's pin";
    const auto after = redraw();
    EXPECT_TRUE(drawnAt(after, 20, 20));
    EXPECT_LE(after.size(), 12u);
}

TEST_F(ClipCulling, WhatChangesInAHiddenRowShowsOnceItReachesTheClip) {
    redraw();
    // A pin of row 50 (at y = 5020, far below) is moved up into the viewport while its row stays
    // hidden: it is drawn where it went.
    pins[50]->rect().setAnchoredPosition({500, 5000 - 150});
    auto draws = redraw();
    EXPECT_TRUE(drawnAt(draws, 500, 150)) << "the moved pin of a hidden row";

    // A row shown again after being hidden, and a pin added to a hidden row and placed in view.
    rows[1]->setActive(false);
    redraw();
    rows[1]->setActive(true);
    EXPECT_TRUE(drawnAt(redraw(), 20, 120));
    View& added = View::create("Added", rows[70]);
    added.rect().place({0, 1}, {0, 1}, {700, 7000 - 50}, {40, 40});
    added.addComponent<Image>();
    EXPECT_TRUE(drawnAt(redraw(), 700, 50));

    // A label of a hidden row whose text changes keeps being skipped (it still draws outside).
    auto& label = View::create("Label", rows[80]).addComponent<Label>();
    label.view().rect().place({0, 1}, {0, 1}, {0, 0}, {400, 60});
    redraw();
    const auto skipped = engine.skippedDrawViews();
    label.setText("changed");
    redraw();
    EXPECT_GT(engine.skippedDrawViews(), skipped);
}

TEST_F(ClipCulling, RaycastsFindVisibleTargetsAndInvisibleOnesThatStillCatchTouches) {
    redraw();
    EXPECT_EQ(hitAt({50, 250}), pins[2]);
    EXPECT_EQ(hitAt({500, 250}), rows[2]);
    EXPECT_EQ(hitAt({500, 900}), nullptr) << "under the viewport: rows there are clipped away";

    // A transparent touch catcher still takes touches, also after a draw pass gathered the reach.
    View& catcher = View::create("Catcher", rows[3]);
    catcher.rect().place({0, 1}, {0, 1}, {900, -10}, {80, 80});
    catcher.addComponent<Image>().setColor({1, 1, 1, 0});
    redraw();
    EXPECT_EQ(hitAt({940, 350}), &catcher);

    // So does a row under a fully transparent group, which the draw pass does not walk.
    auto& group = rows[1]->addComponent<CanvasGroup>();
    group.setAlpha(0);
    redraw();
    EXPECT_EQ(hitAt({50, 150}), pins[1]);

    // A target turned off and on again follows at once.
    pins[2]->getComponent<Image>()->setRaycastTarget(false);
    EXPECT_EQ(hitAt({50, 250}), rows[2]);
    redraw();
    pins[2]->getComponent<Image>()->setRaycastTarget(true);
    EXPECT_EQ(hitAt({50, 250}), pins[2]);
}

}  // namespace
