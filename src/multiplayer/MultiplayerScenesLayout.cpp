// Layouts of the multiplayer lobby and the joining screen (1080x1920 canvas units, y up).
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Toggle.h"
#include "engine/View.h"
#include "multiplayer/JoingMatchSceneManager.h"
#include "multiplayer/MultiplayerScenes.h"
#include "multiplayer/MultiplayerSceneManager.h"
#include "shell/PegoraScreenType.h"
#include "shell/PegoraTheme.h"

namespace {

using engine::Alignment;
using engine::Vec2;
namespace theme = PegoraTheme;

constexpr Vec2 kHeaderButtonSize{150, 130};

// Places a view of `size` with its top edge `top` units below the parent's top, centred at x.
void placeFromTop(engine::View& v, float top, Vec2 size, float x = 0) {
    v.rect().place({0.5f, 1}, {0.5f, 1}, {x, -top}, size);
}

// The 1080x1920 column that holds a screen's content below the full-width header. A tall window
// keeps it at the top (the rest of the canvas stays background, as on the menus); a wide one keeps
// it centred. Anchors given in fractions of the height (the private block's) are fractions of the
// column, so the content keeps the proportions of the reference screen in every window shape.
engine::View& contentColumn(engine::View& root, Vec2 anchor) {
    engine::View& column = engine::View::create("ContentColumn", &root);
    column.rect().place(anchor, anchor, {0, 0}, {1080, 1920});
    return column;
}

// A soft disc of colour behind the content, for depth (as on the menus).
void softDisc(engine::View& root, const char* name, engine::Color color, Vec2 center, float diameter) {
    engine::View& v = engine::View::create(name, &root);
    v.rect().place({0, 0}, {0.5f, 0.5f}, center, {diameter, diameter});
    auto& img = v.addComponent<engine::Image>();
    img.setSprite("UI_CIRCLE");
    img.setColor(color);
    img.setRaycastTarget(false);
}

// A pin hole with a pin of `sprite` in it, centred at `center` of the parent (bottom-left anchors).
// Returns the pin's view (child "Pin" of the hole).
engine::View& pinInHole(engine::View& parent, std::string name, const char* sprite, Vec2 center, float size) {
    engine::View& hole = engine::View::create(std::move(name), &parent);
    hole.rect().place({0, 0}, {0.5f, 0.5f}, center, {size, size});
    auto& holeImg = hole.addComponent<engine::Image>();
    holeImg.setSprite("PinHole");
    holeImg.setPreserveAspect(true);
    holeImg.setRaycastTarget(false);
    engine::View& pin = engine::View::create("Pin", &hole);
    pin.rect().stretch(size * 0.09f, size * 0.09f, size * 0.09f, size * 0.09f);
    auto& pinImg = pin.addComponent<engine::Image>();
    pinImg.setSprite(sprite);
    pinImg.setPreserveAspect(true);
    pinImg.setRaycastTarget(false);
    return pin;
}

engine::Button& headerButton(engine::View& header, const char* name, const char* symbol,
                             const theme::ButtonStyle& style, bool left) {
    engine::Button& b = theme::makeButton(name, &header, symbol, style, kHeaderButtonSize, 64);
    const Vec2 anchor{left ? 0.0f : 1.0f, 0.5f};
    b.view().rect().place(anchor, anchor, {left ? 48.0f : -48.0f, 4}, kHeaderButtonSize);
    return b;
}

// ---- Lobby ----

void buildLobbyHeader(engine::View& root, MultiplayerSceneManager& m) {
    engine::View& header = theme::makeHeader("Header", &root, "");
    if (engine::View* title = header.findChild("Title")) {
        title->setName("TitleScreenLbl");
        title->rect().stretch(230, 8, 230, 0);
        m.TitleScreenLbl = title->getComponent<engine::Label>();
    }
    engine::Button& back = headerButton(header, "BackBtn", "\xE2\x97\x80", theme::SecondaryStyle, true);  // ◀
    back.onClick().addListener(&m, &MultiplayerSceneManager::OnBackBtnClick);

    // Named after the references that hold them; each is bound to the handler of its state.
    engine::Button& soundOn = headerButton(header, "SoundBtnOn", "\xE2\x99\xAB", theme::SecondaryStyle, false);  // ♫
    soundOn.onClick().addListener(&m, &MultiplayerSceneManager::OnEnabledSoundBtnPress);
    m.SoundBtnOn = &soundOn;
    const theme::ButtonStyle muted{theme::Surface, theme::BackgroundDeep, theme::TextLightMuted};
    engine::Button& soundOff = headerButton(header, "SoundBtnOff", "\xE2\x99\xAB", muted, false);
    soundOff.onClick().addListener(&m, &MultiplayerSceneManager::OnDisabledSoundBtnPress);
    engine::Label& cross = theme::makeLabel("Muted", soundOff.view().findChild("Face"), "\xE2\x9C\x95", 56,
                                            theme::Danger, Alignment::MiddleCenter, true);  // ✕
    cross.view().rect().place({1, 1}, {1, 1}, {-6, -4}, {60, 60});
    soundOff.view().setActive(false);
    m.SoundBtnOff = &soundOff;
}

// One card of the online record: a coloured badge with a symbol and the count beside it.
engine::Label& recordCard(engine::View& root, const char* name, const char* labelName, const char* symbol,
                          engine::Color badge, float x) {
    engine::Image& card = theme::makePlate(name, &root, theme::Surface, theme::RadiusSmall);
    // Narrow and short enough for a toast resting on the explanation to cover the pair whole.
    placeFromTop(card.view(), 275, {440, 160}, x);
    card.setOutline(4, theme::SurfaceRaised);
    card.setRaycastTarget(false);
    engine::Image& dot = theme::makePlate("Badge", &card.view(), badge, 55);
    dot.view().rect().place({0, 0.5f}, {0, 0.5f}, {30, 0}, {110, 110});
    dot.setRaycastTarget(false);
    engine::Label& icon = theme::makeLabel("Icon", &dot.view(), symbol, 60, theme::TextOnAccent,
                                           Alignment::MiddleCenter, true);
    icon.view().rect().stretch();
    engine::Label& text = theme::makeLabel(labelName, &card.view(), "", theme::FontBody, theme::TextLight,
                                           Alignment::MiddleLeft, true);
    text.view().rect().stretch(165, 10, 24, 10);
    text.setWrap(false);
    text.setBestFit(true, 26, theme::FontBody);
    return text;
}

// Two pins facing each other behind the closed private block: the mode at a glance.
void buildVersus(engine::View& root, MultiplayerSceneManager& m) {
    engine::View& art = engine::View::create("VersusArt", &root);
    art.rect().place({0.5f, 0}, {0.5f, 0.5f}, {0, 640}, {760, 300});
    pinInHole(art, "LeftPin", "RED", {170, 150}, 230);
    pinInHole(art, "RightPin", "BLUE", {590, 150}, 230);
    engine::Label& vs = theme::makeLabel("Versus", &art, "VS", theme::FontHeader, theme::Highlight,
                                         Alignment::MiddleCenter, true);
    vs.view().rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 150});
    vs.setWrap(false);
    m.VersusArt = &art;
}

