// Copying templates: deep copy of views and components, references retargeted into the copy.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/View.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A row control with layout references inside its template and one outside it.
class RowControl : public Component {
public:
    Ref<Label> number;           // inside the template
    Ref<View> pinArea;           // inside the template
    Ref<View> sharedPanel;       // outside: stays pointing at the original
    RefList<Image> pins;         // inside, as a list
    struct Nested {
        Ref<View> deep;          // a reference inside a member struct
    } nested;
    int value = 0;
    // Counts awake calls, which lets the tests tell a copy that is still inactive from one that
    // has been shown.
    int awakeCount = 0;
    int clicks = 0;
    // Bound as object plus member function in SetUp, so clicks shows which instance a copied
    // binding really calls.
    void onPressed() { ++clicks; }

protected:
    // Writes through number using value. The resulting text therefore proves that both the copied
    // field and the retargeted reference were in place before awake ran.
    void awake() override {
        ++awakeCount;
        if (number) number->setText("awake " + std::to_string(value));
    }
};

// Builds Root with two children, Shared and RowTemplate. The template holds Number, PinArea/Pin
// and Button, and its control refers to views inside the template as well as to Shared outside it.
class InstantiateTest : public EngineTest {
protected:
    View* root = nullptr;
    View* shared = nullptr;
    View* templ = nullptr;
    RowControl* control = nullptr;

    void SetUp() override {
        root = &View::create("Root");
        shared = &View::create("Shared", root);
        templ = &View::create("RowTemplate", root);
        // This comes before the component is added, so the template's own awake does not run. The
        // tests rely on its awakeCount staying 0 and its label staying empty.
        templ->setActive(false);  // templates wait inactive
        control = &templ->addComponent<RowControl>();
        View& number = View::create("Number", templ);
        auto& label = number.addComponent<Label>();
        View& area = View::create("PinArea", templ);
        View& pin = View::create("Pin", &area);
        auto& pinImage = pin.addComponent<Image>();
        pinImage.setSprite("pin_red");
        View& button = View::create("Button", templ);
        button.addComponent<Image>();
        button.addComponent<Button>().onClick().addListener(control, &RowControl::onPressed);

        control->number = &label;
        control->pinArea = &area;
        control->sharedPanel = shared;
        control->pins.push_back(&pinImage);
        control->nested.deep = &pin;
        control->value = 7;
    }
};

// Instantiating a component copies its whole view tree and returns the matching component of the
// copy, which is why the test starts from copy.view().
TEST_F(InstantiateTest, ReferencesIntoTheTemplatePointAtTheCopy) {
    RowControl& copy = instantiate(*control, root);
    View& copyView = copy.view();
    EXPECT_NE(&copyView, templ);
    EXPECT_EQ(copyView.parent(), root);
    EXPECT_EQ(copyView.name(), "RowTemplate");
    EXPECT_EQ(copy.value, 7);

    EXPECT_EQ(copy.number.get(), copyView.findChild("Number")->getComponent<Label>());
    EXPECT_EQ(copy.pinArea.get(), copyView.findChild("PinArea"));
    EXPECT_EQ(copy.pins[0], copyView.find("PinArea/Pin")->getComponent<Image>());
    // A reference held in a member struct has to be retargeted just like a direct member.
    EXPECT_EQ(copy.nested.deep.get(), copyView.find("PinArea/Pin"));
    EXPECT_EQ(copy.sharedPanel.get(), shared);  // outside the template: unchanged

    // The template keeps its own references.
    EXPECT_EQ(control->pinArea.get(), templ->findChild("PinArea"));
    EXPECT_EQ(copy.pins[0]->sprite(), "pin_red");
}

TEST_F(InstantiateTest, CopyOfAnInactiveTemplateAwakesWhenShownWithReferencesWired) {
    RowControl& copy = instantiate(*control, root);
    EXPECT_EQ(copy.awakeCount, 0);  // inactive like its template
    EXPECT_EQ(control->awakeCount, 0);
    copy.view().setActive(true);
    EXPECT_EQ(copy.awakeCount, 1);
    // The 7 comes from the copied value field. The empty template label on the next line shows
    // that the text was not written through the template's reference.
    EXPECT_EQ(copy.number->text(), "awake 7");
    EXPECT_EQ(control->number->text(), "");
}

// Two copies are made so that a press on b can be told apart from a wrong call on a or on the
// template's control, the object the listener was first bound to.
TEST_F(InstantiateTest, BoundClickListenersFollowTheCopy) {
    RowControl& a = instantiate(*control, root);
    RowControl& b = instantiate(*control, root);
    a.view().setActive(true);
    b.view().setActive(true);
    b.view().findChild("Button")->getComponent<Button>()->press();
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(a.clicks, 0);
    EXPECT_EQ(control->clicks, 0);

    // Replacing listeners on one copy leaves the others alone.
    auto* aButton = a.view().findChild("Button")->getComponent<Button>();
    aButton->onClick().removeAllListeners();
    int plain = 0;
    aButton->onClick().addListener([&] { ++plain; });
    aButton->press();
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(a.clicks, 0);
    // Copy b still has its one copied listener after a's were removed, so the copies do not share
    // a listener list.
    EXPECT_EQ(b.view().findChild("Button")->getComponent<Button>()->onClick().listenerCount(), 1u);
}

TEST_F(InstantiateTest, CopyingTheCopyAndDestroyingTheTemplate) {
    RowControl& first = instantiate(*control, root);
    RowControl& second = instantiate(first, root);
    EXPECT_EQ(second.pinArea.get(), second.view().findChild("PinArea"));
    // A Ref turns false once its target is destroyed. The raw control pointer would only dangle
    // and could not be tested.
    Ref<RowControl> templateControl(control);
    templ->destroy();
    frame();
    EXPECT_FALSE(templateControl);   // the template is gone...
    EXPECT_TRUE(first.number);       // ...its copies are independent
    EXPECT_TRUE(second.number);
    // Root held Shared, the template and two copies, which makes four; destroying the template
    // leaves three.
    EXPECT_EQ(root->childCount(), 3u);  // Shared + two copies
}

TEST_F(InstantiateTest, LayoutValuesAreKeptAndAppendedLast) {
    templ->rect().place({0, 1}, {0, 1}, {10, -20}, {300, 150});
    View& copy = instantiate(*templ, root);
    EXPECT_EQ(copy.rect().anchoredPosition(), (Vec2{10, -20}));
    EXPECT_EQ(copy.rect().sizeDelta(), (Vec2{300, 150}));
    // Shared is at index 0 and the template at 1, so the copy lands at 2 with a child count of 3.
    EXPECT_EQ(copy.siblingIndex(), static_cast<int>(root->childCount()) - 1);
}

}  // namespace
