// Screen switching with survivors, the frame clock (clamped delta, sleeping loop) and redraws.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Introspection.h"
#include "engine/Label.h"
#include "engine/Button.h"
#include "engine/View.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A hub-like component: the first one survives screen changes, later ones remove themselves.
class Hub : public Component {
public:
    // Shared by the whole test program and not owning. onDestroy clears it, and the fixture resets
    // it before and after a test so that no stale pointer reaches the next one.
    static Hub* instance;
    int updates = 0;

protected:
    void awake() override {
        // A later hub destroys its own view and returns before it touches instance or marks itself
        // as a survivor, so the first hub stays registered.
        if (instance && instance != this) {
            view().destroy();
            return;
        }
        instance = this;
        dontDestroyOnLoad(view());
    }
    void update() override { ++updates; }
    void onDestroy() override {
        // The check matters when a duplicate is destroyed: without it, the duplicate would clear
        // the pointer to the surviving hub.
        if (instance == this) instance = nullptr;
    }
};
Hub* Hub::instance = nullptr;

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        Hub::instance = nullptr;
        // Returns a builder for one screen. title is captured as a pointer, which is fine for the
        // string literals passed below. Both screens build a Hub, so the second load creates the
        // duplicate that awake has to remove.
        auto build = [](const char* title) {
            return [title] {
                View& hubView = View::create("Hub");
                hubView.addComponent<Hub>();
                View& canvas = View::create("Canvas");
                View::create(title, &canvas);
            };
        };
        engine.scenes().registerScene("MenuScene", build("MenuTitle"));
        engine.scenes().registerScene("MatchScene", build("MatchTitle"));
    }
    void TearDown() override { Hub::instance = nullptr; }
};

TEST_F(SceneTest, LoadingReplacesTheScreenAtTheEndOfTheFrameAndKeepsSurvivors) {
    loadScene("MenuScene");
    EXPECT_EQ(activeSceneName(), "");  // not before the end of the frame
    frame();
    EXPECT_EQ(activeSceneName(), "MenuScene");
    Hub* hub = Hub::instance;
    ASSERT_NE(hub, nullptr);
    // Held as a Ref because the test asks whether the view still exists after the switch; a raw
    // pointer could not answer that.
    Ref<View> menuTitle(findActiveView("MenuTitle"));
    ASSERT_TRUE(menuTitle);

    loadScene("MatchScene");
    EXPECT_TRUE(menuTitle);  // the old screen lives until the frame ends
    frame();
    EXPECT_EQ(activeSceneName(), "MatchScene");
    EXPECT_FALSE(menuTitle);
    EXPECT_NE(findActiveView("MatchTitle"), nullptr);
    EXPECT_EQ(Hub::instance, hub);  // the second hub removed itself
    frame();
    // Only the first hub called dontDestroyOnLoad, so there is one persistent root even though
    // both screens created a hub.
    EXPECT_EQ(engine.scenes().persistentRoots().size(), 1u);
    EXPECT_TRUE(hub->view().survivesSceneChange());
    int before = hub->updates;
    frame();
    EXPECT_EQ(hub->updates, before + 1);
}

// A name that was not registered must leave both the active name and the existing views as they
// were, instead of tearing down the screen first.
TEST_F(SceneTest, UnknownScreenNamesChangeNothing) {
    loadScene("MenuScene");
    frame();
    loadScene("NoSuchScene");
    frame();
    EXPECT_EQ(activeSceneName(), "MenuScene");
    EXPECT_NE(findActiveView("MenuTitle"), nullptr);
}

TEST_F(SceneTest, DelayedCallsOfAScreenDieWithIt) {
    loadScene("MenuScene");
    frame();
    int calls = 0;
    View* title = findActiveView("MenuTitle");
    // An empty component is enough, since the delayed call belongs to the component it was started
    // on.
    struct Timer : Component {};
    title->addComponent<Timer>().invoke([&calls] { ++calls; }, 0.5f);
    // The two calls add different amounts, so the sum tells which ran: 10 means only the
    // survivor's, 1 only the title's, and 11 both.
    Hub::instance->invoke([&calls] { calls += 10; }, 0.5f);  // the survivor's call still runs
    loadScene("MatchScene");
    // The screen is replaced at the end of this frame, well before the 0.5 s are over. The steps
    // add up to 0.7 s, and each is below the delta limit of a third of a second, so game time does
    // pass 0.5 s.
    frame(0.1);
    frame(0.3);
    frame(0.3);
    EXPECT_EQ(calls, 10);
}

class LoopTest : public EngineTest {};

TEST_F(LoopTest, GameTimeIsFixedWithinAFrameAndAStallCountsAsOneShortFrame) {
    frame();
    // The first frame has no earlier frame to measure from, so its delta is 0.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    frame(0.25);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::time(), 0.25f);
    float realBefore = Time::realtimeSinceStartup();
    frame(2.5);  // a stall: one frame, clamped
    // The stall is not split into several steps: it counts as the third frame, adding a third of a
    // second to game time while real time moves on by the full 2.5 s.
    EXPECT_EQ(Time::frameCount(), 3u);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(Time::time(), 0.25f + 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup() - realBefore, 2.5f, 1e-4f);  // real time is not clamped
}

TEST_F(LoopTest, RunSleepsUntilTheNextFrameAndStopsOnQuit) {
    Time::setTargetFrameRate(24);
    // Ends the loop from inside: the fifth update queues a quit event, without which run() would
    // not return here.
    struct Quitter : Component {
        int frames = 0;
        void update() override {
            if (++frames == 5) window->queued.push_back(platform::QuitEvent{});
        }
        // Must be assigned before the fifth update, which dereferences it; the test does so right
        // after adding the component.
        enginetest::FakeWindow* window = nullptr;
    };
    View& v = View::create("Loop");
    v.addComponent<Quitter>().window = &window;
    engine.run();
    EXPECT_TRUE(engine.quitRequested());
    ASSERT_GE(window.clockImpl.sleeps.size(), 5u);
    for (double s : window.clockImpl.sleeps) EXPECT_NEAR(s, 1.0 / 24.0, 1e-9);  // frames take no virtual time
}