// The check box: a light square with a check mark, and its label, on one touch target.
void buildPrivateCheck(engine::View& frame, MultiplayerSceneManager& m) {
    engine::View& row = engine::View::create("PrivateCheck", &frame);
    row.rect().setAnchors({0, 1}, {1, 1});
    row.rect().setPivot({0.5f, 1});
    row.rect().setAnchoredPosition({0, -58});
    row.rect().setSizeDelta({-60, 170});
    auto& hit = row.addComponent<engine::Image>();
    hit.setColor(theme::rgb(0x000000, 0.0f));
    engine::Image& box = theme::makePlate("CheckBox", &row, theme::Plate, 22);
    box.view().rect().place({0, 0.5f}, {0, 0.5f}, {20, 0}, {110, 110});
    box.setRaycastTarget(false);
    engine::Label& mark = theme::makeLabel("Checkmark", &box.view(), "\xE2\x9C\x93", 84, theme::AccentLip,
                                           Alignment::MiddleCenter, true);  // ✓
    mark.view().rect().stretch();
    engine::Label& label = theme::makeLabel("PrivateCheckBoxLbl", &row, "", theme::FontButton, theme::TextLight,
                                            Alignment::MiddleLeft, true);
    label.view().rect().stretch(170, 0, 10, 0);
    label.setWrap(false);
    label.setBestFit(true, 30, theme::FontButton);
    m.PrivateCheckBoxLbl = &label;
    auto& toggle = row.addComponent<engine::Toggle>();
    toggle.setTargetGraphic(&box);
    toggle.setCheckmark(&mark);
    toggle.onValueChanged().addListener(&m, &MultiplayerSceneManager::OnPrivateCheckChanged);
    m.PrivateCheck = &toggle;
}

