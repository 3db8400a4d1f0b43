// Layouts of the main menu and the how-to-play pages (1080x1920 canvas units, y up), and their
// registration with the engine's scene registry.
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "screens/menus/HowtoplaySceneManager.h"
#include "screens/menus/MenuPieces.h"
#include "screens/menus/MenuSceneManager.h"
#include "screens/menus/MenuScenes.h"
#include "shell/PegoraHowToPlayPages.h"
#include "shell/PegoraScreenType.h"
#include "shell/PegoraTheme.h"
#include "shell/PegoraTranslationManager.h"

namespace {

using engine::Alignment;
using engine::Vec2;
namespace theme = PegoraTheme;

// Places a view of `size` with its top edge `top` units below the parent's top, centred at x.
void placeFromTop(engine::View& v, float top, Vec2 size, float x = 0) {
    // Anchor and pivot are both the middle of the top edge, and y points up, so the distance is
    // negated. A top of 170 with a height of 200 covers 170 to 370 units below the parent's top.
    v.rect().place({0.5f, 1}, {0.5f, 1}, {x, -top}, size);
}

// ---- Main menu ----

// The logo: the game's name over a sample row of four pins with its hints.
void buildMenuLogo(engine::View& root) {
    engine::Label& title = theme::makeLabel("Title", &root, "PEGORA", theme::FontTitle * 1.25f, theme::TextLight,
                                            Alignment::MiddleCenter, true);
    placeFromTop(title.view(), 170, {1000, 200});
    title.setWrap(false);

    // The corner radius of 90 is half the height of 180, which rounds the ends fully. The row
    // starts 40 units below the title, which ends at 370.
    engine::Image& row = theme::makePlate("CodeRow", &root, theme::Surface, 90);
    placeFromTop(row.view(), 410, {780, 180});
    row.setOutline(4, theme::SurfaceRaised);
    row.setRaycastTarget(false);
    const char* pins[4] = {"RED", "BLUE", "YELLOW", "GREEN"};
    // The pins are centred at 110, 250, 390 and 530; at 124 wide they stand 16 apart. The last
    // ends at 592, and the hint block, 2 * 58 = 116 wide around 680, starts at 622.
    for (int i = 0; i < 4; ++i)
        menu_pieces::makePinInHole(row.view(), "Pin" + std::to_string(i), pins[i],
                                   {110.0f + 140.0f * static_cast<float>(i), 90}, 124);
    menu_pieces::makeHintBlock(row.view(), "Hints", {"BLACK", "BLACK", "WHITE", "EMPTY"}, {680, 90}, 58);
}

engine::Button& menuButton(engine::View& root, const char* name, const theme::ButtonStyle& style, float top,
                           Vec2 size, float fontSize) {
    // The button starts without text. The caller binds its label to the manager, which writes the
    // text in the player's language.
    engine::Button& button = theme::makeButton(name, &root, "", style, size, fontSize);
    placeFromTop(button.view(), top, size);
    return button;
}

// A small round button in a top corner of the menu with a tinted icon sprite.
engine::Button& cornerIconButton(engine::View& root, const char* name, const char* sprite, bool left) {
    const Vec2 size{130, 130};
    engine::Button& b = theme::makeButton(name, &root, "", theme::SecondaryStyle, size);
    // One flag mirrors the whole placement: the anchor and pivot move to the other corner and the
    // sideways offset changes sign, while the downward offset stays the same.
    const Vec2 anchor{left ? 0.0f : 1.0f, 1.0f};
    b.view().rect().place(anchor, anchor, {left ? 40.0f : -40.0f, -40.0f}, size);
    // The icon hangs under the button's "Face" child, so the name must match the one the theme's
    // buttons use. The settings rows depend on it too.
    engine::View& icon = engine::View::create("Icon", b.view().findChild("Face"));
    icon.rect().stretch(28, 28, 28, 28);
    auto& img = icon.addComponent<engine::Image>();
    img.setSprite(sprite);
    img.setPreserveAspect(true);
    img.setColor(theme::TextOnSecondary);
    img.setRaycastTarget(false);
    return b;
}

// A row of the settings panel: its text on the left, the on/off mark on the right; the whole row is
// the switch.
engine::Button& settingsRow(engine::View& plate, const char* name, float top, engine::Ref<engine::Label>& text,
                            engine::Ref<engine::Image>& check) {
    // The text and check parameters are the manager's own fields, filled here by reference. The
    // row is returned so that the caller can attach its handler.
    const Vec2 size{800, 140};
    engine::Button& row = theme::makeButton(name, &plate, "", theme::LightStyle, size, theme::FontBody);
    placeFromTop(row.view(), top, size);
    engine::Label* label = theme::buttonLabel(row);
    // The right inset of 150 keeps the text off the mark, which takes up the last 30 + 90 = 120
    // units of the row.
    label->view().rect().stretch(40, 0, 150, 0);
    label->setAlignment(Alignment::MiddleLeft);
    label->setBestFit(true, 24, theme::FontBody);
    text = label;
    engine::View& mark = engine::View::create("Check", row.view().findChild("Face"));
    mark.rect().place({1, 0.5f}, {1, 0.5f}, {-30, 0}, {90, 90});
    // No sprite is set here; the manager picks it from the stored setting whenever it refreshes
    // the marks.
    auto& img = mark.addComponent<engine::Image>();
    img.setPreserveAspect(true);
    img.setRaycastTarget(false);
    check = &img;
    return row;
}

// The settings panel: a dim layer over the whole menu (taps do not reach the menu) and a plate
// with the title, the three switches and a close button. Hidden until the settings button is tapped.
void buildSettingsPanel(engine::View& root, MenuSceneManager& m) {
    engine::View& panel = engine::View::create("SettingsPanel", &root);
    panel.rect().stretch();
    // This image stays a touch target, unlike the decorative ones, which switch that off. That is
    // what holds taps back from the buttons beneath.
    panel.addComponent<engine::Image>().setColor(theme::DimLayer);
    engine::Image& plate = theme::makePlate("SettingsPlate", &panel, theme::Plate, theme::RadiusPlate);
    // The rows start at 190, 360 and 530 and are 140 high, so they stand 30 apart and end at 670.
    // The close button follows at 740; another row would need a taller plate and a lower button.
    placeFromTop(plate.view(), 440, {900, 930});
    engine::Label& title = theme::makeLabel("SettingsTitleTxt", &plate.view(), "", theme::FontHeader, theme::TextOnPlate,
                                            Alignment::MiddleCenter, true);
    placeFromTop(title.view(), 40, {820, 110});
    title.setWrap(false);
    title.setBestFit(true, 40, theme::FontHeader);
    m.SettingsTitleTxt = &title;
    settingsRow(plate.view(), "ColorBlindBtn", 190, m.ColorBlindTxt, m.ColorBlindCheck)
        .onClick().addListener(&m, &MenuSceneManager::onColorBlindToggle);
    settingsRow(plate.view(), "CodesLeftBtn", 360, m.CodesLeftTxt, m.CodesLeftCheck)
        .onClick().addListener(&m, &MenuSceneManager::onCodesLeftToggle);
    settingsRow(plate.view(), "HintCountsBtn", 530, m.HintCountsTxt, m.HintCountsCheck)
        .onClick().addListener(&m, &MenuSceneManager::onHintCountsToggle);
    engine::Button& close = theme::makeButton("SettingsCloseBtn", &plate.view(), "", theme::PrimaryStyle,
                                              theme::SmallButtonSize, theme::FontButton * 0.9f);
    placeFromTop(close.view(), 740, theme::SmallButtonSize);
    close.onClick().addListener(&m, &MenuSceneManager::onSettingsCloseClick);
    m.SettingsCloseTxt = theme::namedButtonLabel(close, "SettingsCloseTxt");
    // The manager opens and closes the panel through this reference; while it is unset the
    // settings button does nothing.
    m.SettingsPanel = &panel;
    panel.setActive(false);
}

}  // namespace

