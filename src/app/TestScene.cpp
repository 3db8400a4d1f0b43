// The engine test screen: one canvas built in code, the way a layout file would describe it.
#include "app/TestScene.h"

#include <memory>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "platform/Services.h"

namespace {

using engine::Vec2;

// Counts taps on its button and shows the count; plays the button clip on each tap.
class TapCounter final : public engine::Component {
public:
    // build() fills this in after adding the component, so awake() does not touch it and tapped()
    // tests it first.
    engine::Ref<engine::Label> label;
    // Looks for the button on its own view; without one, nothing is connected and the count never
    // moves. Without an audio service source_ stays empty and taps are silent.
    void awake() override {
        if (auto* button = getComponent<engine::Button>()) button->onClick().addListener(this, &TapCounter::tapped);
        if (auto* audio = platform::services().audio) {
            source_ = std::shared_ptr<platform::AudioSource>(audio->createSource());
            source_->setClip("btnpress");
        }
    }
    // Counts before showing, so the first tap replaces "Tap me" with "Taps: 1".
    void tapped() {
        ++taps_;
        if (label) label->setText("Taps: " + std::to_string(taps_));
        if (source_) source_->play();
    }

private:
    int taps_ = 0;
    std::shared_ptr<platform::AudioSource> source_;
};

// Makes a child view anchored to the top centre of its parent, so a negative y in pos moves it
// down. Callers that want another layout change the rect of the returned label's view afterwards.
engine::Label& addLabel(engine::View& parent, const char* name, std::string text, float size, Vec2 pos, Vec2 box) {
    auto& v = engine::View::create(name, &parent);
    v.rect().place({0.5f, 1}, {0.5f, 1}, pos, box);
    auto& l = v.addComponent<engine::Label>();
    l.setText(std::move(text));
    l.setFontSize(size);
    l.setAlignment(engine::Alignment::MiddleCenter);
    // Keeps the text out of hit testing, so a tap on a label that covers the button or the input
    // field reaches the control beneath it.
    l.setRaycastTarget(false);
    return l;
}

// Everything hangs from the one parentless Canvas view, so each further view is created with root
// or one of its descendants as parent.
void build() {
    auto& root = engine::View::create("Canvas");
    root.addComponent<engine::Canvas>();

    auto& bg = engine::View::create("Background", &root);
    bg.rect().stretch();
    bg.addComponent<engine::Image>().setColor({0.11f, 0.13f, 0.2f, 1});

    auto& title = addLabel(root, "Title", "Pegora", 120, {0, -160}, {900, 180});
    title.setBold(true);
    title.setColor({1, 0.85f, 0.3f, 1});
    // Mixes a colour tag with accented letters, so one label exercises both markup and non-ASCII
    // text.
    addLabel(root, "Subtitle", "Engine test screen: <color=#7fd4ff>ação</color> ñ", 48, {0, -330}, {1000, 80});

    auto& pins = engine::View::create("Pins", &root);
    pins.rect().place({0.5f, 1}, {0.5f, 1}, {0, -480}, {900, 140});
    const engine::Color colours[] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.25f, 0.8f, 0.3f, 1},
                                     {0.95f, 0.8f, 0.2f, 1}, {0.7f, 0.3f, 0.85f, 1}};
    // The bound must match the number of entries in colours.
    for (int i = 0; i < 5; ++i) {
        auto& pin = engine::View::create("Pin", &pins);
        // Steps of 190 with a width of 130 leave gaps of 60. The last pin starts at 4 * 190 = 760
        // and ends at 890, just inside the 900 wide row.
        pin.rect().place({0, 0.5f}, {0, 0.5f}, {static_cast<float>(i) * 190.0f, 0}, {130, 130});
        auto& img = pin.addComponent<engine::Image>();
        img.setPlateShape(engine::PlateShape::Ellipse);
        img.setColor(colours[i]);
    }

    auto& btn = engine::View::create("TapBtn", &root);
    btn.rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -100}, {600, 160});
    auto& plate = btn.addComponent<engine::Image>();
    plate.setColor({0.2f, 0.55f, 0.9f, 1});
    plate.setCornerRadius(40);
    // Added before TapCounter, whose awake() searches this view for a Button.
    btn.addComponent<engine::Button>();
    auto& counter = btn.addComponent<TapCounter>();
    auto& tapLabel = addLabel(btn, "TapLabel", "Tap me", 60, {0, 0}, {600, 160});
    // Replaces the placement made by addLabel, so the text area follows the button's size.
    tapLabel.view().rect().stretch();
    counter.label = &tapLabel;

    auto& field = engine::View::create("NameField", &root);
    field.rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -350}, {700, 130});
    auto& fieldPlate = field.addComponent<engine::Image>();
    fieldPlate.setColor({1, 1, 1, 1});
    fieldPlate.setCornerRadius(20);
    auto& input = field.addComponent<engine::InputField>();
    auto& fieldText = addLabel(field, "FieldText", "", 56, {0, 0}, {660, 130});
    // The 20 unit insets at left and right leave 700 - 40 = 660 for the text, the width passed to
    // addLabel above.
    fieldText.view().rect().stretch(20, 0, 20, 0);
    // Dark text, because the plate behind it is white.
    fieldText.setColor({0.1f, 0.1f, 0.1f, 1});
    // Linked last because the label must exist first; it is a child of the field's own view.
    input.setTextComponent(&fieldText);
}

}  // namespace

// Only stores the builder under its name; no view is created by this function itself.
void registerTestScene(engine::SceneManager& scenes) { scenes.registerScene(kTestSceneName, &build); }
