// Layout of the match screen (1080x1920 canvas units, y up) and its registration by name.
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayoutGroup.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/View.h"
#include "screens/match/AvailablePinControl.h"
#include "screens/match/CodesLeftHelperControl.h"
#include "screens/match/MatchKeyboardControl.h"
#include "screens/match/ControlEndPanelAnimation.h"
#include "screens/match/DragPinControl.h"
#include "screens/match/MatchInputHandler.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/MatchScene.h"
#include "screens/match/MatchPlayToolsControl.h"
#include "screens/match/MatchRoundFocusControl.h"
#include "screens/match/RoundHintWordsControl.h"
#include "screens/match/MatchSceneManager.h"
#include "screens/match/RoundHintPinControl.h"
#include "screens/match/RoundPinControl.h"
#include "screens/match/ScrollPositionControl.h"
#include "screens/match/ShakeAnimationControl.h"
#include "shell/PegoraScreenType.h"
#include "shell/PegoraTheme.h"

namespace {

using engine::Alignment;
using engine::Vec2;
namespace theme = PegoraTheme;

// Heights of the fixed bands, top to bottom. The round list runs from under the top menu to the
// bottom panel; the clock and solution band lies over the top of the list, which is why the list
// keeps a top inset (0.3 of its width, 324 units) above the open round.
constexpr float kTopMenuHeight = 150;
// The codes-left count in the clock plate's height: the number at about the clock's size (it
// holds "1,073,741,824"), the words under it smaller.
constexpr float kCodesLeftFont = 48;
constexpr float kCodesLeftWordsFont = 33;
constexpr float kHeaderHeight = 324;
constexpr float kBottomHeight = 430;
// Width of the round list: the canvas's reference width.
constexpr float kBoardWidth = 1080;
// Row template height: the upper bound of a row (rows are min(this, PinSize × 1.8) high).
constexpr float kRowTemplateHeight = 270;

// A view of `size` whose top edge is `top` units below the parent's top, centred at x.
void placeFromTop(engine::View& v, float top, Vec2 size, float x = 0) {
    v.rect().place({0.5f, 1}, {0.5f, 1}, {x, -top}, size);
}

// An image that raycasts ignore: pictures inside pins and rows, so that a hit lands on the pin's
// hole or the row background and touches reach the pins under labels.
engine::Image& picture(engine::View& parent, std::string name, std::string sprite) {
    engine::View& v = engine::View::create(std::move(name), &parent);
    auto& img = v.addComponent<engine::Image>();
    img.setSprite(std::move(sprite));
    img.setPreserveAspect(true);
    img.setRaycastTarget(false);
    return img;
}

// Gives a nested canvas tagged "UI" to a band laid over the board, so that its elements shield the
// pins under them from the touch reader.
void shieldBoard(engine::View& band) {
    band.addComponent<engine::Canvas>();
    band.setTag(MatchInputHandler::BLOCKING_CANVAS_TAG);
}

// Renames the label of a themed button to its layout reference name and returns it.
engine::Label& captionOf(engine::Button& button, std::string name) {
    engine::Label* label = theme::buttonLabel(button);
    label->view().setName(std::move(name));
    return *label;
}

// ---- Templates ----

// An available pin: the hole (raycast target, carries the size) with the pin image inside.
AvailablePinControl& buildAvailablePinTemplate(engine::View& holder) {
    engine::View& root = engine::View::create("AvailablePin", &holder);
    root.rect().setSizeDelta({100, 100});
    engine::View& hole = engine::View::create("PinHole", &root);
    hole.rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto& holeImg = hole.addComponent<engine::Image>();
    holeImg.setSprite("PinHole");
    holeImg.setPreserveAspect(true);
    engine::Image& pin = picture(hole, "Pin", "RED");
    pin.view().rect().stretch();
    auto& control = root.addComponent<AvailablePinControl>();
    control.PinHole = &hole;
    control.Pin = &pin.view();
    return control;
}

// A guess hole of a row: same build as an available pin, with RoundPinControl.
RoundPinControl& buildGuessPinTemplate(engine::View& row) {
    engine::View& root = engine::View::create("GuessPin", &row);
    root.rect().setSizeDelta({100, 100});
    root.setActive(false);
    engine::View& hole = engine::View::create("PinHole", &root);
    hole.rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto& holeImg = hole.addComponent<engine::Image>();
    holeImg.setSprite("PinHole");
    holeImg.setPreserveAspect(true);
    engine::Image& pin = picture(hole, "Pin", "EMPTY");
    pin.view().rect().stretch();
    auto& control = root.addComponent<RoundPinControl>();
    control.PinHole = &hole;
    control.Pin = &pin.view();
    return control;
}

// A hint position: its socket, lighter than the row so that a BLACK pin is plainly not an empty
// position, with the hint pin over it; placed by its bottom-left corner.
RoundHintPinControl& buildHintPinTemplate(engine::View& row) {
    engine::View& root = engine::View::create("HintPin", &row);
    root.rect().place({0, 0}, {0, 0}, {0, 0}, {60, 60});
    root.setActive(false);
    engine::Image& slot = root.addComponent<engine::Image>();
    slot.setSprite("HintSlot");
    slot.setPreserveAspect(true);
    slot.setRaycastTarget(false);
    engine::Image& pin = picture(root, "Pin", "BLACK");
    pin.view().rect().stretch();
    auto& control = root.addComponent<RoundHintPinControl>();
    control.Pin = &pin.view();
    return control;
}

// A round row: number, holes, hint area on a rounded plate that slides in; the shade over it.
MatchRoundControl& buildRoundTemplate(engine::View& holder) {
    engine::View& root = engine::View::create("RoundRow", &holder);
    root.rect().setSizeDelta({1080, kRowTemplateHeight});

    engine::Image& bkg = theme::makePlate("RoundBkg", &root, theme::Surface, theme::RadiusSmall);
    bkg.view().rect().stretch(14, 6, 14, 6);
    bkg.setOutline(3, theme::SurfaceRaised);

    engine::Label& number = theme::makeLabel("RoundNumber", &bkg.view(), "1", theme::FontSmall, theme::TextLightMuted,
                                             Alignment::MiddleCenter, true);
    number.view().rect().setAnchors({0, 0}, {0.095f, 1});
    number.view().rect().setSizeDelta({0, 0});
    number.setBestFit(true, 20, theme::FontSmall);
    number.setWrap(false);

    engine::View& pinArea = engine::View::create("PinArea", &bkg.view());
    pinArea.rect().setAnchors({0.095f, 0}, {0.735f, 1});
    pinArea.rect().setSizeDelta({0, 0});
    auto& pinLayout = pinArea.addComponent<engine::HorizontalLayoutGroup>();
    pinLayout.setChildAlignment(Alignment::MiddleCenter);
    pinLayout.setSpacing(4);

    // A thin divider between the guess and the hints.
    engine::View& divider = engine::View::create("Divider", &bkg.view());
    divider.rect().setAnchors({0.745f, 0.15f}, {0.745f, 0.85f});
    divider.rect().setSizeDelta({4, 0});
    auto& dividerImg = divider.addComponent<engine::Image>();
    dividerImg.setColor(theme::SurfaceRaised);
    dividerImg.setRaycastTarget(false);

    engine::View& hintArea = engine::View::create("HintPinArea", &bkg.view());
    hintArea.rect().setAnchors({0.765f, 0.08f}, {0.975f, 0.92f});
    hintArea.rect().setSizeDelta({0, 0});

    engine::Image& front = theme::makePlate("RoundFront", &root, theme::rgb(0x05071A, 0.55f), theme::RadiusSmall);
    front.view().rect().stretch(14, 6, 14, 6);
    front.setRaycastTarget(false);
    front.view().setActive(false);

    // The hint's counts under the round number, shown when the player switched them on.
    engine::Label& counts = theme::makeLabel("HintCountsLbl", &bkg.view(), "", theme::FontSmall * 0.8f,
                                             theme::TextLightMuted, Alignment::MiddleCenter, true);
    counts.view().rect().setAnchors({0, 0.06f}, {0.095f, 0.58f});
    counts.view().rect().setSizeDelta({-6, 0});
    counts.setWrap(false);
    counts.setBestFit(true, 10, theme::FontSmall * 0.8f);
    counts.view().setActive(false);

    auto& control = root.addComponent<MatchRoundControl>();
    auto& words = root.addComponent<RoundHintWordsControl>();
    words.Row = &control;
    words.CountsLbl = &counts;
    control.RoundNumber = &number;
    control.RoundBkg = &bkg.view();
    control.RoundFront = &front.view();
    control.PinArea = &pinArea;
    control.HintPinArea = &hintArea;
    control.GuessPinTemplate = &buildGuessPinTemplate(root);
    control.HintPinTemplate = &buildHintPinTemplate(root);
    return control;
}

engine::Image& buildSolutionPinTemplate(engine::View& holder) {
    engine::Image& pin = picture(holder, "SolutionPin", "PinHole");
    pin.view().rect().setSizeDelta({112, 112});
    return pin;
}

// ---- Bands of the board ----

void buildTopMenu(engine::View& root, MatchSceneManager& m) {
    engine::View& menu = engine::View::create("TopMenu", &root);
    menu.rect().setAnchors({0, 1}, {1, 1});
    menu.rect().setPivot({0.5f, 1});
    menu.rect().setSizeDelta({0, kTopMenuHeight});
    shieldBoard(menu);
    menu.addComponent<engine::Image>().setColor(theme::BackgroundDeep);

    engine::Button& back = theme::makeButton("BackBtn", &menu, "", theme::SecondaryStyle, {250, 104}, theme::FontSmall);
    back.view().rect().place({0, 0.5f}, {0, 0.5f}, {30, 0}, {250, 104});
    back.onClick().addListener(&m, &MatchSceneManager::OnBackBtnClick);
    m.ExitBtnLbl = &captionOf(back, "ExitBtnLbl");

    // The header spans the band between the exit button and the same width on the other side (where
    // the help button sits), so it stays centred and a margin clear of both buttons.
    constexpr float kHeaderSideInset = 30 + 250 + 36;
    engine::Label& level = theme::makeLabel("LevelLbl", &menu, "", theme::FontHeader * 0.85f, theme::TextLight,
                                            Alignment::MiddleCenter, true);
    level.view().rect().stretch(kHeaderSideInset, 15, kHeaderSideInset, 15);
    level.setBestFit(true, 30, theme::FontHeader * 0.85f);
    level.setWrap(false);
    m.LevelLbl = &level;

    engine::Button& help = theme::makeButton("HelpBtn", &menu, "?", theme::PrimaryStyle, {104, 104}, theme::FontButton);
    help.view().rect().place({1, 0.5f}, {1, 0.5f}, {-30, 0}, {104, 104});
    help.onClick().addListener(&m, &MatchSceneManager::OnHelpBtnClick);
    m.HelpBtn = &help.view();
    m.TopMenu = &menu;
}

// The clock and the solution row under its cover, laid over the top of the round list.
void buildHeader(engine::View& root, MatchSceneManager& m) {
    engine::View& header = engine::View::create("MatchHeader", &root);
    header.rect().setAnchors({0, 1}, {1, 1});
    header.rect().setPivot({0.5f, 1});
    header.rect().setAnchoredPosition({0, -kTopMenuHeight});
    header.rect().setSizeDelta({0, kHeaderHeight});
    shieldBoard(header);
    header.addComponent<engine::Image>().setColor(theme::rgb(0x161A45, 0.97f));
    engine::View& rule = engine::View::create("Rule", &header);
    rule.rect().setAnchors({0, 0}, {1, 0});
    rule.rect().setPivot({0.5f, 0});
    rule.rect().setSizeDelta({0, 6});
    rule.addComponent<engine::Image>().setColor(theme::rgb(0xF7A928, 0.7f));

    engine::Image& clockPlate = theme::makePlate("ClockPlate", &header, theme::BackgroundDeep, 40);
    placeFromTop(clockPlate.view(), 18, {300, 96});
    clockPlate.setOutline(3, theme::SurfaceRaised);
    engine::Label& clock = theme::makeLabel("clockLabel", &clockPlate.view(), "00:00", theme::FontHeader * 0.8f,
                                            theme::Highlight, Alignment::MiddleCenter, true);
    clock.view().rect().stretch();
    clock.setWrap(false);
    m.clockLabel = &clock;

    // Giving up: left of the clock, clear of the codes-left count on its right.
    const Vec2 showSize{300, 96};
    engine::Button& show = theme::makeButton("ShowCodeBtn", &header, "", theme::SecondaryStyle, showSize,
                                             theme::FontSmall * 0.85f);
    show.view().rect().place({0.5f, 1}, {1, 1}, {-kBoardWidth * 0.5f + 40 + showSize.x, -18}, showSize);
    show.onClick().addListener(&m, &MatchSceneManager::OnShowCodeBtnClick);
    m.ShowCodeBtn = &show.view();
    m.ShowCodeBtnLbl = &captionOf(show, "ShowCodeBtnLbl");
    // A long caption ("Mostrar o código") goes on two lines rather than shrinking out of reading
    // size on a small scale.
    m.ShowCodeBtnLbl->setWrap(true);
    m.ShowCodeBtnLbl->setBestFit(true, theme::FontSmall * 0.7f, theme::FontSmall * 0.85f);

    // The solution well clips the cover, so that the cover leaves the row completely when it slides.
    engine::Image& well = theme::makePlate("SolutionArea", &header, theme::BackgroundDeep, theme::RadiusSmall);
    well.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, 34}, {760, 160});
    well.setOutline(3, theme::SurfaceRaised);
    well.view().addComponent<engine::RectMask>();

    engine::View& panel = engine::View::create("SolutionPinPanel", &well.view());
    panel.rect().stretch(20, 10, 20, 10);
    auto& panelLayout = panel.addComponent<engine::HorizontalLayoutGroup>();
    panelLayout.setChildAlignment(Alignment::MiddleCenter);
    panelLayout.setSpacing(14);
    m.SolutionPinPanel = &panel;

    engine::Image& cover = picture(well.view(), "SolutionCover", "SolutionCover");
    cover.setPreserveAspect(false);
    cover.view().rect().stretch(6, 6, 6, 6);
    m.SolutionCover = &cover.view();
}

