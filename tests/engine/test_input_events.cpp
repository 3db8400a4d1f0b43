// Touch phases, back key, raycast order and tags, handler routing, clicks, drags and scrolling.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Introspection.h"
#include "engine/Label.h"
#include "engine/ScrollRect.h"
#include "engine/View.h"

using namespace engine;
using enginetest::EngineTest;
using P = platform::TouchPhase;

namespace {

// Takes r in pixels from the parent's top-left corner with y growing downwards, while anchored
// positions grow upwards, hence the negated y. In a canvas, {50, 150, 100, 100} therefore covers x
// 50 to 150 and y 150 to 250. The position is set again after the pivot so that it places the
// top-left corner. The Image gives raycasts something to hit.
View& box(const std::string& name, View& parent, Rect r) {
    View& v = View::create(name, &parent);
    v.rect().place({0, 1}, {0, 1}, {r.x, -r.y}, {r.w, r.h});
    v.rect().setPivot({0, 1});
    v.rect().setAnchoredPosition({r.x, -r.y});
    v.addComponent<Image>();
    return v;
}

class InputTest : public EngineTest {};

// A touch shows one phase per frame, so when press and release arrive together the release waits
// for the next frame. Otherwise code that polls once a frame would miss a quick tap. The ended
// touch stays listed for one frame and is gone in the third.
TEST_F(InputTest, APressAndReleaseBetweenTwoFramesIsSeenAsBeganThenEnded) {
    touch(P::Began, 100, 200);
    touch(P::Ended, 100, 200);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, APressAndAMoveInOneFrameBeginAtThePressThenMove) {
    // A quick flick: the button goes down and the pointer moves twice before the next frame.
    touch(P::Began, 100, 200);
    touch(P::Moved, 160, 230);
    touch(P::Moved, 220, 260);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(0).position, (Vec2{100, 200}));
    frame();
    // Both moves arrive as one step to the latest point. The delta runs from the press, 220 - 100
    // = 120 and 260 - 200 = 60, not from the middle position.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(0).position, (Vec2{220, 260}));
    EXPECT_EQ(Input::getTouch(0).deltaPosition, (Vec2{120, 60}));
    // Down, moved and up within one frame: begins at the press, ends where it was lifted.
    frame();
    // The first finger lifts in the same frame in which finger 4 does everything, so two touches
    // are listed: the ending one at index 0 and the new one at index 1.
    touch(P::Ended, 220, 260);
    touch(P::Began, 10, 20, 4);
    touch(P::Moved, 40, 20, 4);
    touch(P::Ended, 40, 20, 4);
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(1).position, (Vec2{10, 20}));
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The move got no frame of its own: finger 4 goes from Began straight to Ended, which reports
    // the lift point.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(0).position, (Vec2{40, 20}));
}

TEST_F(InputTest, APressAndMoveInOneFramePressesWhatLiesUnderThePress) {
    View& canvas = makeCanvas();
    View& pin = box("Pin", canvas, {50, 150, 100, 100});
    int downs = 0;
    // A local class cannot use the local variables of the function around it, so the counter is
    // reached through a pointer. It is set after addComponent has built the component and must be
    // set before the first touch.
    struct Probe : Component, PointerHandler {
        int* downs = nullptr;
        void onPointerDown(const PointerEvent&) override { ++*downs; }
    };
    pin.addComponent<Probe>().downs = &downs;
    frame();
    touch(P::Began, 100, 200);  // on the pin
    touch(P::Moved, 400, 600);  // far off it before the frame ran
    // This frame handles the press alone, at a point inside the pin. A raycast at the latest
    // position, 400, 600, would miss the pin and leave downs at 0.
    frame();
    EXPECT_EQ(downs, 1);
    touch(P::Ended, 400, 600);
    frame();
}