void BuildMenuScene() {
    engine::View& root = theme::makeScreenCanvas("MenuCanvas");
    // The discs reach past the canvas on purpose of their size: this one, 760 across and centred
    // at x 960, runs to 1340 on a canvas 1080 wide.
    menu_pieces::makeSoftDisc(root, "GlowTop", theme::rgb(0x3A4290, 0.35f), {960, 1780}, 760);
    menu_pieces::makeSoftDisc(root, "GlowBottom", theme::rgb(0x2B3170, 0.6f), {90, 260}, 640);
    buildMenuLogo(root);

    // The manager is created before the buttons because their listeners and label bindings need
    // its address. Its texts must be written after the bindings below are made, since unbound
    // labels are skipped.
    auto& manager = root.addComponent<MenuSceneManager>();
    const Vec2 diffSize{740, 150};
    // Each entry ties a button to the manager's handler and label field through member pointers,
    // so one loop can build all four.
    struct DiffButton {
        const char* name;
        const char* labelName;
        void (MenuSceneManager::*handler)();
        engine::Ref<engine::Label> MenuSceneManager::*label;
    };
    const DiffButton diffs[4] = {
        {"EasyBtn", "EasyBtnTxt", &MenuSceneManager::onEasyBtnClick, &MenuSceneManager::EasyBtnTxt},
        {"MediumBtn", "MediumBtnTxt", &MenuSceneManager::onMediumBtnClick, &MenuSceneManager::MediumBtnTxt},
        {"HardBtn", "HardBtnTxt", &MenuSceneManager::onHardBtnClick, &MenuSceneManager::HardBtnTxt},
        {"InsaneBtn", "InsaneBtnTxt", &MenuSceneManager::onInsaneBtnClick, &MenuSceneManager::InsaneBtnTxt},
    };
    for (int i = 0; i < 4; ++i) {
        // The style is taken by index, so the table above must keep the order of DifficultyStyles.
        // The tops are 680, 868, 1056 and 1244; with a height of 150 that leaves 38 units between
        // buttons and ends the last at 1394.
        engine::Button& b = menuButton(root, diffs[i].name, theme::DifficultyStyles[i],
                                       680.0f + 188.0f * static_cast<float>(i), diffSize, theme::FontButton * 1.1f);
        b.onClick().addListener(&manager, diffs[i].handler);
        manager.*(diffs[i].label) = theme::namedButtonLabel(b, diffs[i].labelName);
    }

    // The three buttons of this height start at 1428, 1588 and 1744. The last ends at 1874, 46
    // units above the bottom of a 1920-unit canvas, so there is no room for another below.
    const Vec2 smallSize{740, 130};
    // Free play under the levels, in a colour of its own: the player's own rules.
    constexpr theme::ButtonStyle kFreePlayStyle{theme::rgb(0x2FA3A0), theme::rgb(0x1E7371), theme::TextLight};
    engine::Button& freePlay = menuButton(root, "FreePlayBtn", kFreePlayStyle, 1428, smallSize, theme::FontButton * 0.9f);
    freePlay.onClick().addListener(&manager, &MenuSceneManager::onFreePlayBtnClick);
    manager.FreePlayTxt = theme::namedButtonLabel(freePlay, "FreePlayTxt");
    engine::Button& howTo = menuButton(root, "HowToPlayBtn", theme::SecondaryStyle, 1588, smallSize, theme::FontButton * 0.9f);
    howTo.onClick().addListener(&manager, &MenuSceneManager::onHowToPlayBtnClick);
    manager.HowToPlayTxt = theme::namedButtonLabel(howTo, "HowToPlayTxt");
    engine::Button& multi = menuButton(root, "MultiplayerBtn", theme::SecondaryStyle, 1744, smallSize, theme::FontButton * 0.9f);
    multi.onClick().addListener(&manager, &MenuSceneManager::onMultiplayerBtnClick);
    manager.MultiplayerTxt = theme::namedButtonLabel(multi, "MultiplayerTxt");

    // These two show only an icon, so no label is bound for them.
    cornerIconButton(root, "StatisticsBtn", "StatisticsIcon", true)
        .onClick().addListener(&manager, &MenuSceneManager::onStatisticsBtnClick);
    cornerIconButton(root, "SettingsBtn", "SettingsIcon", false)
        .onClick().addListener(&manager, &MenuSceneManager::onSettingsBtnClick);
    buildSettingsPanel(root, manager);
}