// The scrolling list of round rows with its scrollbar.
void buildRoundList(engine::View& root, MatchSceneManager& m) {
    // A column of the reference width between the top menu and the bottom panel, centred: a wider
    // window shows the same rows in the middle, a taller one more rows; every row, hole and hint
    // keeps the sizes of the canvas's one scale.
    engine::View& area = engine::View::create("ScrollAreaContent", &root);
    area.rect().setAnchors({0.5f, 0}, {0.5f, 1});
    area.rect().setPivot({0.5f, 0.5f});
    area.rect().setSizeDelta({kBoardWidth, -(kBottomHeight + kTopMenuHeight)});
    area.rect().setAnchoredPosition({0, (kBottomHeight - kTopMenuHeight) * 0.5f});
    // The area itself is a (transparent) raycast target, so a drag anywhere on the list scrolls it.
    area.addComponent<engine::Image>().setColor(theme::rgb(0x000000, 0.0f));
    area.addComponent<engine::RectMask>();
    auto& scroll = area.addComponent<engine::ScrollRect>();
    scroll.setHorizontal(false);
    scroll.setVertical(true);

    engine::View& content = engine::View::create("GridListContent", &area);
    content.rect().setAnchors({0, 1}, {1, 1});
    content.rect().setPivot({0.5f, 1});
    content.rect().setSizeDelta({0, 0});
    auto& list = content.addComponent<engine::VerticalLayoutGroup>();
    list.setChildControl(true, false);
    list.setChildForceExpand(true, false);
    list.setSpacing(8);
    list.setChildAlignment(Alignment::UpperCenter);
    list.setPadding(engine::Padding{0, 0, 0, 24});
    content.addComponent<engine::ContentSizeFitter>().setFit(engine::ContentSizeFitter::FitMode::Unconstrained,
                                                             engine::ContentSizeFitter::FitMode::PreferredSize);
    scroll.setContent(&content);
    scroll.setViewport(&area);

    engine::View& barView = engine::View::create("ScrollBar", &area);
    barView.rect().setAnchors({1, 0}, {1, 1});
    barView.rect().setPivot({1, 0.5f});
    barView.rect().setSizeDelta({12, -kHeaderHeight - 20});
    barView.rect().setAnchoredPosition({-4, -kHeaderHeight * 0.5f});
    auto& track = barView.addComponent<engine::Image>();
    track.setColor(theme::rgb(0xFFFFFF, 0.06f));
    track.setCornerRadius(6);
    engine::View& handle = engine::View::create("Handle", &barView);
    auto& handleImg = handle.addComponent<engine::Image>();
    handleImg.setColor(theme::rgb(0xB9BDEB, 0.45f));
    handleImg.setCornerRadius(6);
    handleImg.setRaycastTarget(false);
    auto& bar = barView.addComponent<engine::Scrollbar>();
    bar.setHandle(&handle);
    barView.addComponent<ScrollPositionControl>();
    scroll.setVerticalScrollbar(&bar);

    m.ScrollAreaContent = &area;
    m.GridListContent = &content;
    m.GuessListContent = &list;
    m.ScrollBar = &bar;
}