TEST_F(InputTest, FingersMoveHoldStillAndKeepTheirOrder) {
    touch(P::Began, 10, 10, 7);
    frame();
    touch(P::Moved, 15, 30, 7);
    touch(P::Began, 500, 500, 3);
    frame();
    // Touches are listed in the order the fingers came down, not by id, so 7 stays ahead of 3. Its
    // delta is 15 - 10 = 5 and 30 - 10 = 20.
    ASSERT_EQ(Input::touchCount(), 2);
    Touch first = Input::getTouch(0);
    EXPECT_EQ(first.fingerId, 7);
    EXPECT_EQ(first.phase, TouchPhase::Moved);
    EXPECT_EQ(first.deltaPosition, (Vec2{5, 20}));
    EXPECT_EQ(Input::getTouch(1).fingerId, 3);
    // With no new event a finger stays listed, but its delta must fall back to zero instead of
    // repeating the last move.
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, (Vec2{0, 0}));
    EXPECT_EQ(Input::getTouch(5).fingerId, 0);  // out of range: a default touch
}

// The held state lasts as long as the key is down, whereas the down and up queries are true just
// in the frame of the change.
TEST_F(InputTest, BackKeyHeldAndPressedThisFrame) {
    key(platform::Key::Back, true);
    frame();
    EXPECT_TRUE(Input::backKey());
    EXPECT_TRUE(Input::backKeyDown());
    window.queued.push_back(platform::KeyEvent{platform::Key::Back, true, true});  // auto-repeat
    frame();
    EXPECT_TRUE(Input::backKey());
    // A repeat must not count as a press, or holding the key would trigger its action over and
    // over.
    EXPECT_FALSE(Input::backKeyDown());
    key(platform::Key::Back, false);
    frame();
    EXPECT_FALSE(Input::backKey());
    EXPECT_TRUE(Input::backKeyUp());

    // Pressed and released between two frames: held and down in one frame, up in the next.
    for (bool down : {true, false}) key(platform::Key::Back, down);
    frame();
    EXPECT_TRUE(Input::backKey());
    EXPECT_TRUE(Input::backKeyDown());
    EXPECT_FALSE(Input::backKeyUp());
    frame();
    EXPECT_FALSE(Input::backKey());
    EXPECT_TRUE(Input::backKeyUp());
    frame();
    EXPECT_FALSE(Input::backKeyUp());
}

TEST_F(InputTest, ModifiersHeldAcrossFramesMarkTheKeysPressedMeanwhile) {
    using K = platform::Key;
    // Each frame: the key changes before it, then what Z and Y read in it.
    struct Step {
        std::vector<std::pair<K, bool>> keys;
        bool zDown, zCtrl, zShift, yCtrl;
    };
    // The rows form one sequence, because key state carries over: Control goes down in the first
    // and comes up in the sixth. That is why Y in the fifth row counts as pressed with Control and
    // Z in the last does not. Moving a row changes what later rows must expect.
    const Step steps[] = {
        {{{K::Ctrl, true}}, false, false, false, false},
        {{}, false, false, false, false},  // Control held over a frame with nothing else pressed
        {{{K::Shift, true}, {K::Z, true}}, true, true, true, false},
        {{{K::Z, false}, {K::Shift, false}}, false, false, false, false},  // only in the frame it went down
        {{{K::Y, true}}, false, false, false, true},
        {{{K::Y, false}, {K::Ctrl, false}}, false, false, false, false},
        {{{K::Z, true}}, true, false, false, false},  // Control released: a plain Z
    };
    int n = 0;
    for (const Step& step : steps) {
        for (const auto& [k, down] : step.keys) window.queued.emplace_back(platform::KeyEvent{k, down, false});
        frame();
        // The queries do not exclude one another: with Control and Shift both held, all three
        // report Z in the third row.
        EXPECT_EQ(Input::keyDown(K::Z), step.zDown) << "frame " << n;
        EXPECT_EQ(Input::keyDownWithCtrl(K::Z), step.zCtrl) << "frame " << n;
        EXPECT_EQ(Input::keyDownShifted(K::Z), step.zShift) << "frame " << n;
        EXPECT_EQ(Input::keyDownWithCtrl(K::Y), step.yCtrl) << "frame " << n;
        ++n;
    }
}

