// Layout of the free-play settings screen (1080x1920 canvas units, y up).
#include "screens/menus/FreePlayScene.h"

#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/View.h"
#include "rules/PegoraFreePlaySettings.h"
#include "screens/menus/FreePlaySceneManager.h"
#include "screens/menus/MenuPieces.h"
#include "shell/PegoraTheme.h"

namespace {

using engine::Alignment;
using engine::Vec2;
namespace theme = PegoraTheme;
using M = FreePlaySceneManager;

// Row i starts at 270 + i * (176 + 20) units below the canvas top, so row 0 covers 270 to 446 and
// row 4 covers 1054 to 1230. What is built under the rows is placed relative to their end, so
// changing a height or gap here moves the rest of the page with it.
constexpr float kRowTop = 270;
constexpr float kRowHeight = 176;
constexpr float kRowGap = 20;
constexpr float kRowWidth = 980;
constexpr Vec2 kArrowSize{120, 120};

// Takes top as a distance downwards from the parent's upper edge and negates it, because canvas y
// grows upwards. The point placed is the view's own top centre, so x = 0 centres it and the height
// extends down from top.
void placeFromTop(engine::View& v, float top, Vec2 size, float x = 0) {
    v.rect().place({0.5f, 1}, {0.5f, 1}, {x, -top}, size);
}

// One stepper row: a plate with the caption over the left half and, on the right, the value
// between its two arrow buttons.
void buildRow(engine::View& root, M& m, int index, void (M::*less)(), void (M::*more)()) {
    // Works out the row's place from its index alone; the same index picks the manager's Rows
    // entry, so what is seen at a position and what Refresh writes there stay paired.
    const float top = kRowTop + float(index) * (kRowHeight + kRowGap);
    engine::Image& plate = theme::makePlate("Row" + std::to_string(index), &root, theme::Surface, 40);
    placeFromTop(plate.view(), top, {kRowWidth, kRowHeight});
    plate.setRaycastTarget(false);
    // A reference into the manager, not a copy: the assignments to refs below are what connect
    // this row's views to the controller. The array access is unchecked, so index must stay within
    // 0 to ROW_COUNT - 1.
    M::StepperRow& refs = m.Rows[std::size_t(index)];

    // Created without text; FreePlaySceneManager::Refresh writes the caption in the player's
    // language, and the best fit shrinks a long one because wrapping is off.
    engine::Label& caption = theme::makeLabel("Caption", &plate.view(), "", theme::FontSmall * 1.1f, theme::TextLightMuted,
                                              Alignment::MiddleLeft, true);
    caption.view().rect().place({0, 0.5f}, {0, 0.5f}, {36, 0}, {400, kRowHeight - 20});
    caption.setWrap(false);
    caption.setBestFit(true, 22, theme::FontSmall);
    refs.caption = &caption;

    engine::Button& lessBtn =
        theme::makeButton("LessBtn", &plate.view(), "\xE2\x97\x80", theme::SecondaryStyle, kArrowSize, 54);  // ◀
    // The three controls are laid out from the plate's right edge: this arrow covers 550 to 430
    // units from it, the value 420 to 160 and the other arrow 150 to 30, which leaves 10 units
    // between neighbours. Change one width and the other offsets must follow.
    lessBtn.view().rect().place({1, 0.5f}, {1, 0.5f}, {-430, 4}, kArrowSize);
    lessBtn.onClick().addListener(&m, less);
    refs.less = &lessBtn;

    engine::Label& value = theme::makeLabel("Value", &plate.view(), "", theme::FontBody, theme::TextLight,
                                            Alignment::MiddleCenter, true);
    value.view().rect().place({1, 0.5f}, {1, 0.5f}, {-160, 0}, {260, kRowHeight - 20});
    value.setWrap(false);
    value.setBestFit(true, 24, theme::FontBody);
    refs.value = &value;

    engine::Button& moreBtn =
        theme::makeButton("MoreBtn", &plate.view(), "\xE2\x96\xB6", theme::SecondaryStyle, kArrowSize, 54);  // ▶
    moreBtn.view().rect().place({1, 0.5f}, {1, 0.5f}, {-30, 4}, kArrowSize);
    moreBtn.onClick().addListener(&m, more);
    refs.more = &moreBtn;
}

// The colours in play: one pin in its hole per colour of the whole palette, on a plate under the
// rows; the controller shows the setting's first colourCount.
void buildPalette(engine::View& root, M& m, float top) {
    engine::Image& strip = theme::makePlate("PaletteStrip", &root, theme::BackgroundDeep, 40);
    placeFromTop(strip.view(), top, {kRowWidth, 120});
    strip.setRaycastTarget(false);
    const PegoraGuessColorList list = PegoraFreePlaySettings::ColourList();
    // The strip keeps 30 units free at each end and splits the remaining 920 evenly over the whole
    // palette. The 0.5 added to i below centres each pin in its share, so the first sits at 30 +
    // step / 2.
    const float step = (kRowWidth - 60) / float(PegoraFreePlaySettings::MAX_COLOURS);
    for (int i = 0; i < PegoraFreePlaySettings::MAX_COLOURS; ++i) {
        // Pin i takes entry i + 1 of the list, so entry 0 never appears on the strip and the list
        // must hold at least MAX_COLOURS + 1 entries.
        const std::string sprite(list[std::size_t(i) + 1]->colorCode);
        engine::View& pin = menu_pieces::makePinInHole(strip.view(), "Pin" + std::to_string(i), sprite,
                                                       {30 + step * (float(i) + 0.5f), 60}, 84);
        // The slot number must equal the colour's order, because Refresh shows the slots below
        // colourCount and hides the others.
        m.PalettePins[std::size_t(i)] = &pin;
    }
}

}  // namespace