// ---- How to play ----

namespace {

// Where the light plate that holds a page's content ends: below the header, above the footer.
constexpr float kPlateTop = 250;
// Measured from the bottom of the page. The footer buttons reach up to 70 + 140 = 210, which
// leaves 60 units free. With the top inset of 250, a 1920-unit canvas gives a plate 1400 high.
constexpr float kPlateBottom = 270;

// A page: full-screen view with its title in the header band and a light plate for the content.
// Returns the plate; the page view is its parent.
engine::View& buildPage(engine::View& pages, std::string_view name, const char* titleName,
                        engine::Ref<engine::Label>& titleRef, HowtoplaySceneManager& m) {
    // The page is the only view added directly to the container; the rest goes beneath it.
    // BuildHowToPlayScene counts on this when it picks pages by child index.
    engine::View& page = engine::View::create(std::string(name), &pages);
    page.rect().stretch();
    engine::Label& title = theme::makeLabel(titleName, &page, "", theme::FontHeader, theme::TextLight,
                                            Alignment::MiddleCenter, true);
    placeFromTop(title.view(), 20, {760, 180});
    title.setBestFit(true, theme::FontHeader * 0.6f, theme::FontHeader);
    title.setWrap(false);
    titleRef = &title;
    // Every page registers the same title text, each for its own label, so a language change has
    // to go through all of them.
    m.pageTexts.push_back({&title, &PegoraTranslationManager::GetHowToPlayText});
    engine::Image& plate = theme::makePlate("Plate", &page, theme::Plate, theme::RadiusPlate);
    plate.view().rect().stretch(50, kPlateBottom, 50, kPlateTop);
    plate.setRaycastTarget(false);
    return plate.view();
}

// A body text in the plate between `top` and `bottom` insets.
engine::Label& bodyText(engine::View& plate, const char* name, float top, float bottom, float fontSize) {
    engine::Label& text = theme::makeLabel(name, &plate, "", fontSize, theme::TextOnPlate, Alignment::UpperLeft);
    // The insets run left, bottom, right, top, so the bottom comes before the top here although
    // the parameters are the other way round. On a plate 1400 high, page 1's insets of 50 and 650
    // leave a text area of 700.
    text.view().rect().stretch(56, bottom, 56, top);
    // A text too long for its area shrinks down to size 26, which leaves room for longer
    // translations.
    text.setBestFit(true, 26, fontSize);
    text.setLineSpacing(1.08f);
    return text;
}

// A dark card with a hint pin in a hole on the left and its explanation on the right.
engine::Label& hintCard(engine::View& plate, const char* name, const char* textName, const char* hintSprite,
                        float bottom) {
    engine::Image& card = theme::makePlate(name, &plate, theme::Surface, 36);
    // The card is placed by its bottom edge, counted up from the bottom of the plate.
    card.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, bottom}, {880, 270});
    card.setRaycastTarget(false);
    menu_pieces::makePinInHole(card.view(), "HintPin", hintSprite, {105, 135}, 130);
    engine::Label& text = theme::makeLabel(textName, &card.view(), "", theme::FontSmall, theme::TextLight,
                                           Alignment::MiddleLeft);
    // The pin spans 40 to 170 (centre 105, size 130), so the text begins at 200.
    text.view().rect().stretch(200, 18, 30, 18);
    text.setBestFit(true, 24, theme::FontSmall);
    return text;
}