TEST_F(InputTest, RaycastListsHitsTopmostFirstWithTheirCanvasTag) {
    View& board = makeCanvas("Board");
    View& under = box("Under", board, {0, 0, 400, 400});
    View& over = box("Over", board, {100, 100, 400, 400});
    // This box and the next two cover the tested points and come after Over among the siblings, so
    // any of them that still took hits would be listed before it. Each is left out for a different
    // reason: its Image is no raycast target, its group lets rays through, or its view is
    // inactive.
    View& off = box("NoRaycast", board, {0, 0, 400, 400});
    off.getComponent<Image>()->setRaycastTarget(false);
    View& ghost = box("Ghost", board, {0, 0, 400, 400});
    ghost.addComponent<CanvasGroup>().setBlocksRaycasts(false);
    View& hidden = box("Hidden", board, {0, 0, 400, 400});
    hidden.setActive(false);

    View& overlay = makeCanvas("Overlay");
    overlay.setTag("UI");
    overlay.getComponent<Canvas>()->setSortingOrder(1);
    board.setAsLastSibling();  // drawn later among roots, but the overlay's sorting order wins
    View& toast = box("Toast", overlay, {150, 150, 100, 100});

    std::vector<RaycastHit> hits;
    EventSystem::current().raycastAll({200, 200}, hits);
    // At 200, 200 lie Toast (150 to 250), Over (100 to 500) and Under (0 to 400). The overlay's
    // hit comes first, then the board's boxes from the last sibling back to the first. The board
    // has no tag set, so its hits report an empty one.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].view, &toast);
    EXPECT_EQ(hits[0].canvasTag(), "UI");
    EXPECT_EQ(hits[1].view, &over);
    EXPECT_EQ(hits[1].canvasTag(), "");
    EXPECT_EQ(hits[2].view, &under);

    // The same vector is passed again and its old contents are replaced, not added to. Over starts
    // at 100, so Under alone remains.
    EventSystem::current().raycastAll({50, 50}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].view, &under);
    EXPECT_FALSE(EventSystem::current().isPointerOverAny({900, 1800}));
}

TEST_F(InputTest, MasksClipHitsOfTheirChildren) {
    View& canvas = makeCanvas();
    View& viewport = box("Viewport", canvas, {0, 0, 300, 300});
    viewport.addComponent<RectMask>();
    View& inner = box("Inner", viewport, {0, 0, 300, 900});
    std::vector<RaycastHit> hits;
    EventSystem::current().raycastAll({100, 600}, hits);  // inside Inner, outside the viewport
    EXPECT_TRUE(hits.empty());
    EventSystem::current().raycastAll({100, 100}, hits);
    // The viewport has an Image of its own and is hit as well, behind its child.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].view, &inner);
}

// The button covers x 100 to 400 and y 100 to 220, with a caption stretched over all of it, so
// touches there also lie on the Label. The closing frame in SetUp lets the scene settle before a
// test sends input. Each test gets a new fixture, so clicks starts at zero.
class ButtonTest : public EngineTest {
protected:
    View* button = nullptr;
    Button* btn = nullptr;
    int clicks = 0;
    void SetUp() override {
        View& canvas = makeCanvas();
        button = &box("Btn", canvas, {100, 100, 300, 120});
        btn = &button->addComponent<Button>();
        View& caption = View::create("Caption", button);
        caption.rect().stretch();
        caption.addComponent<Label>().setText("PLAY");
        btn->onClick().addListener([this] { ++clicks; });
        frame();
    }
    // Runs a frame after the press and another after the release, so the button goes through its
    // pressed state. The release point may differ from the press point, which lets a test lift the
    // finger outside.
    void tapAt(float x, float y, float upX, float upY) {
        touch(P::Began, x, y);
        frame();
        touch(P::Ended, upX, upY);
        frame();
    }
};

TEST_F(ButtonTest, ATouchOnTheLabelPressesAndClicksTheButton) {
    touch(P::Began, 200, 150);
    frame();
    EXPECT_EQ(btn->currentState(), SelectionState::Pressed);
    Color pressedTint = button->getComponent<Image>()->tint();
    EXPECT_LT(pressedTint.r, 1.0f);
    EXPECT_EQ(clicks, 0);
    // The finger lifts 10 px away but still inside the button. The click comes with this release,
    // not with the press.
    touch(P::Ended, 210, 160);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(btn->currentState(), SelectionState::Normal);
}

