// What the per-frame shortcuts must keep true: component lookups by role (also on copies and after
// removals) and the reused update list (changes made between and during frames are honoured).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeBackend.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayoutGroup.h"
#include "engine/ScrollRect.h"
#include "engine/View.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A graphic of the game's own kind: found as a Graphic, but it is no Image.
class Swatch : public Graphic {
public:
    int draws = 0;
    void draw(DrawContext&) override { ++draws; }
};

// A plain component that also takes presses, outside the engine's own selectables.
class PressPad : public Component, public PointerHandler {
public:
    int downs = 0;
    void onPointerDown(const PointerEvent&) override { ++downs; }
};

// What each lookup on one view should give: the component expected (nullptr: none).
struct Lookups {
    Component* graphic;
    Component* image;
    Component* swatch;
    Component* selectable;
    Component* pointer;
    Component* drag;
    Component* layout;
    Component* canvas;
};

Lookups lookupsOf(const View& v) {
    auto asComponent = [](auto* p) -> Component* { return p ? dynamic_cast<Component*>(p) : nullptr; };
    return {v.getComponent<Graphic>(),       v.getComponent<Image>(),
            v.getComponent<Swatch>(),        v.getComponent<Selectable>(),
            asComponent(v.getComponent<PointerHandler>()), asComponent(v.getComponent<DragHandler>()),
            v.getComponent<LayoutGroup>(),   v.getComponent<Canvas>()};
}

void expectLookups(const View& v, const Lookups& want, const std::string& what) {
    Lookups got = lookupsOf(v);
    EXPECT_EQ(got.graphic, want.graphic) << what << ": Graphic";
    EXPECT_EQ(got.image, want.image) << what << ": Image";
    EXPECT_EQ(got.swatch, want.swatch) << what << ": Swatch";
    EXPECT_EQ(got.selectable, want.selectable) << what << ": Selectable";
    EXPECT_EQ(got.pointer, want.pointer) << what << ": PointerHandler";
    EXPECT_EQ(got.drag, want.drag) << what << ": DragHandler";
    EXPECT_EQ(got.layout, want.layout) << what << ": LayoutGroup";
    EXPECT_EQ(got.canvas, want.canvas) << what << ": Canvas";
}

class RoleLookupTest : public EngineTest {};

TEST_F(RoleLookupTest, LookupsFindBaseClassesInterfacesAndSubclassesOnViewsAndTheirCopies) {
    View& canvas = makeCanvas();
    struct Case {
        std::string name;
        std::function<Lookups(View&)> build;  // adds components, returns the expected lookups
    };
    const std::vector<Case> cases = {
        {"image and button",
         [](View& v) {
             auto& img = v.addComponent<Image>();
             auto& btn = v.addComponent<Button>();
             return Lookups{&img, &img, nullptr, &btn, &btn, nullptr, nullptr, nullptr};
         }},
        {"own graphic after a label",
         [](View& v) {
             auto& label = v.addComponent<Label>();
             auto& swatch = v.addComponent<Swatch>();
             // The first Graphic is the label; the swatch is found under its own type only.
             return Lookups{&label, nullptr, &swatch, nullptr, nullptr, nullptr, nullptr, nullptr};
         }},
        {"scroll area",
         [](View& v) {
             auto& scroll = v.addComponent<ScrollRect>();
             auto& group = v.addComponent<VerticalLayoutGroup>();
             return Lookups{nullptr, nullptr, nullptr, nullptr, nullptr, &scroll, &group, nullptr};
         }},
        {"press pad",
         [](View& v) {
             auto& pad = v.addComponent<PressPad>();
             return Lookups{nullptr, nullptr, nullptr, nullptr, &pad, nullptr, nullptr, nullptr};
         }},
        {"nested canvas",
         [](View& v) {
             auto& c = v.addComponent<Canvas>();
             return Lookups{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &c};
         }},
    };
    for (const Case& c : cases) {
        View& v = View::create(c.name, &canvas);
        Lookups want = c.build(v);
        expectLookups(v, want, c.name);

        // The copy answers the same lookups with its own components, in the same places.
        View& copy = instantiate(v, &canvas);
        Lookups copied = lookupsOf(copy);
        auto same = [&](Component* original, Component* inCopy) {
            if (!original) return inCopy == nullptr;
            for (std::size_t i = 0; i < v.componentCount(); ++i)
                if (v.component(i) == original) return copy.component(i) == inCopy;
            return false;
        };
        EXPECT_TRUE(same(want.graphic, copied.graphic)) << c.name;
        EXPECT_TRUE(same(want.image, copied.image)) << c.name;
        EXPECT_TRUE(same(want.swatch, copied.swatch)) << c.name;
        EXPECT_TRUE(same(want.selectable, copied.selectable)) << c.name;
        EXPECT_TRUE(same(want.pointer, copied.pointer)) << c.name;
        EXPECT_TRUE(same(want.drag, copied.drag)) << c.name;
        EXPECT_TRUE(same(want.layout, copied.layout)) << c.name;
        EXPECT_TRUE(same(want.canvas, copied.canvas)) << c.name;
    }
}