// Once the first frame has drawn, a frame draws again only for a reason. Three are tried here: a
// changed colour, an expose event from the window and a moved rectangle, and each costs exactly
// one redraw.
TEST_F(LoopTest, IdleFramesDoNotRedraw) {
    View& canvas = makeCanvas();
    View& panel = View::create("Panel", &canvas);
    auto& image = panel.addComponent<Image>();
    frame();
    int drawn = window.fake.frames;
    frame();
    frame();
    EXPECT_EQ(window.fake.frames, drawn);
    image.setColor({1, 0, 0, 1});
    frame();
    EXPECT_EQ(window.fake.frames, drawn + 1);
    window.queued.push_back(platform::ExposeEvent{});
    frame();
    EXPECT_EQ(window.fake.frames, drawn + 2);
    panel.rect().setAnchoredPosition({5, 5});
    frame();
    EXPECT_EQ(window.fake.frames, drawn + 3);
}

TEST_F(LoopTest, NestedMasksClipToTheIntersectionAndRestoreAfterwards) {
    View& canvas = makeCanvas();
    // Takes a rectangle measured from the parent's top-left corner with y down, hence the negated
    // y. The return type is written out because a plain lambda would deduce View by value and not
    // return a reference.
    auto area = [](const char* name, View& parent, Rect r) -> View& {
        View& v = View::create(name, &parent);
        v.rect().place({0, 1}, {0, 1}, {r.x, -r.y}, {r.w, r.h});
        v.rect().setPivot({0, 1});
        v.rect().setAnchoredPosition({r.x, -r.y});
        v.addComponent<Image>();
        return v;
    };
    View& outer = area("Outer", canvas, {0, 0, 500, 500});
    outer.addComponent<RectMask>();
    // In screen terms this covers 300 to 700 on both axes while the outer mask ends at 500, so the
    // clip for the content is the 200 by 200 square that starts at (300, 300).
    View& inner = area("Inner", outer, {300, 300, 400, 400});  // sticks out of the outer mask
    inner.addComponent<RectMask>();
    area("Content", inner, {0, 0, 50, 50});
    frame();
    const auto& clips = window.fake.clips;
    // Reset, outer, outer∩inner, back to outer, back to none, final reset.
    ASSERT_EQ(clips.size(), 6u);
    ASSERT_TRUE(clips[2].has_value());
    EXPECT_FLOAT_EQ(clips[2]->x, 300);
    EXPECT_FLOAT_EQ(clips[2]->y, 300);
    EXPECT_FLOAT_EQ(clips[2]->w, 200);
    EXPECT_FLOAT_EQ(clips[2]->h, 200);
    // When the inner mask ends, the clip has to return to the outer mask's 500 and not be dropped
    // altogether.
    ASSERT_TRUE(clips[3].has_value());
    EXPECT_FLOAT_EQ(clips[3]->w, 500);
    EXPECT_FALSE(clips[4].has_value());
}

TEST_F(LoopTest, IntrospectionListsActiveViewsWithPathsRectsTextsAndStates) {
    View& canvas = makeCanvas();
    // Two siblings share a name on purpose: paths then need an index, as in Row[0] and Row[1],
    // while a name that is unique among its siblings, such as Caption, gets none.
    View& row0 = View::create("Row", &canvas);
    View& row1 = View::create("Row", &canvas);
    row1.rect().place({0, 1}, {0, 1}, {50, -60}, {200, 100});
    row1.rect().setPivot({0, 1});
    row1.rect().setAnchoredPosition({50, -60});
    row1.addComponent<Image>().setSprite("pin_red");
    auto& b = row1.addComponent<Button>();
    b.setInteractable(false);
    View& caption = View::create("Caption", &row1);
    caption.addComponent<Label>().setText("<color=#ff0000>Hi</color>");
    caption.addComponent<CanvasGroup>().setAlpha(0.5f);
    View& hidden = View::create("Hidden", &row0);
    hidden.setActive(false);

    std::vector<ViewInfo> infos;
    collectActiveViews(infos);
    ASSERT_EQ(infos.size(), 4u);  // Canvas, Row[0], Row[1], Caption
    EXPECT_EQ(infos[1].path, "Canvas/Row[0]");
    EXPECT_EQ(infos[2].path, "Canvas/Row[1]");
    EXPECT_FLOAT_EQ(infos[2].screenRect.x, 50);
    EXPECT_FLOAT_EQ(infos[2].screenRect.y, 60);
    EXPECT_EQ(infos[2].sprite.value_or(""), "pin_red");
    EXPECT_TRUE(infos[2].isButton);
    EXPECT_FALSE(infos[2].interactable);
    EXPECT_EQ(infos[3].path, "Canvas/Row[1]/Caption");
    // The text is reported raw, with its tags, and not as the plain text that is drawn.
    EXPECT_EQ(infos[3].text.value_or(""), "<color=#ff0000>Hi</color>");
    EXPECT_FLOAT_EQ(infos[3].alpha, 0.5f);
    // Lookup by name skips inactive views too, so Hidden is not found although it exists.
    EXPECT_EQ(findActiveView("Hidden"), nullptr);
    EXPECT_EQ(findActiveViewByPath("Canvas/Row[1]/Caption"), &caption);
}

}  // namespace