void BuildFreePlayScene() {
    engine::View& root = theme::makeScreenCanvas("FreePlayCanvas");
    // The manager is added before the widgets because every builder below needs it, both to store
    // its references and as the target of its click listeners.
    auto& manager = root.addComponent<FreePlaySceneManager>();

    const menu_pieces::PageHeader header = menu_pieces::makePageHeader(root);
    manager.TitleLbl = header.title;
    header.back.onClick().addListener(&manager, &FreePlaySceneManager::OnBackBtnClick);

    // The row numbers are a contract with Refresh, which fills captions and values by position and
    // turns the same number into a Row to dim the arrows. Reordering rows here means reordering
    // them there too.
    buildRow(root, manager, 0, &M::OnLengthLess, &M::OnLengthMore);
    buildRow(root, manager, 1, &M::OnColoursLess, &M::OnColoursMore);
    buildRow(root, manager, 2, &M::OnRepeatsLess, &M::OnRepeatsMore);
    buildRow(root, manager, 3, &M::OnEmptiesLess, &M::OnEmptiesMore);
    buildRow(root, manager, 4, &M::OnRoundLimitLess, &M::OnRoundLimitMore);
    // The captions share one text size: the best fit of the longest in the player's language.
    theme::shareTextSize(root, {manager.Rows[0].caption.get(), manager.Rows[1].caption.get(), manager.Rows[2].caption.get(),
                                manager.Rows[3].caption.get(), manager.Rows[4].caption.get()});
    // With five rows this is 270 + 5 * 196 = 1250, which includes the gap after the last row. The
    // palette then starts at 1260, the progress text at 1410, CONTINUE at 1550 and NEW GAME at
    // 1730, ending at 1880 of the canvas's 1920.
    const float rowsEnd = kRowTop + float(M::ROW_COUNT) * (kRowHeight + kRowGap);
    buildPalette(root, manager, rowsEnd + 10);

    engine::Label& progress = theme::makeLabel("InProgressLbl", &root, "", theme::FontSmall, theme::Highlight,
                                               Alignment::MiddleCenter, false);
    placeFromTop(progress.view(), rowsEnd + 160, {kRowWidth, 120});
    progress.setBestFit(true, 24, theme::FontSmall);
    manager.InProgressLbl = &progress;

    const Vec2 bigSize{740, 150};
    // Always built and given its own space; Refresh only switches it on or off with the stored
    // game, so NEW GAME does not move when it is hidden.
    engine::Button& cont = theme::makeButton("ContinueBtn", &root, "", theme::SecondaryStyle, bigSize, theme::FontButton);
    placeFromTop(cont.view(), rowsEnd + 300, bigSize);
    cont.onClick().addListener(&manager, &FreePlaySceneManager::OnContinueClick);
    manager.ContinueBtn = &cont;
    manager.ContinueTxt = theme::namedButtonLabel(cont, "ContinueTxt");

    engine::Button& play = theme::makeButton("NewGameBtn", &root, "", theme::PrimaryStyle, bigSize, theme::FontButton);
    placeFromTop(play.view(), rowsEnd + 480, bigSize);
    play.onClick().addListener(&manager, &FreePlaySceneManager::OnNewGameClick);
    manager.NewGameTxt = theme::namedButtonLabel(play, "NewGameTxt");
}