TEST_F(RoleLookupTest, ARemovedComponentIsNoLongerFoundDrawnHitOrPressed) {
    View& canvas = makeCanvas();
    View& v = View::create("Pad", &canvas);
    v.rect().place({0, 1}, {0, 1}, {0, 0}, {200, 200});  // top-left corner, 200 × 200 pixels
    auto& label = v.addComponent<Label>();
    label.setText("x");
    auto& swatch = v.addComponent<Swatch>();
    auto& pad = v.addComponent<PressPad>();
    frame();
    ASSERT_EQ(v.getComponent<Graphic>(), &label);
    const int drawsBefore = swatch.draws;
    EXPECT_GT(drawsBefore, 0);

    label.destroy();
    pad.destroy();
    frame();
    EXPECT_EQ(v.getComponent<Label>(), nullptr);
    EXPECT_EQ(v.getComponent<Graphic>(), &swatch);  // the other graphic keeps the role
    EXPECT_EQ(v.getComponent<PointerHandler>(), nullptr);

    std::vector<RaycastHit> hits;
    engine.eventSystem().raycastAll({50, 50}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic, &swatch);
    EXPECT_EQ(hits[0].canvas, canvas.getComponent<Canvas>());

    swatch.destroy();
    frame();
    EXPECT_EQ(v.getComponent<Graphic>(), nullptr);
    engine.eventSystem().raycastAll({50, 50}, hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(window.fake.drawnTexts().empty());
}

// ---- the reused update list ----

std::vector<std::string> updates;

// Records its label on every update and runs an optional action during it.
class Step : public Component {
public:
    explicit Step(std::string label) : label_(std::move(label)) {}
    std::function<void()> during;

protected:
    void update() override {
        updates.push_back(label_);
        if (during) during();
    }

private:
    std::string label_;
};

class UpdateListTest : public EngineTest {
protected:
    void SetUp() override { updates.clear(); }
    // Runs a frame and returns the labels updated in it, in order.
    std::vector<std::string> updatedIn() {
        updates.clear();
        frame();
        return updates;
    }
};

using Labels = std::vector<std::string>;

TEST_F(UpdateListTest, ChangesMadeDuringAnUpdateApplyToTheRestOfThatFrame) {
    // A updates first and changes B (a later sibling) or B's view; B must see the change at once.
    struct Case {
        std::string name;
        std::function<void(View& bView, Step& b)> change;
        Labels thisFrame, nextFrame;
    };
    const std::vector<Case> cases = {
        {"hide B", [](View& bv, Step&) { bv.setActive(false); }, {"A"}, {"A"}},
        {"disable B", [](View&, Step& b) { b.setEnabled(false); }, {"A"}, {"A"}},
        {"destroy B", [](View&, Step& b) { b.destroy(); }, {"A"}, {"A"}},
        {"move B first", [](View& bv, Step&) { bv.setAsFirstSibling(); }, {"A", "B"}, {"B", "A"}},
    };
    for (const Case& c : cases) {
        View& canvas = makeCanvas(c.name);
        View& av = View::create("A", &canvas);
        View& bv = View::create("B", &canvas);
        auto& a = av.addComponent<Step>("A");
        auto& b = bv.addComponent<Step>("B");
        frame();  // start
        ASSERT_EQ(updatedIn(), (Labels{"A", "B"})) << c.name;
        bool once = true;
        a.during = [&] {
            if (once) c.change(bv, b);
            once = false;
        };
        EXPECT_EQ(updatedIn(), c.thisFrame) << c.name;
        EXPECT_EQ(updatedIn(), c.nextFrame) << c.name;
        canvas.destroy();
        frame();
    }
}

TEST_F(UpdateListTest, ChangesBetweenFramesShowInTheNextFramesUpdates) {
    View& canvas = makeCanvas();
    View& av = View::create("A", &canvas);
    View& bv = View::create("B", &canvas);
    av.addComponent<Step>("A");
    auto& b = bv.addComponent<Step>("B");
    frame();
    ASSERT_EQ(updatedIn(), (Labels{"A", "B"}));
    EXPECT_EQ(updatedIn(), (Labels{"A", "B"}));  // an unchanged tree repeats itself

    b.setEnabled(false);
    EXPECT_EQ(updatedIn(), (Labels{"A"}));
    b.setEnabled(true);
    EXPECT_EQ(updatedIn(), (Labels{"A", "B"}));

    View& cv = View::create("C", &av);  // a child of A: updated right after A, once started
    cv.addComponent<Step>("C");
    EXPECT_EQ(updatedIn(), (Labels{"A", "C", "B"}));

    cv.setParent(&bv);
    EXPECT_EQ(updatedIn(), (Labels{"A", "B", "C"}));

    av.setActive(false);
    EXPECT_EQ(updatedIn(), (Labels{"B", "C"}));
    av.setActive(true);
    bv.setAsFirstSibling();
    EXPECT_EQ(updatedIn(), (Labels{"B", "C", "A"}));

    View& survivor = View::create("Hub");
    survivor.addComponent<Step>("Hub");
    dontDestroyOnLoad(survivor);
    EXPECT_EQ(updatedIn(), (Labels{"B", "C", "A", "Hub"}));  // surviving roots come last

    bv.destroy();
    frame();  // B and C still update in the frame of the destroy
    EXPECT_EQ(updatedIn(), (Labels{"A", "Hub"}));
}

}  // namespace