TEST_F(ButtonTest, NoClickWhenReleasedOutsideOrWhileNotInteractable) {
    tapAt(200, 150, 800, 900);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(btn->currentState(), SelectionState::Normal);

    btn->setInteractable(false);
    // No frame has run since the change, so the state has to follow the setting at once.
    EXPECT_EQ(btn->currentState(), SelectionState::Disabled);
    tapAt(200, 150, 200, 150);
    EXPECT_EQ(clicks, 0);

    // The button's own flag is turned on again first, so that the group on its parent is the sole
    // reason for the disabled state.
    btn->setInteractable(true);
    button->parent()->addComponent<CanvasGroup>().setInteractable(false);
    EXPECT_EQ(btn->currentState(), SelectionState::Disabled);
    tapAt(200, 150, 200, 150);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ReplacedListenersAndSimulatedTaps) {
    btn->onClick().removeAllListeners();
    int other = 0;
    btn->onClick().addListener([&] { ++other; });
    simulateTouch({250, 160});
    // Two frames are needed, one for the simulated press and one for its release.
    frame();
    frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(other, 1);
}

// A state hook override, as a button that recolours its label while held.
class ColourButton : public Button {
public:
    std::vector<SelectionState> seen;

protected:
    // The override replaces the base version, so it has to call it to keep the usual transition,
    // and then records the state.
    void doStateTransition(SelectionState state, bool instant) override {
        Button::doStateTransition(state, instant);
        seen.push_back(state);
    }
};

TEST_F(ButtonTest, SubclassesSeeEveryStateTransition) {
    View& v = box("Colour", *button->parent(), {600, 600, 200, 100});
    auto& cb = v.addComponent<ColourButton>();
    frame();
    tapAt(650, 650, 650, 650);
    // The size is asserted first because the entries are indexed below. More than three
    // transitions are allowed; the first three must be in this order.
    ASSERT_GE(cb.seen.size(), 3u);
    EXPECT_EQ(cb.seen[0], SelectionState::Normal);  // applied when enabled
    EXPECT_EQ(cb.seen[1], SelectionState::Pressed);
    EXPECT_EQ(cb.seen[2], SelectionState::Normal);
}

// The viewport shows 500 px of a content 1500 px tall, from y 100 to 600, so the scroll range is
// 1000 px and one tenth of the normalized position is 100 px. Inertia is off, so the content stops
// with the finger and positions can be checked exactly.
class ScrollTest : public EngineTest {
protected:
    View* viewport = nullptr;
    View* content = nullptr;
    View* row = nullptr;
    ScrollRect* scroll = nullptr;
    Scrollbar* bar = nullptr;
    int rowClicks = 0;
    void SetUp() override {
        View& canvas = makeCanvas();
        viewport = &box("Viewport", canvas, {0, 100, 1000, 500});
        viewport->addComponent<RectMask>();
        content = &View::create("Content", viewport);
        content->rect().place({0, 1}, {0, 1}, {0, 0}, {1000, 1500});
        row = &box("Row", *content, {0, 0, 1000, 150});
        row->addComponent<Button>().onClick().addListener([this] { ++rowClicks; });
        View& track = box("Track", canvas, {1000, 100, 40, 500});
        View& handle = box("Handle", track, {0, 0, 40, 100});
        bar = &track.addComponent<Scrollbar>();
        bar->setHandle(&handle);
        scroll = &viewport->addComponent<ScrollRect>();
        scroll->setContent(content);
        scroll->setInertia(false);
        scroll->setVerticalScrollbar(bar);
        frame();
    }
    // Content movement counts from startY, not from the press: with 400, 388, 188 the first 12 px
    // just start the drag and the content moves 388 - 188 = 200 px. The steps need separate
    // frames, because moves within one frame merge.
    void drag(float fromY, float startY, float toY) {
        touch(P::Began, 500, fromY);
        frame();
        touch(P::Moved, 500, startY);  // passes the drag threshold
        frame();
        touch(P::Moved, 500, toY);
        frame();
        touch(P::Ended, 500, toY);
        frame();
    }
};