// Each page builder makes its content on the plate and registers its labels' texts.
using T = PegoraTranslationManager;

void buildPage1(engine::View& pages, std::string_view name, HowtoplaySceneManager& m) {
    engine::View& plate = buildPage(pages, name, "Pg1TitleTxt", m.Pg1TitleTxt, m);
    // The body ends 650 above the plate's bottom. The upper card covers 340 to 610 and the lower
    // one 45 to 315, so changing one of these numbers means checking its neighbours.
    m.Pg1BodyTxt = &bodyText(plate, "Pg1BodyTxt", 50, 650, 44);
    m.Pg1WhiteTxt = &hintCard(plate, "WhiteCard", "Pg1WhiteTxt", "WHITE", 340);
    m.Pg1BlackTxt = &hintCard(plate, "BlackCard", "Pg1BlackTxt", "BLACK", 45);
    // The entry copies the label reference as it is now, so the field must be assigned first;
    // otherwise the list would hold an empty reference.
    m.pageTexts.push_back({m.Pg1BodyTxt, &T::GetHowToPlayPg1Text});
    m.pageTexts.push_back({m.Pg1WhiteTxt, &T::GetHowToPlayPg1White});
    m.pageTexts.push_back({m.Pg1BlackTxt, &T::GetHowToPlayPg1Black});
}

