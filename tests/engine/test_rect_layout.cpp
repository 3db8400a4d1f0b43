// Screen rectangles from anchors, pivots and scales; canvas scaling; layout groups after a frame.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "engine/Canvas.h"
#include "engine/LayoutGroup.h"
#include "engine/View.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Expected values are in screen pixels with y measured down from the top edge. The tolerance of
// 0.01 absorbs float rounding.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, w, 0.01f);
    EXPECT_NEAR(r.h, h, 0.01f);
}

// The inputs use a y axis that points up, with anchor (0, 0) at the bottom left of the parent,
// while expected counts y down from the top of the screen.
struct RectCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta, scale;
    Rect expected;
};

class RectTest : public EngineTest {};

TEST_F(RectTest, AnchorsPivotsAndScaleGiveExactScreenRectangles) {
    // The canvas is 1080 by 1920 here. For the bottom-right case the anchor is at (1080, 1920),
    // and position (-10, 10) moves the pivot to (1070, 1910). As the pivot is the rectangle's own
    // bottom-right corner, left is 1070 - 100 = 970 and top is 1910 - 50 = 1860. In the stretched
    // case the width is the anchor span plus sizeDelta, 1080 - 40 = 1040, and the centred pivot
    // leaves 20 on both sides.
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1}, {490, 935, 100, 50}},
        {"top-left corner, y up", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {1, 1}, {10, 20, 100, 50}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {1, 1}, {970, 1860, 100, 50}},
        {"stretched top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 200}, {1, 1}, {20, 0, 1040, 200}},
        {"scaled around the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {2, 2}, {440, 910, 200, 100}},
        {"scaled around a corner pivot", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {1.5f, 1.5f}, {0, 1845, 150, 75}},
    };
    View& canvas = makeCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        View& v = View::create(c.what, &canvas);
        v.rect().setAnchors(c.anchorMin, c.anchorMax);
        v.rect().setPivot(c.pivot);
        v.rect().setAnchoredPosition(c.position);
        v.rect().setSizeDelta(c.sizeDelta);
        v.rect().setLocalScale(c.scale);
        // No frame runs in this test, so screenRect has to give the right answer straight after
        // the setters.
        expectRect(v.rect().screenRect(), c.expected.x, c.expected.y, c.expected.w, c.expected.h);
    }
}

TEST_F(RectTest, ChildrenFollowTheirParentAndStretchInsets) {
    View& canvas = makeCanvas();
    View& panel = View::create("Panel", &canvas);
    panel.rect().place({0, 1}, {0, 1}, {10, -20}, {100, 50});
    View& corner = View::create("Corner", &panel);
    // The arguments are anchor, pivot, position and size. The panel covers (10, 20) to (110, 70),
    // so the anchor is its bottom-right corner at (110, 70). The child's bottom-left pivot sits
    // there and the child extends right and up, which puts its top at 70 - 10 = 60.
    corner.rect().place({1, 0}, {0, 0}, {0, 0}, {10, 10});
    expectRect(corner.rect().screenRect(), 110, 60, 10, 10);

    panel.rect().setAnchoredPosition({110, -20});  // the cached child rectangle is recomputed
    expectRect(corner.rect().screenRect(), 210, 60, 10, 10);

    View& fill = View::create("Fill", &canvas);
    // The insets are left, bottom, right and top: width 1080 - 10 - 30 = 1040, height 1920 - 20 -
    // 40 = 1860, and the top edge at 40.
    fill.rect().stretch(10, 20, 30, 40);
    expectRect(fill.rect().screenRect(), 10, 40, 1040, 1860);
}

// Match 0 scales by width and match 1 by height, against a reference of 1080 by 1920. The canvas
// size is the window size divided by the scale: at 1080 by 2400 with match 1 the scale is 2400 /
// 1920 = 1.25, and the canvas is 1080 / 1.25 = 864 wide.
TEST_F(RectTest, CanvasScalesFromTheReferenceResolution) {
    struct ScaleCase {
        int w, h;
        float match;
        float scale;
        Vec2 canvasSize;
    };
    const ScaleCase cases[] = {
        {540, 960, 0, 0.5f, {1080, 1920}},
        {1080, 2400, 0, 1.0f, {1080, 2400}},
        {1080, 2400, 1, 1.25f, {864, 1920}},
    };
    View& canvas = makeCanvas();
    View& box = View::create("Box", &canvas);
    box.rect().place({0, 1}, {0, 1}, {10, -20}, {100, 50});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        window.fake.width = c.w;
        window.fake.height = c.h;
        canvas.getComponent<Canvas>()->setMatchWidthOrHeight(c.match);
        frame();  // the resize is noticed by the loop
        EXPECT_NEAR(canvas.getComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas.rect().size().x, c.canvasSize.x, 0.01f);
        EXPECT_NEAR(canvas.rect().size().y, c.canvasSize.y, 0.01f);
        // The box hangs from the top-left corner, so its offsets and size are simply multiplied by
        // the scale. At 1.25 it becomes 12.5, 25, 125 and 62.5.
        expectRect(box.rect().screenRect(), 10 * c.scale, 20 * c.scale, 100 * c.scale, 50 * c.scale);
    }
}