// The available pins and the finish button.
void buildBottom(engine::View& root, MatchSceneManager& m) {
    engine::View& bottom = engine::View::create("BottomPanel", &root);
    bottom.rect().setAnchors({0, 0}, {1, 0});
    bottom.rect().setPivot({0.5f, 0});
    bottom.rect().setSizeDelta({0, kBottomHeight});
    bottom.addComponent<engine::Image>().setColor(theme::BackgroundDeep);
    engine::View& rule = engine::View::create("Rule", &bottom);
    rule.rect().setAnchors({0, 1}, {1, 1});
    rule.rect().setPivot({0.5f, 1});
    rule.rect().setSizeDelta({0, 6});
    auto& ruleImg = rule.addComponent<engine::Image>();
    ruleImg.setColor(theme::rgb(0xF7A928, 0.7f));
    ruleImg.setRaycastTarget(false);

    engine::Image& tray = theme::makePlate("PinTray", &bottom, theme::Surface, 60);
    placeFromTop(tray.view(), 30, {1040, 190});
    tray.setOutline(3, theme::SurfaceRaised);
    engine::View& pins = engine::View::create("AvailablePinPanel", &tray.view());
    pins.rect().stretch(10, 0, 10, 0);
    auto& pinsLayout = pins.addComponent<engine::HorizontalLayoutGroup>();
    pinsLayout.setChildAlignment(Alignment::MiddleCenter);
    pinsLayout.setSpacing(0);
    m.AvailablePinPanel = &pins;

    engine::Button& finish = theme::makeButton("FinishBtn", &bottom, "", theme::PrimaryStyle, {620, theme::ButtonSize.y},
                                               theme::FontButton);
    // FINISH between the undo and redo buttons (MatchPlayToolsControl): a little narrower than the
    // standard button so the three fit the board's width.
    const Vec2 finishSize{620, theme::ButtonSize.y};
    finish.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, 50}, finishSize);
    finish.onClick().addListener(&m, &MatchSceneManager::OnFinishButtonClick);
    m.FinishBtn = &finish;
    m.FinishBtnLbl = &captionOf(finish, "FinishBtnLbl");
}

