// Check boxes, numeric input fields with typed text, and drop-downs driven by touches.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "engine/Dropdown.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Toggle.h"
#include "engine/View.h"

using namespace engine;
using enginetest::EngineTest;
using P = platform::TouchPhase;

namespace {

// Takes a rectangle measured downwards from the parent's top-left corner and negates y, because
// the layout's y axis points up. With {100, 100, 400, 100} on the canvas, the box covers x
// 100..500 and y 100..200 in touch coordinates.
View& box(const std::string& name, View& parent, Rect r) {
    View& v = View::create(name, &parent);
    v.rect().place({0, 1}, {0, 1}, {r.x, -r.y}, {r.w, r.h});
    v.rect().setPivot({0, 1});
    // The position is set again after the pivot moves to the top-left corner, so that it refers to
    // that corner.
    v.rect().setAnchoredPosition({r.x, -r.y});
    // Touches find views through their graphics, so the box needs one to be tapped.
    v.addComponent<Image>();
    return v;
}

class ControlsTest : public EngineTest {
protected:
    View* canvas = nullptr;
    void SetUp() override { canvas = &makeCanvas(); }
    // Press and release go into separate frames, so the controls see the pressed state for one
    // whole frame before the click completes.
    void tap(float x, float y) {
        touch(P::Began, x, y);
        frame();
        touch(P::Ended, x, y);
        frame();
    }
    void type(const std::string& text) {
        window.queued.push_back(platform::TextEvent{text});
        frame();
    }
};

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsCheckmark) {
    View& v = box("Toggle", *canvas, {0, 0, 100, 100});
    View& mark = box("Check", v, {10, 10, 80, 80});
    // The mark covers the point (50, 50) that is tapped below; as a raycast target it would be hit
    // in place of the toggle's own image.
    mark.getComponent<Image>()->setRaycastTarget(false);
    auto& toggle = v.addComponent<Toggle>();
    toggle.setCheckmark(mark.getComponent<Image>());
    std::vector<bool> changes;
    toggle.onValueChanged().addListener([&](bool on) { changes.push_back(on); });
    // Attaching the mark applies the current off state at once, with no frame in between.
    EXPECT_FALSE(mark.getComponent<Image>()->enabled());
    tap(50, 50);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(mark.getComponent<Image>()->enabled());
    // The second argument false changes the state without telling listeners, so the list still
    // holds only the change from the tap.
    toggle.setIsOn(false, false);
    EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(ControlsTest, IntegerFieldTakesDigitsFromTypedTextWhileFocused) {
    View& v = box("Field", *canvas, {0, 0, 400, 100});
    View& textView = View::create("Text", &v);
    textView.rect().stretch();
    auto& text = textView.addComponent<Label>();
    // The label is stretched over the whole field and would otherwise lie in the way of the tap
    // that gives focus.
    text.setRaycastTarget(false);
    auto& field = v.addComponent<InputField>();
    field.setContentType(ContentType::IntegerNumber);
    field.setTextComponent(&text);
    std::string ended;
    field.onEndEdit().addListener([&](const std::string& s) { ended = s; });

    type("5");  // not focused: ignored
    EXPECT_EQ(field.text(), "");
    tap(200, 50);
    EXPECT_TRUE(field.isFocused());
    EXPECT_TRUE(window.textInput);
    // The filter works by character: the leading minus and the digits stay, while the letter, the
    // space and the dot are dropped, leaving -123.
    type("-1a2 .3");
    EXPECT_EQ(field.text(), "-123");
    EXPECT_EQ(text.text(), "-123");
    type("-4");  // a sign only in front
    EXPECT_EQ(field.text(), "-1234");
    // Backspace arrives as a key event, not as text, and removes one character from the end.
    window.queued.push_back(platform::KeyEvent{platform::Key::Backspace, true, false});
    frame();
    EXPECT_EQ(field.text(), "-123");
    EXPECT_NE(v.find("Text/Caret"), nullptr);

    window.queued.push_back(platform::KeyEvent{platform::Key::Enter, true, false});
    frame();
    EXPECT_FALSE(field.isFocused());
    EXPECT_FALSE(window.textInput);
    EXPECT_EQ(ended, "-123");

    field.setText("12x");  // code goes through the same filter
    EXPECT_EQ(field.text(), "12");
    field.setCharacterLimit(3);
    tap(200, 50);
    // The field already holds 12, so with a limit of 3 only the first typed digit still fits and
    // the rest are dropped.
    type("3456");
    EXPECT_EQ(field.text(), "123");
    tap(900, 1500);  // a tap elsewhere ends editing
    EXPECT_FALSE(field.isFocused());
}

TEST_F(ControlsTest, DropdownOpensAListAndChoosesAnOption) {
    View& v = box("Diff", *canvas, {100, 100, 400, 100});
    View& captionView = View::create("Caption", &v);
    captionView.rect().stretch();
    auto& caption = captionView.addComponent<Label>();
    caption.setRaycastTarget(false);
    auto& dropdown = v.addComponent<Dropdown>();
    dropdown.setCaptionText(&caption);
    dropdown.setOptions({"EASY", "MEDIUM", "HARD", "INSANE"});
    std::vector<int> changes;
    dropdown.onValueChanged().addListener([&](int i) { changes.push_back(i); });
    // Setting the options selects the first one and updates the caption immediately, before a
    // frame runs.
    EXPECT_EQ(caption.text(), "EASY");

    tap(300, 150);
    ASSERT_TRUE(dropdown.isExpanded());
    // Items stack below the drop-down, one drop-down height each: the third is at y 400..500.
    tap(300, 450);
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(dropdown.value(), 2);
    EXPECT_EQ(dropdown.selectedText(), "HARD");
    EXPECT_EQ(caption.text(), "HARD");
    // Choosing an item notifies once, with its index counted from 0.
    EXPECT_EQ(changes, (std::vector<int>{2}));

    tap(300, 150);
    tap(900, 1800);  // outside the list: closes without a change
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(dropdown.value(), 2);
    dropdown.setValue(99);  // clamped to the last option
    EXPECT_EQ(dropdown.selectedText(), "INSANE");
}

}  // namespace
