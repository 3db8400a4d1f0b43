// The main menu and how-to-play screens on the headless engine, driven by real touches through the
// raycast, the back key and the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "screens/menus/HowtoplaySceneManager.h"
#include "screens/menus/MenuSceneManager.h"
#include "screens/menus/MenuScenes.h"
#include "shell/PegoraHowToPlayPages.h"
#include "shell/EngineShellFixture.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraTheme.h"
#include "shell/PegoraTranslationManager.h"

namespace {

using engine_test::EngineShellTest;

// Screens built by other libraries stand in as empty canvases named after themselves.
void registerPlaceholders(engine::SceneManager& scenes) {
    // The builder runs when the scene is loaded, long after this loop has ended. Capturing name by
    // value is enough, because the pointer refers to a string literal that lives as long as the
    // program.
    for (const char* name : {"SelectBoardScene", "MatchScene", "MultiplayerScene", "JoiningMatchScene"})
        scenes.registerScene(name, [name] { PegoraTheme::makeScreenCanvas(name); });
}

class MenuScreens : public EngineShellTest {
protected:
    // The base set-up goes first because the registrations go through eng. A derived fixture that
    // opens a screen in its own SetUp must call this one before open(), or the scene is not yet
    // registered.
    void SetUp() override {
        EngineShellTest::SetUp();
        RegisterMenuScenes(eng->scenes());
        registerPlaceholders(eng->scenes());
    }
    // Loads a scene, runs two frames and checks that it became the active one. The assertion
    // leaves just this helper when it fails, not the calling test, so later steps still run and
    // may report follow-on failures.
    void open(const char* scene) {
        eng->scenes().loadScene(scene);
        frame();
        frame();
        ASSERT_EQ(engine::activeSceneName(), scene);
    }
    // Valid while the main menu is the open scene, since the result of the search is used without
    // a null check. The controller is looked up again at each call, so nothing stale is kept after
    // a scene change.
    MenuSceneManager& menu() {
        return *engine::findActiveView("MenuCanvas")->getComponent<MenuSceneManager>();
    }
    HowtoplaySceneManager& howTo() {
        return *engine::findActiveView("HowToPlayCanvas")->getComponent<HowtoplaySceneManager>();
    }
    // A button that is not active gives "<missing>", so the comparison in the test fails with a
    // readable value instead of using a null view.
    std::string labelOf(const char* buttonName) {
        engine::View* v = engine::findActiveView(buttonName);
        return v ? PegoraTheme::buttonLabel(*v->getComponent<engine::Button>())->text() : "<missing>";
    }
    // Counts exact name matches over all the events recorded so far. Nothing is cleared between
    // scenes, so reopening the menu raises the count from 1 to 2.
    int countEvents(std::string_view name) const {
        int n = 0;
        for (const auto& e : engineAnalytics.events) n += e.name == name ? 1 : 0;
        return n;
    }
};

// ---- Main menu ----

TEST_F(MenuScreens, OpeningTheMenuFixesTheFrameRateSendsItsEventAndChecksAnalyticsAfterASecond) {
    // Starts from a rate other than the expected one, so that the 24 read below can only have been
    // set by opening the menu.
    engine::Time::setTargetFrameRate(60);
    open("MenuScene");
    EXPECT_EQ(engine::Time::targetFrameRate(), 24);
    EXPECT_EQ(countEvents("SCREEN_MAIN_MENU"), 1);
    EXPECT_EQ(eventAnalytics.readinessChecks, 0);
    // The two waits lie on either side of the one-second delay: after 0.8 s no check may have been
    // made, and after 0.8 + 0.3 = 1.1 s there must be exactly one.
    runFor(0.8);
    EXPECT_EQ(eventAnalytics.readinessChecks, 0);
    runFor(0.3);
    EXPECT_EQ(eventAnalytics.readinessChecks, 1);
    // The answer to the readiness check is given by hand here. Until then the check has been
    // started but the hub's flag has no result to take over.
    eventAnalytics.completeReadiness(true);
    EXPECT_TRUE(hub().analyticsServiceReady.load());
    // Once the service is ready, reopening the menu sends its event again but checks nothing.
    open("HowToPlay");
    open("MenuScene");
    // Waits well past the one-second delay, so that a second check, if the reopened menu had
    // scheduled one, would show in the counter.
    runFor(1.5);
    EXPECT_EQ(countEvents("SCREEN_MAIN_MENU"), 2);
    EXPECT_EQ(eventAnalytics.readinessChecks, 1);
}

struct DiffCase {
    const char* button;
    // Compared by address with the hub's selectedDiff, so the hub must point at the shared
    // difficulty object itself and not at an equal copy.
    const PegoraDifficultyType* diff;
};

class MenuDifficultyButtons : public MenuScreens, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(MenuDifficultyButtons, OpenTheBoardSelectionOfThatDifficultyWithTheButtonSound) {
    open("MenuScene");
    // The multiplayer button leaves MEDIUM behind; the difficulty button sets its own again.
    tapNamed("MultiplayerBtn");
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
    EXPECT_EQ(hub().selectedDiff, &PegoraDifficultyType::MEDIUM);
    open("MenuScene");
    // Drops the sounds recorded up to here, including those of the multiplayer tap. The whole list
    // is compared below, so a missing, doubled or extra sound of the difficulty button fails the
    // test.
    audio.clear();
    tapNamed(GetParam().button);
    EXPECT_EQ(engine::activeSceneName(), "SelectBoardScene");
    EXPECT_EQ(hub().selectedDiff, GetParam().diff);
    EXPECT_EQ(playedClips(), (std::vector<std::string>{"soundBtnPress"}));
}

INSTANTIATE_TEST_SUITE_P(Levels, MenuDifficultyButtons,
                         ::testing::Values(DiffCase{"EasyBtn", &PegoraDifficultyType::EASY},
                                           DiffCase{"MediumBtn", &PegoraDifficultyType::MEDIUM},
                                           DiffCase{"HardBtn", &PegoraDifficultyType::HARD},
                                           DiffCase{"InsaneBtn", &PegoraDifficultyType::INSANE}));

// The logo's sample row takes the colour-blind symbols the moment the setting is switched, and
// gives them up the same way; the menu need not be opened again.
TEST_F(MenuScreens, TheLogoPinsFollowTheColourBlindSettingAtOnce) {
    open("MenuScene");
    // The row is looked up once and read again after each switch of the setting. This works
    // because no scene is loaded during the test, and it shows that the existing row changes in
    // place.
    engine::View* row = engine::findActiveView("CodeRow");
    ASSERT_NE(row, nullptr);
    const auto logoSprites = [row] {
        std::vector<std::string> out;
        for (int i = 0; i < 4; ++i) {
            engine::View* hole = row->findChild("Pin" + std::to_string(i));
            engine::View* pin = hole ? hole->findChild("Pin") : nullptr;
            out.push_back(pin ? pin->getComponent<engine::Image>()->sprite() : "<none>");
        }
        // The white hint is added only when it is found. Without it the list has four entries
        // instead of five and cannot equal either expected list.
        if (engine::View* hints = row->findChild("Hints"))
            if (engine::View* white = hints->findChild("Hint2")) out.push_back(white->getComponent<engine::Image>()->sprite());
        return out;
    };
    const std::vector<std::string> plain{"RED", "BLUE", "YELLOW", "GREEN", "WHITE"};
    const std::vector<std::string> symbols{"RED_CB", "BLUE_CB", "YELLOW_CB", "GREEN_CB", "WHITE_RING"};
    EXPECT_EQ(logoSprites(), plain);
    tapNamed("SettingsBtn");
    tapNamed("ColorBlindBtn");
    EXPECT_EQ(logoSprites(), symbols);
    tapNamed("ColorBlindBtn");
    EXPECT_EQ(logoSprites(), plain);
    // The third tap switches the symbols on again, so that closing the settings is tested with the
    // setting on and must not bring back the plain pins.
    tapNamed("ColorBlindBtn");
    tapNamed("SettingsCloseBtn");
    EXPECT_EQ(logoSprites(), symbols);
}

TEST_F(MenuScreens, HowToPlayButtonClearsTheOriginBoard) {
    open("MenuScene");
    // Any value other than -1 will do here; it proves that the tap did the reset and that -1 was
    // not just left from the start.
    hub().OrigenBoardId = 5;
    tapNamed("HowToPlayBtn");
    EXPECT_EQ(engine::activeSceneName(), "HowToPlay");
    EXPECT_EQ(hub().OrigenBoardId, -1);
}

TEST_F(MenuScreens, BackKeyQuitsEvenWhileAToastOrDialogIsShowing) {
    open("MenuScene");
    messages().ShowToast("a toast on the menu");
    messages().InitializeOneButtonDialog("T", "X", "OK");
    messages().ShowDialog();
    frame();
    // Checked before the key is pressed, to rule out that the toast or the dialog itself asked to
    // quit.
    EXPECT_FALSE(eng->quitRequested());
    pressBack();
    EXPECT_TRUE(device.quitAsked);
    EXPECT_TRUE(eng->quitRequested());
}

// Automation and tests find views by the name of the layout reference that holds them.
TEST_F(MenuScreens, LayoutReferencesCarryTheirFieldNames) {
    open("MenuScene");
    MenuSceneManager& m = menu();
    // Pairs each expected view name with the address of the controller's reference. Comparing the
    // view found by name with the view held by the reference catches a wrong name as well as two
    // references wired the wrong way round.
    const std::vector<std::pair<const char*, const engine::Ref<engine::Label>*>> menuLabels{
        {"EasyBtnTxt", &m.EasyBtnTxt},     {"MediumBtnTxt", &m.MediumBtnTxt},     {"HardBtnTxt", &m.HardBtnTxt},
        {"InsaneBtnTxt", &m.InsaneBtnTxt}, {"HowToPlayTxt", &m.HowToPlayTxt}, {"MultiplayerTxt", &m.MultiplayerTxt}};
    for (const auto& [name, ref] : menuLabels) {
        // Stops the test on an empty reference, because the next line dereferences it.
        ASSERT_TRUE(*ref) << name;
        EXPECT_EQ(engine::findActiveView(name), &(*ref)->view()) << name;
    }
    open("HowToPlay");
    HowtoplaySceneManager& h = howTo();
    const std::vector<std::pair<const char*, const engine::Ref<engine::Label>*>> pageLabels{
        {"Pg1TitleTxt", &h.Pg1TitleTxt}, {"Pg1BodyTxt", &h.Pg1BodyTxt},   {"Pg1WhiteTxt", &h.Pg1WhiteTxt},
        {"Pg1BlackTxt", &h.Pg1BlackTxt}, {"Pg2TitleTxt", &h.Pg2TitleTxt}, {"Pg2BodyTxt", &h.Pg2BodyTxt},
        {"Pg3TitleTxt", &h.Pg3TitleTxt}, {"Pg3Body1Txt", &h.Pg3Body1Txt}, {"Pg3Body2Txt", &h.Pg3Body2Txt}};
    // Every page is shown in turn; a label of a hidden page is not in the active tree.
    for (int page = 0; page < 3; ++page) {
        for (const auto& [name, ref] : pageLabels) {
            ASSERT_TRUE(*ref) << name;
            if ((*ref)->view().activeInHierarchy()) EXPECT_EQ(engine::findActiveView(name), &(*ref)->view()) << name;
            else EXPECT_EQ(engine::findActiveView(name), nullptr) << name;
        }
        // The page is turned after the checks, so the first round sees the page on which the
        // screen opens.
        tapNamed("NextPageBtn");
    }
    // Asks the views for their names directly, which also works for labels on hidden pages that
    // the search by name does not find.
    for (const auto& [name, ref] : pageLabels) EXPECT_EQ((*ref)->view().name(), name);
    EXPECT_EQ(engine::findActiveView("PrevPageBtn"), &h.PrevPageBtn->view());
    EXPECT_EQ(engine::findActiveView("NextPageBtn"), &h.NextPageBtn->view());
}

// Nothing animates on these screens: once their opening work is done an untouched screen draws
// no new frame (the window sleeps), a toast draws while it runs and the screen goes quiet after it.
TEST_F(MenuScreens, SettledScreensDrawNoNewFrameUntilSomethingChanges) {
    struct Step {
        const char* scene;     // opened first, when not null
        const char* tapName;   // tapped first, when not null (a page turn)
    };
    // The order matters: the two taps have no scene of their own and act on the how-to-play screen
    // opened by the second step, turning it from page 0 to 1 and then to 2.
    const std::vector<Step> steps{{"MenuScene", nullptr}, {"HowToPlay", nullptr}, {nullptr, "NextPageBtn"},
                                  {nullptr, "NextPageBtn"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.scene ? step.scene : step.tapName));
        if (step.scene) open(step.scene);
        // Taken after the scene has been opened, so that frames drawn by the opening are not
        // credited to the tap.
        const auto beforeTap = eng->drawCount();
        if (step.tapName) {
            tapNamed(step.tapName);
            EXPECT_GT(eng->drawCount(), beforeTap);  // the page turn itself is drawn
        }
        runFor(1.5);  // delayed opening work (the analytics check after 1 s) has run
        const auto settled = eng->drawCount();
        runFor(3);
        EXPECT_EQ(eng->drawCount(), settled);
    }
    messages().ShowToast("0123456789");
    const auto beforeToast = eng->drawCount();
    runFor(1);
    // Asking for more than 10 new frames within a second tells a running animation from a single
    // redraw when the toast appears.
    EXPECT_GT(eng->drawCount(), beforeToast + 10);
    // Together with the second above this makes 2.5 s, which is past the end of the toast.
    runFor(1.5);  // the 1.8 s toast is over
    const auto afterToast = eng->drawCount();
    runFor(2);
    EXPECT_EQ(eng->drawCount(), afterToast);
}