// The end panel: an opaque layer that fades in with the trophy, then the card with the result
// and the buttons.
void buildEndPanel(engine::View& root, MatchSceneManager& m) {
    engine::View& panel = engine::View::create("EndGamePanel", &root);
    panel.rect().stretch();
    shieldBoard(panel);
    panel.addComponent<engine::Image>().setColor(theme::rgb(0x121639, 0.96f));
    auto& fade = panel.addComponent<ControlEndPanelAnimation>();

    engine::Image& trophy = picture(panel, "Trophy", "Trophy");
    placeFromTop(trophy.view(), 170, {470, 470});
    trophy.view().addComponent<ShakeAnimationControl>();
    fade.Trophy = &trophy;

    engine::View& content = engine::View::create("EndPanel", &panel);
    content.rect().stretch();
    fade.EndPanel = &content;

    engine::Image& card = theme::makePlate("EndCard", &content, theme::Plate, theme::RadiusPlate);
    placeFromTop(card.view(), 690, {960, 990});

    engine::Label& title = theme::makeLabel("EndTitleLbl", &card.view(), "", theme::FontTitle * 0.85f, theme::TextOnPlate,
                                            Alignment::MiddleCenter, true);
    placeFromTop(title.view(), 40, {880, 150});
    title.setBestFit(true, 40, theme::FontTitle * 0.85f);
    title.setWrap(false);
    engine::Label& level = theme::makeLabel("EndLevelLbl", &card.view(), "", theme::FontHeader * 0.8f,
                                            theme::TextOnPlateMuted, Alignment::MiddleCenter, true);
    placeFromTop(level.view(), 190, {880, 90});
    level.setWrap(false);
    level.setBestFit(true, 30, theme::FontHeader * 0.8f);

    // The code of a game ended unsolved, in place of the level line (filled by the controller).
    engine::View& codeRow = engine::View::create("EndCodeRow", &card.view());
    placeFromTop(codeRow, 186, {880, 100});
    auto& codeLayout = codeRow.addComponent<engine::HorizontalLayoutGroup>();
    codeLayout.setChildAlignment(Alignment::MiddleCenter);
    codeLayout.setSpacing(10);
    codeRow.setActive(false);
    m.EndCodeRow = &codeRow;

    engine::Image& stats = theme::makePlate("StatsPlate", &card.view(), theme::PlateShade, theme::RadiusSmall);
    placeFromTop(stats.view(), 300, {880, 230});
    stats.setRaycastTarget(false);
    engine::Label& time = theme::makeLabel("EndTimeLbl", &stats.view(), "", theme::FontBody, theme::TextOnPlate,
                                           Alignment::MiddleCenter, true);
    time.view().rect().setAnchors({0, 0.5f}, {1, 1});
    time.view().rect().setSizeDelta({-40, 0});
    time.setBestFit(true, 24, theme::FontBody);
    time.setWrap(false);
    engine::Label& rounds = theme::makeLabel("EndRoundLbl", &stats.view(), "", theme::FontBody, theme::TextOnPlate,
                                             Alignment::MiddleCenter, true);
    rounds.view().rect().setAnchors({0, 0}, {1, 0.5f});
    rounds.view().rect().setSizeDelta({-40, 0});
    rounds.setBestFit(true, 24, theme::FontBody);
    rounds.setWrap(false);

    // The par pill over the card's top-right corner, and the second star beside it.
    engine::Image& parBadge = theme::makePlate("EndParBadge", &card.view(), theme::Secondary, 30);
    placeFromTop(parBadge.view(), -36, {230, 76}, 300);
    parBadge.setRaycastTarget(false);
    engine::Label& parLbl = theme::makeLabel("EndParLbl", &parBadge.view(), "", theme::FontSmall, theme::TextOnSecondary,
                                             Alignment::MiddleCenter, true);
    parLbl.view().rect().stretch();
    parLbl.setWrap(false);
    parLbl.setBestFit(true, 20, theme::FontSmall);
    parLbl.setRaycastTarget(false);
    parBadge.view().setActive(false);
    engine::Image& parStar = picture(card.view(), "EndParStar", "FinishedBoardImg");
    placeFromTop(parStar.view(), -70, {120, 120}, 445);
    parStar.view().setActive(false);

    engine::Button& next = theme::makeButton("NextBoardBtn", &card.view(), "", theme::PrimaryStyle, theme::ButtonSize);
    placeFromTop(next.view(), 590, theme::ButtonSize);
    next.onClick().addListener(&m, &MatchSceneManager::StartNextMatch);
    engine::Button& rematch = theme::makeButton("RematchBtn", &card.view(), "", theme::PrimaryStyle, theme::ButtonSize);
    placeFromTop(rematch.view(), 590, theme::ButtonSize);
    rematch.onClick().addListener(&m, &MatchSceneManager::OnRematchBtnClick);
    rematch.view().setActive(false);

    const Vec2 small{400, 140};
    engine::Button& review = theme::makeButton("ReviewBtn", &card.view(), "", theme::SecondaryStyle, small,
                                               theme::FontButton * 0.9f);
    placeFromTop(review.view(), 800, small, -215);
    review.onClick().addListener(&m, &MatchSceneManager::ReviewMatchBoard);
    engine::Button& home = theme::makeButton("HomeBtn", &card.view(), "", theme::SecondaryStyle, small,
                                             theme::FontButton * 0.9f);
    placeFromTop(home.view(), 800, small, 215);
    home.onClick().addListener(&fade, &ControlEndPanelAnimation::OnHomeBtnClick);

    m.EndGamePanel = &panel;
    m.NextBoardBtn = &next.view();
    m.RematchBtn = &rematch.view();
    m.EndTitleLbl = &title;
    m.EndLevelLbl = &level;
    m.EndTimeLbl = &time;
    m.EndRoundLbl = &rounds;
    m.EndParBadge = &parBadge.view();
    m.EndParLbl = &parLbl;
    m.EndParStar = &parStar.view();
    m.NextBtnTxt = &captionOf(next, "NextBtnTxt");
    m.RematchBtnTxt = &captionOf(rematch, "RematchBtnTxt");
    m.ReviewBtnTxt = &captionOf(review, "ReviewBtnTxt");
    m.HomeBtnTxt = &captionOf(home, "HomeBtnTxt");
    // Neighbours share one text size however long either caption is ("Revisar la Solución" beside
    // "Inicio"), and so do the two result lines.
    theme::shareTextSize(card.view(), {m.ReviewBtnTxt.get(), m.HomeBtnTxt.get()});
    theme::shareTextSize(stats.view(), {&time, &rounds});
    panel.setActive(false);
}