// Expand takes the smaller of the width and height ratios, so the canvas never gets smaller than
// the reference in these cases. For 300 by 1000 the ratios are about 0.278 and 0.521; 0.278 wins
// and the canvas becomes 1080 by 3600. For 1200 by 900 the height ratio 0.469 wins and the canvas
// is 2560 wide.
TEST_F(RectTest, ExpandKeepsTheWholeReferenceAreaOnOddScreens) {
    struct ExpandCase {
        int w, h;
        float scale;
        Vec2 canvasSize;
    };
    const ExpandCase cases[] = {
        {540, 960, 0.5f, {1080, 1920}},   // reference aspect
        {300, 1000, 300.0f / 1080, {1080, 1000 * 1080.0f / 300}},  // narrow: width decides
        {1200, 900, 900.0f / 1920, {1200 * 1920.0f / 900, 1920}},  // landscape: height decides
    };
    View& canvas = makeCanvas();
    canvas.getComponent<Canvas>()->setScreenMatchMode(CanvasScreenMatchMode::Expand);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        window.fake.width = c.w;
        window.fake.height = c.h;
        frame();
        EXPECT_NEAR(canvas.getComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas.rect().size().x, c.canvasSize.x, 0.5f);
        EXPECT_NEAR(canvas.rect().size().y, c.canvasSize.y, 0.5f);
    }
}

