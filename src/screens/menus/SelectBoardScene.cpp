// Layout of the board selection screen (1080x1920 canvas units, y up) and its registration.
#include "screens/menus/SelectBoardScene.h"

#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayoutGroup.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "rules/PegoraDifficultyType.h"
#include "screens/menus/BoardToastControl.h"
#include "screens/menus/MenuPieces.h"
#include "screens/menus/PointingHandControl.h"
#include "screens/menus/SelectBoardSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraScreenType.h"
#include "shell/PegoraTheme.h"

namespace {

using engine::Alignment;
using engine::Vec2;
namespace theme = PegoraTheme;

// Heights of the bands around the tile area, from the top and the bottom of the canvas. The tile
// area keeps 1000 x 1192 units on a 1080x1920 screen: 3 columns of 4 rows (12 tiles).
constexpr float kLegendTop = 246;
constexpr float kLegendHeight = 160;
constexpr float kGridTop = 428;
constexpr float kGridBottom = 300;
constexpr float kGridSide = 40;
constexpr float kPageButtonsBottom = 178;
const Vec2 kPageButtonSize{300, 130};
const Vec2 kHeaderButtonSize{150, 130};

// Places a view of `size` with its top edge `top` units below the parent's top, centred at x.
void placeFromTop(engine::View& v, float top, Vec2 size, float x = 0) {
    v.rect().place({0.5f, 1}, {0.5f, 1}, {x, -top}, size);
}

// Fills a fraction of the parent: anchors (x0, y0) to (x1, y1), no offsets.
void placeFraction(engine::View& v, float x0, float y0, float x1, float y1) {
    v.rect().setAnchors({x0, y0}, {x1, y1});
    v.rect().setPivot({0.5f, 0.5f});
    v.rect().setAnchoredPosition({0, 0});
    v.rect().setSizeDelta({0, 0});
}

// The colour of the selected difficulty (accent when no hub is running yet).
theme::ButtonStyle difficultyStyle() {
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    const PegoraDifficultyType* diff = hub ? hub->selectedDiff : nullptr;
    for (std::size_t i = 0; i < PegoraDifficultyType::values.size(); ++i)
        if (diff == PegoraDifficultyType::values[i]) return theme::DifficultyStyles[i];
    return theme::PrimaryStyle;
}

// A label of a tile face: fills a fraction of the face and shrinks to fit narrow tiles.
engine::Label& tileLabel(engine::View& face, const char* name, float fontSize, engine::Color color, bool bold,
                         float y0, float y1) {
    engine::Label& label = theme::makeLabel(name, &face, "", fontSize, color, Alignment::MiddleCenter, bold);
    placeFraction(label.view(), 0.04f, y0, 0.96f, y1);
    label.setWrap(false);
    label.setBestFit(true, fontSize * 0.45f, fontSize);
    return label;
}

// The hidden tile every board tile is copied from: a raised light plate with the board number on
// top, the pin count under it, then the best time and rounds (or the "unsolved" word), and the
// star over the top-right corner.
engine::View& buildToastTemplate(engine::View& root) {
    engine::View& tile = engine::View::create("ToastTemplate", &root);
    tile.rect().setSizeDelta({250, 250});
    auto& lip = tile.addComponent<engine::Image>();
    lip.setColor(theme::PlateShade);
    lip.setCornerRadius(40);
    auto& control = tile.addComponent<BoardToastControl>();
    auto& button = tile.addComponent<engine::Button>();

    engine::View& faceView = engine::View::create("Face", &tile);
    faceView.rect().stretch(0, 10, 0, 0);
    auto& face = faceView.addComponent<engine::Image>();
    face.setColor(theme::Plate);
    face.setCornerRadius(40);
    face.setRaycastTarget(false);
    button.setTargetGraphic(&face);

    control.ToastLabel = &tileLabel(faceView, "ToastLabel", 96, theme::TextOnPlate, true, 0.50f, 0.96f);
    // Kept clear of the star in the top-right corner, also for three-digit numbers.
    placeFraction(control.ToastLabel->view(), 0.16f, 0.50f, 0.84f, 0.94f);
    // The small words of a tile stay readable on the densest grids (a wide window's small scale).
    control.PinsLabel = &tileLabel(faceView, "PinsLabel", 34, theme::TextOnPlateMuted, true, 0.36f, 0.52f);
    control.TimeLabel = &tileLabel(faceView, "TimeLabel", 36, theme::TextOnPlate, true, 0.19f, 0.36f);
    control.RoundsLabel = &tileLabel(faceView, "RoundsLabel", 30, theme::TextOnPlateMuted, false, 0.04f, 0.20f);
    control.UnsolvedLabel = &tileLabel(faceView, "UnsolvedLabel", 32, theme::SecondaryLip, true, 0.08f, 0.33f);

    // The par: a small pill over the top-left corner, opposite the star.
    engine::View& parBadge = engine::View::create("ParBadge", &tile);
    placeFraction(parBadge, -0.08f, 0.88f, 0.40f, 1.07f);
    auto& parPlate = parBadge.addComponent<engine::Image>();
    parPlate.setColor(theme::Secondary);
    parPlate.setCornerRadius(20);
    parPlate.setRaycastTarget(false);
    engine::Label& parLabel = theme::makeLabel("ParLabel", &parBadge, "", 33, theme::TextOnSecondary,
                                               Alignment::MiddleCenter, true);
    placeFraction(parLabel.view(), 0.05f, 0.0f, 0.95f, 1.0f);
    parLabel.setWrap(false);
    parLabel.setBestFit(true, 18, 33);
    parLabel.setRaycastTarget(false);
    parBadge.setActive(false);
    control.ParBadge = &parBadge;
    control.ParLabel = &parLabel;

    // A second, smaller star beside the first when the board was won in par or fewer rounds.
    engine::View& parStar = engine::View::create("ParStarImg", &tile);
    placeFraction(parStar, 0.58f, 0.86f, 0.80f, 1.08f);
    auto& parStarImg = parStar.addComponent<engine::Image>();
    parStarImg.setSprite("FinishedBoardImg");
    parStarImg.setPreserveAspect(true);
    parStarImg.setRaycastTarget(false);
    parStar.setActive(false);
    control.ParStarImg = &parStar;

    engine::View& star = engine::View::create("FinishedBoardImg", &tile);
    placeFraction(star, 0.77f, 0.77f, 1.11f, 1.11f);
    auto& starImg = star.addComponent<engine::Image>();
    starImg.setSprite("FinishedBoardImg");
    starImg.setPreserveAspect(true);
    starImg.setRaycastTarget(false);
    star.setActive(false);
    control.FinishedBoardImg = &star;

    button.onClick().addListener(&control, &BoardToastControl::OnToastClick);
    tile.setActive(false);
    return tile;
}

// A legend row: the yes/no mark and its text.
void buildLegendRow(engine::View& legend, const char* imgName, const char* lblName, float centerY,
                    engine::Ref<engine::Image>& img, engine::Ref<engine::Label>& lbl) {
    engine::View& mark = engine::View::create(imgName, &legend);
    mark.rect().place({0, 0}, {0, 0.5f}, {50, centerY}, {64, 64});
    auto& image = mark.addComponent<engine::Image>();
    image.setPreserveAspect(true);
    image.setRaycastTarget(false);
    img = &image;
    engine::Label& text =
        theme::makeLabel(lblName, &legend, "", theme::FontSmall, theme::TextLight, Alignment::MiddleLeft, true);
    text.view().rect().setAnchors({0, 0}, {1, 0});
    text.view().rect().setPivot({0, 0.5f});
    text.view().rect().setAnchoredPosition({140, centerY});
    text.view().rect().setSizeDelta({-180, 70});
    text.setWrap(false);
    text.setBestFit(true, 22, theme::FontSmall);
    lbl = &text;
}

// A header button with a symbol instead of a text (back, sound switch).
engine::Button& headerButton(engine::View& header, const char* name, const char* symbol, const theme::ButtonStyle& style,
                             bool left) {
    engine::Button& b = theme::makeButton(name, &header, symbol, style, kHeaderButtonSize, 64);
    const Vec2 anchor{left ? 0.0f : 1.0f, 0.5f};
    b.view().rect().place(anchor, anchor, {left ? 48.0f : -48.0f, 4}, kHeaderButtonSize);
    return b;
}

void buildHeader(engine::View& root, SelectBoardSceneManager& manager) {
    const theme::ButtonStyle diffStyle = difficultyStyle();
    engine::View& header = theme::makeHeader("Header", &root, "");
    if (engine::View* rule = header.findChild("Rule"))
        if (auto* img = rule->getComponent<engine::Image>()) img->setColor(diffStyle.face);
    if (engine::View* title = header.findChild("Title")) {
        title->setName("DiffLabel");
        title->rect().stretch(230, 8, 230, 0);
        if (auto* label = title->getComponent<engine::Label>()) {
            label->setColor(diffStyle.face);
            manager.DiffLabel = label;
        }
    }

    engine::Button& back = headerButton(header, "BackBtn", "\xE2\x97\x80", theme::SecondaryStyle, true);  // ◀
    back.onClick().addListener(&manager, &SelectBoardSceneManager::OnBackBtnClick);

    engine::Button& soundOn = headerButton(header, "SoundBtnOn", "\xE2\x99\xAB", theme::SecondaryStyle, false);  // ♫
    soundOn.onClick().addListener(&manager, &SelectBoardSceneManager::ClickSoundBtnOn);
    manager.SoundBtnOn = &soundOn;

    const theme::ButtonStyle muted{theme::Surface, theme::BackgroundDeep, theme::TextLightMuted};
    engine::Button& soundOff = headerButton(header, "SoundBtnOff", "\xE2\x99\xAB", muted, false);
    soundOff.onClick().addListener(&manager, &SelectBoardSceneManager::ClickSoundBtnOff);
    // A red cross over the note marks the muted state.
    engine::Label& cross = theme::makeLabel("Muted", soundOff.view().findChild("Face"), "\xE2\x9C\x95", 56,
                                            theme::Danger, Alignment::MiddleCenter, true);  // ✕
    cross.view().rect().place({1, 1}, {1, 1}, {-6, -4}, {60, 60});
    soundOff.view().setActive(false);
    manager.SoundBtnOff = &soundOff;
}

void buildLegend(engine::View& root, SelectBoardSceneManager& manager) {
    engine::Image& plate = theme::makePlate("Legend", &root, theme::Surface, theme::RadiusSmall);
    placeFromTop(plate.view(), kLegendTop, {1000, kLegendHeight});
    plate.setRaycastTarget(false);
    buildLegendRow(plate.view(), "EmptyPinsImg", "EmptyPinsLbl", kLegendHeight * 0.75f - 4, manager.EmptyPinsImg,
                   manager.EmptyPinsLbl);
    buildLegendRow(plate.view(), "DuplicatedPinsImg", "DuplicatedPinsLbl", kLegendHeight * 0.25f + 4,
                   manager.DuplicatedPinsImg, manager.DuplicatedPinsLbl);
    // The two lines read as one legend: one text size, that of the longer line's fit.
    theme::shareTextSize(plate.view(), {manager.EmptyPinsLbl.get(), manager.DuplicatedPinsLbl.get()});
}

void buildPaging(engine::View& root, SelectBoardSceneManager& manager) {
    engine::Button& prev = theme::makeButton("PrevPageBtn", &root, "\xE2\x97\x80", theme::PrimaryStyle,
                                             kPageButtonSize, 64);  // ◀
    prev.view().rect().place({0, 0}, {0, 0}, {60, kPageButtonsBottom}, kPageButtonSize);
    prev.onClick().addListener(&manager, &SelectBoardSceneManager::ClickPrevPageBtn);
    manager.PrevPageBtn = &prev;

    engine::Button& next = theme::makeButton("NextPageBtn", &root, "\xE2\x96\xB6", theme::PrimaryStyle,
                                             kPageButtonSize, 64);  // ▶
    next.view().rect().place({1, 0}, {1, 0}, {-60, kPageButtonsBottom}, kPageButtonSize);
    next.onClick().addListener(&manager, &SelectBoardSceneManager::ClickNextPageBtn);
    manager.NextPageBtn = &next;

    engine::Label& page = theme::makeLabel("PageLabel", &root, "", theme::FontBody, theme::TextLightMuted,
                                           Alignment::MiddleCenter, true);
    page.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, kPageButtonsBottom + 6}, {300, 130});
    page.setWrap(false);
    manager.PageLabel = &page;

    // The hand sits under the next-page button, finger up, and pushes toward it.
    engine::View& hand = engine::View::create("Hand", &root);
    hand.rect().place({1, 0}, {0.5f, 1}, {-60 - kPageButtonSize.x * 0.5f + 10, kPageButtonsBottom - 16}, {140, 140});
    auto& handImg = hand.addComponent<engine::Image>();
    handImg.setSprite("Hand");
    handImg.setPreserveAspect(true);
    handImg.setRaycastTarget(false);
    auto& motion = hand.addComponent<PointingHandControl>();
    motion.amplitude = 20;
    hand.setActive(false);
    manager.Hand = &hand;
}

}  // namespace

void BuildSelectBoardScene() {
    engine::View& root = theme::makeScreenCanvas("SelectBoardCanvas");
    menu_pieces::makeSoftDisc(root, "GlowTop", theme::rgb(0x3A4290, 0.30f), {980, 1500}, 760);
    menu_pieces::makeSoftDisc(root, "GlowBottom", theme::rgb(0x2B3170, 0.55f), {80, 420}, 680);
    auto& manager = root.addComponent<SelectBoardSceneManager>();

    buildHeader(root, manager);
    buildLegend(root, manager);

    engine::View& gridView = engine::View::create("ToastGrid", &root);
    gridView.rect().stretch(kGridSide, kGridBottom, kGridSide, kGridTop);
    auto& grid = gridView.addComponent<engine::GridLayoutGroup>();
    grid.setChildAlignment(Alignment::UpperCenter);
    manager.ToastGrid = &grid;
    manager.ToastTemplate = &buildToastTemplate(root);

    buildPaging(root, manager);
}

void RegisterSelectBoardScene(engine::SceneManager& scenes) {
    scenes.registerScene(std::string(PegoraScreenName(SELECTBOARD_SCREEN)), &BuildSelectBoardScene);
}