// The codes-left helper: its count on a pill beside the clock, as tall as the clock's plate, the
// number over the words so both stay large; and the warning on a red pill just above the tray.
// Both stay hidden unless the helper is switched on.
void buildCodesLeftHelper(engine::View& root) {
    auto& helper = root.addComponent<CodesLeftHelperControl>();
    engine::Image& count = theme::makePlate("CodesLeftBadge", &root, theme::Surface, 30);
    // At the board's right edge beside the clock (the board column is kBoardWidth wide, centred),
    // level with the clock's plate.
    count.view().rect().place({0.5f, 1}, {1, 1}, {kBoardWidth * 0.5f - 20, -(kTopMenuHeight + 18)}, {340, 96});
    count.setOutline(3, theme::SurfaceRaised);
    count.setRaycastTarget(false);
    engine::Label& countLbl = theme::makeLabel("CodesLeftLbl", &count.view(), "", kCodesLeftFont, theme::TextLight,
                                               Alignment::MiddleCenter, true);
    // The pill is 96 tall: the number in its upper 54, the words in the 42 under it.
    countLbl.view().rect().stretch(12, 40, 12, 2);
    countLbl.setWrap(false);
    countLbl.setBestFit(true, kCodesLeftFont * 0.8f, kCodesLeftFont);
    engine::Label& wordsLbl = theme::makeLabel("CodesLeftWordsLbl", &count.view(), "", kCodesLeftWordsFont,
                                               theme::TextLightMuted, Alignment::MiddleCenter, false);
    wordsLbl.view().rect().stretch(12, 4, 12, 52);
    wordsLbl.setWrap(false);
    wordsLbl.setBestFit(true, kCodesLeftWordsFont * 0.8f, kCodesLeftWordsFont);
    wordsLbl.setRaycastTarget(false);
    helper.CountWordsLbl = &wordsLbl;
    countLbl.setRaycastTarget(false);
    engine::Image& warning = theme::makePlate("ContradictionBadge", &root, theme::Danger, 30);
    warning.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, kBottomHeight + 14}, {860, 80});
    warning.setRaycastTarget(false);
    engine::Label& warningLbl = theme::makeLabel("ContradictionLbl", &warning.view(), "", theme::FontSmall,
                                                 theme::TextLight, Alignment::MiddleCenter, true);
    warningLbl.view().rect().stretch(20, 0, 20, 0);
    warningLbl.setWrap(false);
    warningLbl.setBestFit(true, 18, theme::FontSmall);
    warningLbl.setRaycastTarget(false);
    helper.CountBadge = &count.view();
    helper.CountLbl = &countLbl;
    helper.WarningBadge = &warning.view();
    helper.WarningLbl = &warningLbl;
    count.view().setActive(false);
    warning.view().setActive(false);
}