TEST_F(RectTest, SetPositionPlacesThePivotOnAScreenPointUnderScaledParents) {
    // The size is set before makeCanvas because no frame runs in this test to notice a later
    // resize.
    window.fake.width = 540;
    window.fake.height = 960;
    View& canvas = makeCanvas();
    View& panel = View::create("Panel", &canvas);
    panel.rect().place({0.2f, 0.7f}, {0.3f, 0.5f}, {15, 25}, {400, 300});
    // The unequal scale makes one panel unit 0.75 pixels wide and 0.25 pixels high, so mixing up
    // the axes or skipping a parent's scale would show in the results.
    panel.rect().setLocalScale({1.5f, 0.5f});
    View& pin = View::create("Pin", &panel);
    pin.rect().place({1, 1}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    pin.rect().setPosition({300, 400});
    EXPECT_NEAR(pin.rect().position().x, 300, 0.01f);
    EXPECT_NEAR(pin.rect().position().y, 400, 0.01f);
    // translate works in the same screen pixels as position, with y pointing down: (300, 400)
    // becomes (250, 410) whatever the scale of the parents.
    pin.rect().translate({-50, 10});
    EXPECT_NEAR(pin.rect().position().x, 250, 0.01f);
    EXPECT_NEAR(pin.rect().position().y, 410, 0.01f);
    // Pixels per unit: canvas 0.5 × panel scale.
    EXPECT_NEAR(pin.rect().screenRect().w, 40 * 0.5f * 1.5f, 0.01f);
    EXPECT_NEAR(pin.rect().screenRect().h, 40 * 0.5f * 0.5f, 0.01f);
}

// The area sits at the top-left corner of an unscaled canvas, so positions inside it are also
// screen positions.
class LayoutTest : public EngineTest {
protected:
    View* area = nullptr;
    void SetUp() override {
        View& canvas = makeCanvas();
        area = &View::create("Area", &canvas);
        area->rect().place({0, 1}, {0, 1}, {0, 0}, {1000, 1400});
        area->rect().setPivot({0, 1});
        area->rect().setAnchoredPosition({0, 0});
    }
    // Children are appended in call order, and that is the order in which the groups place them.
    View& child(const char* name, Vec2 size) {
        View& c = View::create(name, area);
        c.rect().setSizeDelta(size);
        return c;
    }
};

TEST_F(LayoutTest, VerticalGroupStacksActiveChildrenWithPaddingSpacingAndAlignment) {
    auto& group = area->addComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. A therefore starts at (10, 30), and the width left
    // for rows is 1000 - 10 - 20 = 970.
    group.setPadding({10, 20, 30, 40});
    group.setSpacing(5);
    View& a = child("A", {100, 50});
    // The height of 999 on this child and on the ignored one would push B far down if either were
    // counted. With both skipped, B starts at 30 + 50 + 5 = 85.
    View& hidden = child("Hidden", {100, 999});
    hidden.setActive(false);
    View& ignored = child("Ignored", {100, 999});
    ignored.addComponent<LayoutElement>().setIgnoreLayout(true);
    View& b = child("B", {200, 60});
    frame();
    expectRect(a.rect().screenRect(), 10, 30, 100, 50);
    expectRect(b.rect().screenRect(), 10, 85, 200, 60);

    group.setChildAlignment(Alignment::UpperCenter);
    b.rect().setHeight(80);  // a row resized by code keeps its height in the stack
    frame();
    // Rows are centred one by one within the 970 wide inner area: A starts at 445 and B at 395.
    expectRect(a.rect().screenRect(), 10 + (970 - 100) * 0.5f, 30, 100, 50);
    expectRect(b.rect().screenRect(), 10 + (970 - 200) * 0.5f, 85, 200, 80);

    // The flags are width first, then height. B is widened to the full 970 while its height stays
    // 80.
    group.setChildControl(true, false);
    group.setChildForceExpand(true, false);
    frame();
    expectRect(b.rect().screenRect(), 10, 85, 970, 80);
}

TEST_F(LayoutTest, HorizontalGroupCentresItsRow) {
    auto& group = area->addComponent<HorizontalLayoutGroup>();
    group.setSpacing(10);
    group.setChildAlignment(Alignment::MiddleCenter);
    View& a = child("A", {100, 100});
    View& b = child("B", {150, 50});
    frame();
    // The row is 100 + 10 + 150 = 260 wide, so it starts at 370. Vertically the children are
    // centred separately: (1400 - 100) / 2 = 650 and (1400 - 50) / 2 = 675.
    float start = (1000 - 260) * 0.5f;
    expectRect(a.rect().screenRect(), start, 650, 100, 100);
    expectRect(b.rect().screenRect(), start + 110, 675, 150, 50);
}

TEST_F(LayoutTest, GridFillsRowsOfEqualCells) {
    // A tile area of 1000 × 1400 with padding 60/30, cells of 250 and spacing (60, 42): 3 columns.
    auto& grid = area->addComponent<GridLayoutGroup>();
    grid.setPadding({60, 60, 30, 30});
    grid.setCellSize({250, 250});
    grid.setSpacing({60, 42});
    std::vector<View*> tiles;
    // The size of 10 by 10 is replaced by the cell size, as the expected rectangles show.
    for (int i = 0; i < 12; ++i) tiles.push_back(&child("Tile", {10, 10}));
    frame();
    // Between the paddings 880 pixels remain. Three cells with two gaps take 870 and a fourth
    // would need 1180. Columns start at 60, 370 and 680, and rows are 250 + 42 = 292 apart.
    EXPECT_EQ(grid.columnCount(), 3);
    expectRect(tiles[0]->rect().screenRect(), 60, 30, 250, 250);
    expectRect(tiles[2]->rect().screenRect(), 680, 30, 250, 250);
    expectRect(tiles[3]->rect().screenRect(), 60, 322, 250, 250);
    expectRect(tiles[11]->rect().screenRect(), 680, 30 + 3 * 292, 250, 250);

    // Destroying and re-adding tiles relays the grid at the end of the frame.
    for (View* t : tiles) t->destroy();
    // This frame completes the destruction before the new tile is added, so the tile gets the
    // first cell and not the thirteenth.
    frame();
    View& only = child("Tile", {10, 10});
    frame();
    expectRect(only.rect().screenRect(), 60, 30, 250, 250);
}

TEST_F(LayoutTest, ContentSizeFitterGrowsScrollContentWithItsRows) {
    // Starting at a height of 10 means that the heights checked below can only come from the
    // fitter.
    area->rect().setSizeDelta({1000, 10});
    auto& group = area->addComponent<VerticalLayoutGroup>();
    group.setPadding({0, 0, 300, 0});
    group.setSpacing(10);
    area->addComponent<ContentSizeFitter>().setFit(ContentSizeFitter::FitMode::Unconstrained,
                                                   ContentSizeFitter::FitMode::PreferredSize);
    View& row = child("Row", {1000, 180});
    frame();
    // Top padding 300 plus one row of 180 gives 480. The second row adds 180 and the spacing of
    // 10, which makes 670, and pushes the old row to 300 + 180 + 10 = 490.
    EXPECT_NEAR(area->rect().size().y, 480, 0.01f);
    child("Row", {1000, 180}).setAsFirstSibling();
    frame();
    EXPECT_NEAR(area->rect().size().y, 670, 0.01f);
    expectRect(row.rect().screenRect(), 0, 490, 1000, 180);  // pushed down by the new first row
}

}  // namespace