void buildPage2(engine::View& pages, std::string_view name, HowtoplaySceneManager& m) {
    engine::View& plate = buildPage(pages, name, "Pg2TitleTxt", m.Pg2TitleTxt, m);
    m.Pg2BodyTxt = &bodyText(plate, "Pg2BodyTxt", 50, 330, 44);
    m.pageTexts.push_back({m.Pg2BodyTxt, &T::GetHowToPlayPg2Text});
    // A harder code: a repeated colour and an empty hole.
    engine::Image& row = theme::makePlate("SampleCode", &plate, theme::Surface, 90);
    // The row covers 70 to 260 above the plate's bottom, below the body text, which stops at 330.
    row.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, 70}, {820, 190});
    row.setRaycastTarget(false);
    // The empty name draws the hole alone. The five centres run from 130 to 690 on a row 820 wide,
    // which leaves 130 at both ends.
    const char* pins[5] = {"RED", "RED", "", "BLUE", "GREEN"};
    for (int i = 0; i < 5; ++i)
        menu_pieces::makePinInHole(row.view(), "Pin" + std::to_string(i), pins[i],
                                   {130.0f + 140.0f * static_cast<float>(i), 95}, 124);
}

// The example board of page 3: the secret code on a dark strip, the guess below it with its hint
// pins (two BLACK for the 3rd and 4th pins, one WHITE for the 2nd), and hole numbers under it.
void buildExampleBoard(engine::View& plate) {
    engine::Image& board = theme::makePlate("ExampleBoard", &plate, theme::Surface, 40);
    // The board covers 165 to 635 below the plate's top, between the intro line, which ends at
    // 140, and the lower text, which starts at 665.
    placeFromTop(board.view(), 165, {880, 470});
    board.setRaycastTarget(false);
    engine::Image& strip = theme::makePlate("SecretRow", &board.view(), theme::BackgroundDeep, 34);
    // The centre of 355 is the middle of the four pin columns, (130 + 580) / 2, so the strip
    // frames the secret row evenly.
    strip.view().rect().place({0, 0}, {0.5f, 0.5f}, {355, 365}, {640, 160});
    strip.setOutline(3, theme::rgb(0xF7A928, 0.7f));
    strip.setRaycastTarget(false);
    // Nothing works out the hints from these rows, so the list at the end must be changed with
    // them. ORANGE is not in the secret and accounts for the EMPTY entry; BLUE is in it, but in
    // hole 1 instead of 2, and gives the WHITE.
    const char* secret[4] = {"BLUE", "RED", "GREEN", "YELLOW"};
    const char* guess[4] = {"ORANGE", "BLUE", "GREEN", "YELLOW"};
    for (int i = 0; i < 4; ++i) {
        // Secret pin, guess pin and number share this x, so each column lines up: 130, 280, 430
        // and 580.
        const float x = 130.0f + 150.0f * static_cast<float>(i);
        menu_pieces::makePinInHole(board.view(), "Secret" + std::to_string(i), secret[i], {x, 365}, 124);
        menu_pieces::makePinInHole(board.view(), "Guess" + std::to_string(i), guess[i], {x, 160}, 124);
        engine::Label& n = theme::makeLabel("Hole" + std::to_string(i), &board.view(), std::to_string(i + 1),
                                            theme::FontSmall, theme::TextLightMuted, Alignment::MiddleCenter, true);
        n.view().rect().place({0, 0}, {0.5f, 0.5f}, {x, 56}, {80, 50});
    }
    menu_pieces::makeHintBlock(board.view(), "Hints", {"BLACK", "BLACK", "WHITE", "EMPTY"}, {775, 160}, 64);
}

void buildPage3(engine::View& pages, std::string_view name, HowtoplaySceneManager& m) {
    engine::View& plate = buildPage(pages, name, "Pg3TitleTxt", m.Pg3TitleTxt, m);
    engine::Label& intro = theme::makeLabel("Pg3Body1Txt", &plate, "", theme::FontBody, theme::TextOnPlate,
                                            Alignment::MiddleLeft, true);
    intro.view().rect().place({0.5f, 1}, {0.5f, 1}, {0, -40}, {870, 100});
    intro.setBestFit(true, 28, theme::FontBody);
    m.Pg3Body1Txt = &intro;
    buildExampleBoard(plate);
    // The top inset of 665 starts the text 30 units below the example board.
    m.Pg3Body2Txt = &bodyText(plate, "Pg3Body2Txt", 665, 45, 42);
    m.pageTexts.push_back({m.Pg3Body1Txt, &T::GetHowToPlayPg3Text1});
    m.pageTexts.push_back({m.Pg3Body2Txt, &T::GetHowToPlayPg3Text2});
}