// The inner part: the code label and field, and the explanation of private matches. Hung from the
// frame's top at a fixed size so the texts do not reflow while the frame opens.
void buildPrivateHiddenBlock(engine::View& frame, MultiplayerSceneManager& m) {
    engine::View& block = engine::View::create("linkPrivateHiddenBlock", &frame);
    block.rect().setAnchors({0, 1}, {1, 1});
    block.rect().setPivot({0.5f, 1});
    block.rect().setAnchoredPosition({0, -236});
    block.rect().setSizeDelta({-60, 580});
    block.addComponent<engine::CanvasGroup>();

    engine::Label& fieldLabel = theme::makeLabel("PrivateFieldLbl", &block, "", theme::FontBody, theme::TextLightMuted,
                                                 Alignment::MiddleLeft, true);
    fieldLabel.view().rect().place({0, 1}, {0, 1}, {20, -10}, {450, 140});
    fieldLabel.setWrap(false);
    fieldLabel.setBestFit(true, 26, theme::FontBody);
    m.PrivateFieldLbl = &fieldLabel;

    engine::Image& fieldBox = theme::makePlate("PrivateCodeField", &block, theme::Plate, theme::RadiusSmall);
    fieldBox.view().rect().place({1, 1}, {1, 1}, {-20, -10}, {380, 140});
    fieldBox.setOutline(5, theme::Accent);
    engine::Label& text = theme::makeLabel("Text", &fieldBox.view(), "", theme::FontButton, theme::TextOnPlate,
                                           Alignment::MiddleCenter, true);
    text.view().rect().stretch(24, 0, 24, 0);
    text.setWrap(false);
    // A hint in words, smaller and fainter than a typed code (the lobby sets its text).
    engine::Label& hint = theme::makeLabel("Placeholder", &fieldBox.view(), "", theme::FontSmall,
                                           theme::TextOnPlateMuted, Alignment::MiddleCenter);
    hint.view().rect().stretch(24, 0, 24, 0);
    hint.setWrap(false);
    hint.setBestFit(true, 20, theme::FontSmall);
    hint.setAlpha(0.6f);
    auto& field = fieldBox.view().addComponent<engine::InputField>();
    field.setContentType(engine::ContentType::IntegerNumber);
    field.setCharacterLimit(9);  // every 9-digit code fits a 32-bit integer
    field.setTextComponent(&text);
    field.setPlaceholder(&hint);
    m.PrivateCodeField = &field;

    engine::Label& desc = theme::makeLabel("PrivateDescriptionText", &block, "", theme::FontSmall, theme::TextLight,
                                           Alignment::UpperLeft);
    desc.view().rect().stretch(20, 20, 20, 190);
    desc.setBestFit(true, 24, theme::FontSmall);
    desc.setLineSpacing(1.08f);
    desc.setRichText(true);
    m.PrivateDescriptionText = &desc;
    m.linkPrivateHiddenBlock = &block;
}

void buildPrivateBlock(engine::View& root, MultiplayerSceneManager& m) {
    engine::Image& frame = theme::makePlate("linkPrivateOuterBlockRT", &root, theme::Surface, theme::RadiusPlate);
    // Horizontal anchors fixed; the vertical minimum moves between 0.47 (closed) and 0.2 (open).
    frame.view().rect().setAnchors({0.06f, 0.47f}, {0.94f, 0.62f});
    frame.view().rect().setPivot({0.5f, 1});
    frame.view().rect().setAnchoredPosition({0, 0});
    frame.view().rect().setSizeDelta({0, 0});
    frame.setOutline(4, theme::SurfaceRaised);
    frame.setRaycastTarget(false);
    buildPrivateCheck(frame.view(), m);
    buildPrivateHiddenBlock(frame.view(), m);
    m.linkPrivateOuterBlockRT = &frame.view();
}

// ---- Joining screen ----

constexpr const char* kWaitingPins[5] = {"RED", "YELLOW", "GREEN", "BLUE", "PURPLE"};

}  // namespace