TEST_F(ScrollTest, DraggingMovesTheContentAndTheScrollbarFollows) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    drag(400, 388, 188);  // 200 px up after the drag began
    EXPECT_NEAR(content->rect().screenRect().y, 100 - 200, 0.01f);
    // The position is 1 at the top and 0 at the bottom: 1 - 200 / 1000 = 0.8.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.8f, 1e-4f);
    EXPECT_NEAR(bar->value(), 0.8f, 1e-4f);
    EXPECT_EQ(rowClicks, 0);  // the drag took over the press on the row's button

    drag(500, 488, -2000);  // far beyond the end: clamped at the bottom
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_NEAR(content->rect().screenRect().y, 100 - 1000, 0.01f);
}

TEST_F(ScrollTest, VerticalScrollingCanBeSwitchedOff) {
    // The same drag runs twice, so the switch alone explains why the content first stays at 100
    // and then moves to -100.
    scroll->setVertical(false);
    drag(400, 388, 188);
    EXPECT_NEAR(content->rect().screenRect().y, 100, 0.01f);
    scroll->setVertical(true);
    drag(400, 388, 188);
    EXPECT_NEAR(content->rect().screenRect().y, -100, 0.01f);
}

TEST_F(ScrollTest, SettingTheScrollbarValueScrollsTheContent) {
    // The content moves by (1 - 0.25) × 1000 = 750 px.
    bar->setValue(0.25f);
    frame();
    EXPECT_NEAR(content->rect().screenRect().y, 100 - 750, 0.01f);
    bar->setValue(1.0f);  // value 1.0 is the top of the list
    frame();
    EXPECT_NEAR(content->rect().screenRect().y, 100, 0.01f);
    // The handle is placed through its anchors, so at value 1 its upper anchor meets the top of
    // the track.
    EXPECT_EQ(bar->handle()->rect().anchorMax().y, 1.0f);
}

TEST_F(ScrollTest, TheWheelScrollsTheAreaUnderThePointer) {
    View& other = box("Other", *viewport->parent(), {0, 700, 1000, 200});  // no scroll area of its own
    (void)other;
    frame();
    auto wheel = [this](float x, float y, float notches) {
        window.queued.push_back(platform::WheelEvent{x, y, 0, notches});
        frame();
    };
    wheel(500, 300, -2);  // towards the user, over the list: further down the content
    // One notch scrolls 120 px, so -2 gives 240 px and a bar value of 0.76.
    EXPECT_NEAR(content->rect().screenRect().y, 100 - 240, 0.01f);
    EXPECT_NEAR(bar->value(), 1 - 240.0f / 1000, 1e-4f);
    wheel(500, 160, 1);  // over a row's button: the list under it scrolls
    EXPECT_NEAR(content->rect().screenRect().y, 100 - 120, 0.01f);
    EXPECT_EQ(rowClicks, 0);
    wheel(500, 800, -3);  // not over the scroll area
    EXPECT_NEAR(content->rect().screenRect().y, 100 - 120, 0.01f);
    // Five notches would be 600 px, but the content is just 120 px from its top.
    wheel(500, 300, 5);  // past the top: clamped
    EXPECT_NEAR(content->rect().screenRect().y, 100, 0.01f);
    wheel(500, 300, -50);  // past the end
    EXPECT_NEAR(content->rect().screenRect().y, 100 - 1000, 0.01f);
    EXPECT_NEAR(bar->value(), 0.0f, 1e-4f);
    scroll->setVertical(false);  // switched off (a pin dragged out of a hole)
    wheel(500, 300, 4);
    EXPECT_NEAR(content->rect().screenRect().y, 100 - 1000, 0.01f);
}

TEST_F(ScrollTest, TappingARowInsideTheScrollAreaStillClicks) {
    // The point lies on the row, which spans y 100 to 250. The move is 5 px long (3 across, 4
    // down), so the press stays a tap, unlike the 12 px that begin a drag in the other tests.
    touch(P::Began, 500, 150);
    frame();
    touch(P::Moved, 503, 154);  // within the drag threshold
    frame();
    touch(P::Ended, 503, 154);
    frame();
    EXPECT_EQ(rowClicks, 1);
}

}  // namespace