// The builder of each row of HOW_TO_PLAY_PAGES, in the same order.
using PageBuilder = void (*)(engine::View& pages, std::string_view name, HowtoplaySceneManager& m);
// The assertion below compares only the number of entries. A wrong order would still compile and
// put a page's content under another page's view name.
constexpr PageBuilder kPageBuilders[] = {buildPage1, buildPage2, buildPage3};
static_assert(std::size(kPageBuilders) == HOW_TO_PLAY_PAGES.size(), "one builder per how-to-play page");

void buildFooter(engine::View& root, HowtoplaySceneManager& m) {
    const Vec2 size{220, 140};
    engine::Button& prev = theme::makeButton("PrevPageBtn", &root, "\u25C0", theme::SecondaryStyle, size, 60);
    prev.view().rect().place({0, 0}, {0, 0}, {60, 70}, size);
    prev.onClick().addListener(&m, &HowtoplaySceneManager::OnPrevPageBtnClick);
    engine::Button& next = theme::makeButton("NextPageBtn", &root, "\u25B6", theme::PrimaryStyle, size, 60);
    next.view().rect().place({1, 0}, {1, 0}, {-60, 70}, size);
    next.onClick().addListener(&m, &HowtoplaySceneManager::OnNextPageBtnClick);
    // The manager needs both buttons, not just their clicks, because it enables or disables them
    // according to the page on show.
    m.PrevPageBtn = &prev;
    m.NextPageBtn = &next;
    // One indicator per page, 120 units apart, centred.
    for (int i = 0; i < HOW_TO_PLAY_PAGE_COUNT; ++i) {
        engine::View& dot = engine::View::create("PagePin" + std::to_string(i), &root);
        // Subtracting half of the last index centres the row around x 0: with three pages the
        // indicators sit at -120, 0 and 120.
        const float x = 120.0f * (static_cast<float>(i) - static_cast<float>(HOW_TO_PLAY_PAGE_COUNT - 1) * 0.5f);
        dot.rect().place({0.5f, 0}, {0.5f, 0.5f}, {x, 140}, {86, 86});
        auto& img = dot.addComponent<engine::Image>();
        // They all start with the empty sprite; the manager marks the current page's one when it
        // updates the panel.
        img.setSprite("howtoplayEmptyPinSprite");
        img.setPreserveAspect(true);
        img.setRaycastTarget(false);
        // The order of adding must match the pages, since an indicator belongs to the page with
        // the same index.
        m.pinPages.push_back(&img);
    }
}

}  // namespace

void BuildHowToPlayScene() {
    engine::View& root = theme::makeScreenCanvas("HowToPlayCanvas");
    // The header's own title stays empty because each page brings a title that lies over the band.
    theme::makeHeader("Header", &root, "");
    auto& manager = root.addComponent<HowtoplaySceneManager>();

    engine::View& pages = engine::View::create("Pages", &root);
    pages.rect().stretch();
    for (std::size_t i = 0; i < HOW_TO_PLAY_PAGES.size(); ++i) {
        kPageBuilders[i](pages, HOW_TO_PLAY_PAGES[i].viewName, manager);
        // This relies on each builder adding exactly one child to the container, so that child i
        // is the page just built. No page is hidden here; showing the current one is the manager's
        // work.
        manager.howtoplayPages.push_back(pages.child(i));
    }
    buildFooter(root, manager);

    const Vec2 closeSize{140, 140};
    // The button belongs to the root, not to a page, so it stays in place while the pages change.
    engine::Button& close = theme::makeButton("CloseBtn", &root, "X", theme::LightStyle, closeSize, 64);
    close.view().rect().place({1, 1}, {1, 1}, {-40, -40}, closeSize);
    close.onClick().addListener(&manager, &HowtoplaySceneManager::OnCloseBtnClick);
}

void RegisterMenuScenes(engine::SceneManager& scenes) {
    // Only the builder's address is stored under the screen's name; nothing is built at this
    // point. Taking the name from PegoraScreenName keeps it in step with the screen type.
    scenes.registerScene(std::string(PegoraScreenName(MENU_SCREEN)), &BuildMenuScene);
    scenes.registerScene(std::string(PegoraScreenName(HOW_TO_PLAY)), &BuildHowToPlayScene);
}