// The notice of a two-player match that cannot reach the server: over the middle of the round
// list, clear of the header above and of the tray and its lines below, under the end panel.
void buildConnectionNotice(engine::View& root, MatchSceneManager& m) {
    engine::Label& text = theme::makeNotice("ConnectionNotice", &root, {kBoardWidth - 80, 240});
    engine::View& plate = *text.view().parent();
    plate.rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, (kBottomHeight - kTopMenuHeight - kHeaderHeight) * 0.5f},
                       {kBoardWidth - 80, 240});
    shieldBoard(plate);
    text.view().setName("ConnectionNoticeLbl");
    m.ConnectionNotice = &plate;
    m.ConnectionNoticeLbl = &text;
    plate.setActive(false);
}

}  // namespace

// The line over the tray that says the focused round's hint (MatchRoundFocusControl).
void buildRoundFocus(engine::View& root, MatchSceneManager& m) {
    auto& focus = root.addComponent<MatchRoundFocusControl>();
    focus.Screen = &m;
    engine::Image& plate = theme::makePlate("RoundHintPlate", &root, theme::ToastPlate, 30);
    plate.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, kBottomHeight + 110}, {980, 84});
    plate.setOutline(3, theme::Highlight);
    plate.setRaycastTarget(false);
    engine::Label& text = theme::makeLabel("RoundHintLbl", &plate.view(), "", theme::FontSmall, theme::TextLight,
                                           Alignment::MiddleCenter, true);
    text.view().rect().stretch(20, 0, 20, 0);
    text.setWrap(false);
    text.setBestFit(true, 20, theme::FontSmall);
    focus.HintPlate = &plate.view();
    focus.HintLbl = &text;
    plate.view().setActive(false);
}