void BuildMultiplayerScene() {
    engine::View& root = theme::makeScreenCanvas("MultiplayerCanvas");
    softDisc(root, "GlowTop", theme::rgb(0x3A4290, 0.35f), {960, 1600}, 760);
    softDisc(root, "GlowBottom", theme::rgb(0x2B3170, 0.6f), {90, 360}, 640);
    auto& m = root.addComponent<MultiplayerSceneManager>();
    engine::View& column = contentColumn(root, {0.5f, 1});
    buildLobbyHeader(root, m);

    m.GameCountLbl = &recordCard(column, "GameCountCard", "GameCountLbl", "#", theme::SurfaceRaised, -235);
    if (engine::View* icon = m.GameCountLbl->view().parent()->findChild("Badge"))
        if (auto* l = icon->getComponentInChildren<engine::Label>(true)) l->setColor(theme::TextLight);
    m.WinCountLbl = &recordCard(column, "WinCountCard", "WinCountLbl", "\xE2\x98\x85", theme::Accent, 235);  // ★
    // The two counts read as a pair: one text size, the one the longer needs.
    theme::shareTextSize(column, {m.GameCountLbl.get(), m.WinCountLbl.get()});

    engine::Label& desc = theme::makeLabel("DescriptionText", &column, "", theme::FontBody, theme::TextLight,
                                           Alignment::MiddleCenter);
    placeFromTop(desc.view(), 470, {960, 250});
    desc.setBestFit(true, 28, theme::FontBody);
    desc.setLineSpacing(1.08f);
    desc.setRichText(true);
    m.DescriptionText = &desc;

    buildVersus(column, m);
    buildPrivateBlock(column, m);

    engine::Button& play = theme::makeButton("PlayBtn", &column, "", theme::PrimaryStyle, {720, 170}, theme::FontButton * 1.2f);
    play.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, 140}, {720, 170});
    play.onClick().addListener(&m, &MultiplayerSceneManager::OnPlayBtnClick);
    m.PlayBtnLbl = theme::namedButtonLabel(play, "PlayBtnLbl");
    m.PlayBtn = &play.view();
}

void BuildJoiningMatchScene() {
    engine::View& root = theme::makeScreenCanvas("JoiningMatchCanvas");
    softDisc(root, "GlowTop", theme::rgb(0x3A4290, 0.35f), {940, 1560}, 800);
    softDisc(root, "GlowBottom", theme::rgb(0x2B3170, 0.6f), {120, 420}, 700);
    auto& m = root.addComponent<JoingMatchSceneManager>();
    // No header here: the title, the pins and the cancel button stay together in the middle.
    engine::View& column = contentColumn(root, {0.5f, 0.5f});

    engine::Label& title = theme::makeLabel("ScreenLabel", &column, "", theme::FontHeader, theme::TextLight,
                                            Alignment::MiddleCenter, true);
    placeFromTop(title.view(), 420, {940, 300});
    title.setBestFit(true, 40, theme::FontHeader);
    title.setLineSpacing(1.1f);
    m.ScreenLabel = &title;

    engine::Image& row = theme::makePlate("PinRow", &column, theme::Surface, 90);
    row.view().rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {900, 200});
    row.setOutline(4, theme::SurfaceRaised);
    row.setRaycastTarget(false);
    for (int i = 0; i < 5; ++i) {
        engine::View& pin = pinInHole(row.view(), "AnimPinHole" + std::to_string(i), kWaitingPins[i],
                                      {130.0f + 160.0f * static_cast<float>(i), 100}, 140);
        pin.setName("AnimPin" + std::to_string(i));
        m.AnimPinList.emplace_back(&pin);
    }

    // The cancel button is named after its handler, OnBackBtnClick.
    engine::Button& cancel = theme::makeButton("BackBtn", &column, "", theme::DangerStyle, {600, 160}, theme::FontButton);
    cancel.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, 200}, {600, 160});
    cancel.onClick().addListener(&m, &JoingMatchSceneManager::OnBackBtnClick);
    m.CancelLabel = theme::namedButtonLabel(cancel, "CancelLabel");

    // Between the pins and the cancel button, shown only while the server cannot be reached.
    engine::Label& notice = theme::makeNotice("ConnectionNotice", &column, {940, 240});
    notice.view().parent()->rect().place({0.5f, 0}, {0.5f, 0}, {0, 500}, {940, 240});
    notice.view().setName("ConnectionNoticeLbl");
    m.ConnectionNotice = notice.view().parent();
    m.ConnectionNoticeLbl = &notice;
}

void RegisterMultiplayerScenes(engine::SceneManager& scenes) {
    scenes.registerScene(std::string(PegoraScreenName(MULTIPLAYER_SCREEN)), &BuildMultiplayerScene);
    scenes.registerScene(std::string(PegoraScreenName(JOINING_MATCH)), &BuildJoiningMatchScene);
}