struct LanguageCase {
    const char* device;
    std::vector<std::pair<const char*, const char*>> labels;  // button, text
    const char* pageTitle;
};

class MenuLanguages : public MenuScreens, public ::testing::WithParamInterface<LanguageCase> {
protected:
    // The language is set in this hook because in the test body the set-up is already over.
    // GetParam() can be used here, as GoogleTest sets the parameter before it creates the fixture.
    void beforeEngine() override { device.language = GetParam().device; }
};

TEST_P(MenuLanguages, ButtonLabelsAreUpperCasedAndPageTitlesAreNot) {
    open("MenuScene");
    for (const auto& [button, text] : GetParam().labels) EXPECT_EQ(labelOf(button), text) << button;
    open("HowToPlay");
    // One title is expected on all three pages. The labels are read through the controller's
    // references, so the pages need not be turned to reach the hidden ones.
    for (const engine::Ref<engine::Label>* title : {&howTo().Pg1TitleTxt, &howTo().Pg2TitleTxt, &howTo().Pg3TitleTxt})
        EXPECT_EQ((*title)->text(), GetParam().pageTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, MenuLanguages,
    ::testing::Values(
        LanguageCase{"en",
                     {{"EasyBtn", "EASY"}, {"MediumBtn", "MEDIUM"}, {"HardBtn", "HARD"}, {"InsaneBtn", "INSANE"},
                      {"HowToPlayBtn", "HOW TO PLAY?"}, {"MultiplayerBtn", "MULTIPLAYER"}},
                     "How to Play"},
        LanguageCase{"es", {{"EasyBtn", "FÁCIL"}, {"HowToPlayBtn", "¿CÓMO JUGAR?"}, {"MultiplayerBtn", "MULTIPLAYER"}},
                     "Cómo Jugar"},
        LanguageCase{"pt", {{"MediumBtn", "MÉDIO"}, {"HowToPlayBtn", "COMO JOGAR?"}, {"MultiplayerBtn", "MULTIPLAYER"}},
                     "Como Jogar"}));

// ---- How to play ----

class HowToPlayPages : public MenuScreens {
protected:
    void SetUp() override {
        MenuScreens::SetUp();
        open("HowToPlay");
    }
    // Which page views are active, and whether the page buttons are interactable.
    void expectPage(int page) {
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_EQ(howTo().currentPage, page);
        const PegoraTextureManager& t = *hub().textureManager;
        // The constant is used below to index the page and pin lists, so a different page count
        // must end the check before the loop.
        ASSERT_EQ(howTo().pageCount(), HOW_TO_PLAY_PAGE_COUNT);
        for (int i = 0; i < HOW_TO_PLAY_PAGE_COUNT; ++i) {
            EXPECT_EQ(howTo().howtoplayPages[static_cast<std::size_t>(i)]->activeSelf(), i == page) << i;
            // The current page's pin carries the sprite made for that page and the others share
            // the empty one. For page 1, pin 1 shows GetHowtoplayPgPin(1) while pin 0 shows
            // howtoplayEmptyPinSprite.
            EXPECT_EQ(howTo().pinPages[static_cast<std::size_t>(i)]->sprite(),
                      i == page ? t.GetHowtoplayPgPin(i) : t.howtoplayEmptyPinSprite)
                << i;
        }
        EXPECT_EQ(howTo().PrevPageBtn->isInteractable(), page != 0);
        EXPECT_EQ(howTo().NextPageBtn->isInteractable(), page != HOW_TO_PLAY_PAGE_COUNT - 1);
        // Disabled page buttons stay on screen.
        EXPECT_TRUE(howTo().PrevPageBtn->view().activeInHierarchy());
        EXPECT_TRUE(howTo().NextPageBtn->view().activeInHierarchy());
    }
};

TEST_F(HowToPlayPages, PagesTurnWithRealTapsAndStopAtBothEnds) {
    const int last = HOW_TO_PLAY_PAGE_COUNT - 1;
    expectPage(0);
    audio.clear();
    tapNamed("PrevPageBtn");
    expectPage(0);
    for (int page = 1; page <= last; ++page) {
        tapNamed("NextPageBtn");
        expectPage(page);
    }
    tapNamed("NextPageBtn");
    expectPage(last);
    // Calls the handler directly, past the disabled button that stopped the tap before. The
    // handler has to keep the page in range by itself.
    howTo().OnNextPageBtnClick();
    expectPage(last);
    tapNamed("PrevPageBtn");
    expectPage(last - 1);
    // Page buttons make no sound.
    EXPECT_TRUE(audio.plays().empty());
}

TEST_F(MenuScreens, HowToPlayWokenWithoutAHubPartLogsItAndStaysOff) {
    PegoraMessageManager* messagesPart = hub().messageManager;
    // Must be cleared before the scene is opened, because the screen checks for the hub's parts
    // when it wakes. The old pointer is kept and put back at the end, so that tear-down finds the
    // hub complete.
    hub().messageManager = nullptr;
    open("HowToPlay");
    EXPECT_TRUE(log.containsError("HowtoplaySceneManager: the hub's messageManager is missing"));
    EXPECT_TRUE(log.containsError("the how-to-play screen is switched off"));
    // Both buttons are tapped to show that the screen ignores them: the page stays 0 and the scene
    // does not change.
    tapNamed("NextPageBtn");
    tapNamed("CloseBtn");
    EXPECT_EQ(howTo().currentPage, 0);
    EXPECT_EQ(engine::activeSceneName(), "HowToPlay");
    hub().messageManager = messagesPart;
}

TEST_F(HowToPlayPages, PageTextsComeFromTheTranslations) {
    // The expected texts are taken from the translation manager and not written out, so the test
    // checks which text goes to which label and survives a change of wording.
    const PegoraTranslationManager& t = *hub().translationManager;
    EXPECT_EQ(howTo().Pg1BodyTxt->text(), t.GetHowToPlayPg1Text());
    EXPECT_EQ(howTo().Pg1WhiteTxt->text(), t.GetHowToPlayPg1White());
    EXPECT_EQ(howTo().Pg1BlackTxt->text(), t.GetHowToPlayPg1Black());
    EXPECT_EQ(howTo().Pg2BodyTxt->text(), t.GetHowToPlayPg2Text());
    EXPECT_EQ(howTo().Pg3Body1Txt->text(), t.GetHowToPlayPg3Text1());
    EXPECT_EQ(howTo().Pg3Body2Txt->text(), t.GetHowToPlayPg3Text2());
}

TEST_F(HowToPlayPages, ReopeningStartsOnTheFirstPage) {
    tapNamed("NextPageBtn");
    tapNamed("NextPageBtn");
    open("MenuScene");
    open("HowToPlay");
    expectPage(0);
}

struct CloseCase {
    // A positive id names the board to resume, and -1 means that the pages were opened from the
    // menu.
    int origin;           // OrigenBoardId when the pages close
    bool byBackKey;       // close with the back key instead of the button
    const char* screen;   // where the app goes
};

class HowToPlayClose : public HowToPlayPages, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(HowToPlayClose, ReturnsToTheMenuOrResumesTheOriginBoard) {
    const CloseCase c = GetParam();
    hub().SetSelectedDiff(PegoraDifficultyType::EASY);
    hub().OrigenBoardId = c.origin;
    audio.clear();
    if (c.byBackKey) {
        pressBack();
        frame();
    } else {
        tapNamed("CloseBtn");
    }
    EXPECT_EQ(engine::activeSceneName(), c.screen);
    EXPECT_EQ(hub().OrigenBoardId, -1);
    // The back key has to sound exactly like the close button: one press sound, whichever way the
    // pages are closed.
    EXPECT_EQ(playedClips(), (std::vector<std::string>{"soundBtnPress"}));
    // Only a resumed board has a match to check. With origin 12 the current match must be for
    // board 12, although OrigenBoardId is already back at -1.
    if (c.origin > 0) {
        ASSERT_NE(hub().currentMatch, nullptr);
        EXPECT_EQ(hub().currentMatch->GetBoardId(), c.origin);
    }
}

INSTANTIATE_TEST_SUITE_P(Origins, HowToPlayClose,
                         ::testing::Values(CloseCase{-1, false, "MenuScene"}, CloseCase{-1, true, "MenuScene"},
                                           CloseCase{12, false, "MatchScene"}, CloseCase{12, true, "MatchScene"}));

TEST_F(HowToPlayPages, HeldBackKeyClosesTheDialogFirstThenActsAgainHalfASecondLater) {
    messages().CloseDialog();
    messages().InitializeOneButtonDialog("T", "X", "OK");
    messages().ShowDialog();
    frame();
    // Injects the key going down and no release, so the key counts as held for the rest of the
    // test. The first press is used up by the dialog and must leave the pages open.
    window->inject(platform::KeyEvent{platform::Key::Back, true, false});
    frame();
    EXPECT_FALSE(messages().HasVisibleDialog());
    EXPECT_EQ(engine::activeSceneName(), "HowToPlay");
    // Still held within the block: nothing more happens.
    runFor(0.4);
    EXPECT_EQ(engine::activeSceneName(), "HowToPlay");
    // Held past the block: the key acts again, now closing the pages.
    runFor(0.2);
    // The key has now been held for about 0.4 + 0.2 = 0.6 s, past the half-second block, and this
    // frame lets the scene change take effect.
    frame();
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");
}

TEST_F(HowToPlayPages, ShortBackPressWithoutDialogClosesOnce) {
    hub().OrigenBoardId = -1;
    pressBack();
    frame();
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");
    // The fixture opens the how-to-play screen directly, so the one menu event comes from this
    // close. A second one would mean that the menu had been opened twice.
    EXPECT_EQ(countEvents("SCREEN_MAIN_MENU"), 1);
}

}  // namespace