void BuildMatchScene() {
    engine::View& root = theme::makeScreenCanvas("MatchCanvas");
    auto& manager = root.addComponent<MatchSceneManager>();
    auto& input = root.addComponent<MatchInputHandler>();
    manager.InputHandler = &input;
    manager.parentCanvas = &root;

    // Draw order: list, header over its top, top menu, bottom panel, end panel; moving pins are
    // added to the canvas later and so fly above everything but the overlay canvas of dialogs.
    buildRoundList(root, manager);
    buildHeader(root, manager);
    buildTopMenu(root, manager);
    buildBottom(root, manager);
    buildCodesLeftHelper(root);
    root.addComponent<MatchKeyboardControl>().Screen = &manager;
    if (engine::View* bottom = root.findChild("BottomPanel")) BuildMatchPlayTools(root, *bottom, manager);
    buildRoundFocus(root, manager);
    buildConnectionNotice(root, manager);
    buildEndPanel(root, manager);

    // Templates live under an inactive root: never drawn, laid out or hit; copies are made active.
    engine::View& templates = engine::View::create("MatchTemplates");
    templates.setActive(false);
    manager.RoundTemplate = &buildRoundTemplate(templates);
    manager.AvailablePinTemplate = &buildAvailablePinTemplate(templates);
    manager.SolutionPinTemplate = &buildSolutionPinTemplate(templates);
    manager.DragPinTemplate = &DragPinControl::BuildTemplate(templates);
}

void RegisterMatchScene(engine::SceneManager& scenes) {
    scenes.registerScene(std::string(PegoraScreenName(MATCH_SCREEN)), &BuildMatchScene);
}
