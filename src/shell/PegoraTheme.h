// The game's shared look: palette, type sizes and radii for 1080x1920 layouts, and builders of the
// pieces every screen uses (screen canvas with background, plates, buttons, labels, headers).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LabelSizeGroup.h"
#include "engine/Math.h"
#include "engine/View.h"

// Every value is in canvas units of the 1080x1920 reference resolution; the canvas scales them to
// the screen, so a size here reads the same on every phone. Builders return the views they make so
// layout builders can place them (rect().place / stretch) and wire them as layout references.
namespace PegoraTheme {

using engine::Color;
using engine::Vec2;

// ---- Palette ----
// Colour from 0xRRGGBB and an alpha.
constexpr Color rgb(unsigned hex, float alpha = 1.0f) {
    return Color{static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

// Screen background: deep indigo, with a darker navy band for headers and wells.
inline constexpr Color Background = rgb(0x1C2150);
inline constexpr Color BackgroundDeep = rgb(0x121639);
// Lighter indigo for boards, rows and secondary surfaces on the background.
inline constexpr Color Surface = rgb(0x2B3170);
inline constexpr Color SurfaceRaised = rgb(0x3A4290);
// Light plates (cards, dialogs) and the dark text that sits on them.
inline constexpr Color Plate = rgb(0xF5F1E8);
inline constexpr Color PlateShade = rgb(0xD9D2C3);
inline constexpr Color TextOnPlate = rgb(0x23264A);
inline constexpr Color TextOnPlateMuted = rgb(0x5E6187);
// Warm accent of primary buttons, its lower lip, and the text on it.
inline constexpr Color Accent = rgb(0xF7A928);
inline constexpr Color AccentLip = rgb(0xC57A0E);
inline constexpr Color TextOnAccent = rgb(0x2A1C05);
// Secondary buttons: raised indigo with light text.
inline constexpr Color Secondary = rgb(0x4B55B0);
inline constexpr Color SecondaryLip = rgb(0x30388A);
inline constexpr Color TextOnSecondary = rgb(0xFFFFFF);
// Negative / destructive choice.
inline constexpr Color Danger = rgb(0xE2574C);
inline constexpr Color DangerLip = rgb(0xA93A31);
// Positive / success marks.
inline constexpr Color Success = rgb(0x4CC38A);
// One colour per difficulty, for the level's buttons, badges and headers (EASY, MEDIUM, HARD,
// INSANE), each with the darker lip of its raised buttons.
inline constexpr Color DiffEasy = rgb(0x43C07A);
inline constexpr Color DiffEasyLip = rgb(0x2A8A55);
inline constexpr Color DiffMedium = rgb(0xF2B733);
inline constexpr Color DiffMediumLip = rgb(0xB7841A);
inline constexpr Color DiffHard = rgb(0xF07B38);
inline constexpr Color DiffHardLip = rgb(0xB5531E);
inline constexpr Color DiffInsane = rgb(0xD94C6A);
inline constexpr Color DiffInsaneLip = rgb(0x9C2F48);
// Text on the background.
inline constexpr Color TextLight = rgb(0xFFFFFF);
inline constexpr Color TextLightMuted = rgb(0xB9BDEB);
// Highlight colour for emphasised words inside texts on the background (markup "#FFC857").
inline constexpr Color Highlight = rgb(0xFFC857);
// Dim layer behind a modal dialog, and the toast plate.
inline constexpr Color DimLayer = rgb(0x05071A, 0.72f);
inline constexpr Color ToastPlate = rgb(0x343C88, 0.97f);

// ---- Type sizes (canvas units) ----
inline constexpr float FontTitle = 120;    // game title on the menu
inline constexpr float FontHeader = 76;    // screen headers
inline constexpr float FontButton = 56;    // labels of primary buttons
inline constexpr float FontBody = 46;      // paragraphs, dialog texts
inline constexpr float FontSmall = 38;     // captions, legends, toasts
inline constexpr float FontTiny = 30;      // footers, version lines

// ---- Shapes (canvas units) ----
inline constexpr float RadiusPlate = 48;
inline constexpr float RadiusButton = 44;
inline constexpr float RadiusSmall = 24;
// Height of the darker lip under a raised button.
inline constexpr float ButtonLip = 12;
// Standard sizes.
inline constexpr Vec2 ButtonSize{720, 150};
inline constexpr Vec2 SmallButtonSize{360, 130};
inline constexpr float HeaderHeight = 220;
inline constexpr float Margin = 60;

// ---- Builders ----

// A root view with a screen canvas (1080x1920 kept whole on any screen shape) and a full-screen
// background plate as its first child. Returns the root; build the screen under it.
inline engine::View& makeScreenCanvas(std::string name, Color background = Background) {
    engine::View& root = engine::View::create(std::move(name));
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.setReferenceResolution({1080, 1920});
    canvas.setScreenMatchMode(engine::CanvasScreenMatchMode::Expand);
    engine::View& bg = engine::View::create("Background", &root);
    bg.rect().stretch();
    auto& img = bg.addComponent<engine::Image>();
    img.setColor(background);
    return root;
}

// A plain label filling its view (place it afterwards). Labels take no raycasts so touches reach
// the button or plate under them.
inline engine::Label& makeLabel(std::string name, engine::View* parent, std::string text, float fontSize,
                                Color color = TextLight,
                                engine::Alignment alignment = engine::Alignment::MiddleCenter, bool bold = false) {
    engine::View& v = engine::View::create(std::move(name), parent);
    auto& label = v.addComponent<engine::Label>();
    label.setText(std::move(text));
    label.setFontSize(fontSize);
    label.setColor(color);
    label.setAlignment(alignment);
    label.setBold(bold);
    label.setRaycastTarget(false);
    return label;
}

// A rounded plate (card, dialog box, row background) of a colour.
inline engine::Image& makePlate(std::string name, engine::View* parent, Color color = Plate,
                                float radius = RadiusPlate) {
    engine::View& v = engine::View::create(std::move(name), parent);
    auto& img = v.addComponent<engine::Image>();
    img.setColor(color);
    img.setCornerRadius(radius);
    return img;
}

// Colours of a raised button.
struct ButtonStyle {
    Color face;
    Color lip;
    Color text;
};
inline constexpr ButtonStyle PrimaryStyle{Accent, AccentLip, TextOnAccent};
inline constexpr ButtonStyle SecondaryStyle{Secondary, SecondaryLip, TextOnSecondary};
inline constexpr ButtonStyle DangerStyle{Danger, DangerLip, TextLight};
inline constexpr ButtonStyle LightStyle{Plate, PlateShade, TextOnPlate};
// Buttons of the four difficulties, in level order (EASY, MEDIUM, HARD, INSANE).
inline constexpr ButtonStyle DifficultyStyles[4]{{DiffEasy, DiffEasyLip, TextLight},
                                                 {DiffMedium, DiffMediumLip, TextOnAccent},
                                                 {DiffHard, DiffHardLip, TextLight},
                                                 {DiffInsane, DiffInsaneLip, TextLight}};

// A raised, rounded button: the view carries the lip plate and the Button; child "Face" is the
// coloured face (the button's target graphic, tinted when pressed) and child "Text" the label.
// The view is sized `size`; place it with rect().place or rect().setAnchoredPosition.
inline engine::Button& makeButton(std::string name, engine::View* parent, std::string text,
                                  const ButtonStyle& style = PrimaryStyle, Vec2 size = ButtonSize,
                                  float fontSize = FontButton) {
    engine::View& v = engine::View::create(std::move(name), parent);
    v.rect().setSizeDelta(size);
    auto& lip = v.addComponent<engine::Image>();
    lip.setColor(style.lip);
    lip.setCornerRadius(RadiusButton);
    engine::View& faceView = engine::View::create("Face", &v);
    faceView.rect().stretch(0, ButtonLip, 0, 0);
    auto& face = faceView.addComponent<engine::Image>();
    face.setColor(style.face);
    face.setCornerRadius(RadiusButton);
    face.setRaycastTarget(false);
    engine::Label& label = makeLabel("Text", &faceView, std::move(text), fontSize, style.text,
                                     engine::Alignment::MiddleCenter, true);
    label.view().rect().stretch(24, 0, 24, 0);
    label.setBestFit(true, fontSize * 0.5f, fontSize);
    label.setWrap(false);
    auto& button = v.addComponent<engine::Button>();
    button.setTargetGraphic(&face);
    return button;
}

// The label of a button made by makeButton (nullptr for other buttons). Found as the first label
// under the face, so a screen may rename it after its layout reference.
inline engine::Label* buttonLabel(const engine::Button& button) {
    engine::View* face = button.view().find("Face");
    return face ? face->getComponentInChildren<engine::Label>(true) : nullptr;
}

// Makes the labels share one text size (the smallest best fit among those shown): the captions of
// a row of buttons, or a row of value lines. The group lives on `holder`, a view that lives as long
// as the labels (their common parent). Null labels are skipped.
inline engine::LabelSizeGroup& shareTextSize(engine::View& holder, std::initializer_list<engine::Label*> labels) {
    auto* group = holder.getComponent<engine::LabelSizeGroup>();
    if (!group) group = &holder.addComponent<engine::LabelSizeGroup>();
    for (engine::Label* l : labels)
        if (l) group->add(*l);
    return *group;
}

// Gives the label of a themed button the name of the layout reference that holds it and returns it.
inline engine::Label* namedButtonLabel(const engine::Button& button, std::string name) {
    engine::Label* label = buttonLabel(button);
    if (label) label->view().setName(std::move(name));
    return label;
}

// A notice for a state the player must see at once (the server cannot be reached): a deep plate
// with a red outline, a red disc with "!" at its left and a bold text that wraps beside it. The
// plate is `size` canvas units and takes touches, so that none reaches what it covers; place its
// view afterwards. Returns the text's label (child "Text" of the plate).
inline engine::Label& makeNotice(std::string name, engine::View* parent, Vec2 size, float fontSize = 58) {
    engine::Image& plate = makePlate(std::move(name), parent, rgb(0x121639, 0.96f), RadiusSmall);
    plate.view().rect().setSizeDelta(size);
    plate.setOutline(6, Danger);
    const float disc = 96;
    engine::Image& mark = makePlate("Mark", &plate.view(), Danger, disc / 2);
    mark.view().rect().place({0, 0.5f}, {0, 0.5f}, {30, 0}, {disc, disc});
    mark.setRaycastTarget(false);
    engine::Label& bang = makeLabel("MarkText", &mark.view(), "!", disc * 0.7f, TextLight, engine::Alignment::MiddleCenter, true);
    bang.view().rect().stretch();
    engine::Label& text = makeLabel("Text", &plate.view(), "", fontSize, TextLight, engine::Alignment::MiddleLeft, true);
    text.view().rect().stretch(30 + disc + 30, 16, 36, 16);
    text.setWrap(true);
    text.setLineSpacing(1.05f);
    text.setBestFit(true, fontSize * 0.7f, fontSize);
    return text;
}

// A header band across the top of a canvas: darker navy, with a bold centred title (child "Title")
// and a thin accent rule along its lower edge. Returns the band's view.
inline engine::View& makeHeader(std::string name, engine::View* parent, std::string title) {
    engine::View& band = engine::View::create(std::move(name), parent);
    band.rect().setAnchors({0, 1}, {1, 1});
    band.rect().setPivot({0.5f, 1});
    band.rect().setAnchoredPosition({0, 0});
    band.rect().setSizeDelta({0, HeaderHeight});
    auto& img = band.addComponent<engine::Image>();
    img.setColor(BackgroundDeep);
    engine::View& rule = engine::View::create("Rule", &band);
    rule.rect().setAnchors({0, 0}, {1, 0});
    rule.rect().setPivot({0.5f, 0});
    rule.rect().setAnchoredPosition({0, 0});
    rule.rect().setSizeDelta({0, 8});
    rule.addComponent<engine::Image>().setColor(Accent);
    engine::Label& label = makeLabel("Title", &band, std::move(title), FontHeader, TextLight,
                                     engine::Alignment::MiddleCenter, true);
    label.view().rect().stretch(Margin, 8, Margin, 0);
    label.setBestFit(true, FontHeader * 0.5f, FontHeader);
    return band;
}

}  // namespace PegoraTheme
