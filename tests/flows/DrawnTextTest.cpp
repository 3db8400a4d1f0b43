// Every screen at six window shapes in the three languages, read at the renderer: no drawn text
// runs into another one, none leaves the window, and none is drawn too small to read. The two-player
// screens too, with the server's replies scripted: the match's turn header in both states and the
// lobby's toast over the private block closed and open.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ScreenRegistry.h"
#include "engine/Engine.h"
#include "engine/Introspection.h"
#include "engine/Time.h"
#include "engine/View.h"
#include "multiplayer/MultiplayerSceneManager.h"
#include "persistence/PegoraPrefsManager.h"
#include "platform/AssetTextResources.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/http/FakeHttpClient.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraTranslationManager.h"
#include "support/DrawnText.h"
#include "support/HeadlessGameBoot.h"
#include "support/ServerReports.h"

namespace {

// Smallest text a player can read, in output pixels: the size at which the game's small captions
// sit on a phone, and twice what the narrowest shapes drew before.
constexpr float kMinPixelSize = 10.0f;

struct ShapeAndLanguage {
    int w, h;
    const char* lang;
    std::string name() const { return std::to_string(w) + "x" + std::to_string(h) + "_" + lang; }
};

class DrawnTextTest : public ::testing::TestWithParam<ShapeAndLanguage>, protected test_support::HeadlessGameServices {
protected:
    void SetUp() override {
        installServices(&store, &catalogue, &audio);
        // The codes-left helper on, so that its count is among the match screen's texts.
        store.setInt(std::string(PegoraPrefsManager::CODES_LEFT_HELPER), 1);
        device.language = GetParam().lang;
        PegoraStaticBoardRawData::ClearBoardDataCache();
        window = std::make_unique<test_support::TextRecordingWindow>(GetParam().w, GetParam().h,
                                                                     test_support::headlessRendererConfig());
        eng = std::make_unique<engine::Engine>(*window);
        audio.setTimeSource([] { return engine::Time::timeAsDouble(); });
        eng->scenes().loadScene(setUpScreens(eng->scenes(), AppOptions{}));
        runFor(0.5);
    }
    void TearDown() override {
        eng.reset();
        window.reset();
        PegoraStaticBoardRawData::ClearBoardDataCache();
        restoreServices();
    }

    void runFor(double seconds) {
        const double end = engine::Time::timeAsDouble() + seconds - 1e-9;
        while (engine::Time::timeAsDouble() < end) {
            window->virtualClock().advance(1.0 / 24.0);
            eng->runFrame();
        }
    }
    void tapNamed(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        ASSERT_NE(v, nullptr) << "no active view " << name;
        const engine::Rect r = v->rect().screenRect();
        const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        window->inject(platform::TouchEvent{0, platform::TouchPhase::Began, at.x, at.y});
        runFor(0.1);
        window->inject(platform::TouchEvent{0, platform::TouchPhase::Ended, at.x, at.y});
        runFor(0.1);
    }
    PegoraGameManager& hub() { return *PegoraGameManager::pegoraGame; }

    // Draws the whole picture of the screen as it stands and checks its texts.
    void check(const std::string& screen) {
        SCOPED_TRACE(screen);
        eng->drawWholeFrameNow();
        const std::vector<test_support::DrawnText>& texts = window->drawn();
        EXPECT_FALSE(texts.empty()) << "no text drawn";
        const float w = float(GetParam().w), h = float(GetParam().h);
        for (const test_support::DrawnText& t : texts) {
            EXPECT_GE(t.pixelSize, kMinPixelSize) << "\"" << t.text << "\" drawn at " << t.pixelSize << " px";
            EXPECT_TRUE(t.box.x >= -1 && t.box.y >= -1 && t.box.x + t.box.w <= w + 1 && t.box.y + t.box.h <= h + 1)
                << "\"" << t.text << "\" leaves the window";
        }
        for (const auto& [a, b] : test_support::touchingTexts(texts, 0.5f)) {
            ADD_FAILURE() << "\"" << a.text << "\" (" << a.box.x << "," << a.box.y << " " << a.box.w << "x" << a.box.h
                          << ") touches \"" << b.text << "\" (" << b.box.x << "," << b.box.y << " " << b.box.w << "x"
                          << b.box.h << ")";
        }
    }

    // The one drawn text that reads `text`; fails the test when it is not drawn exactly once.
    test_support::DrawnText drawnText(std::string_view text) {
        std::vector<test_support::DrawnText> found;
        for (const test_support::DrawnText& t : window->drawn())
            if (t.text == text) found.push_back(t);
        EXPECT_EQ(found.size(), 1u) << "\"" << text << "\" drawn " << found.size() << " times";
        return found.empty() ? test_support::DrawnText{} : found.front();
    }

    platform::MemoryPreferenceStore store;
    platform::AssetTextResources catalogue{PEGORA_SOURCE_ASSET_DIR};
    platform::headless::RecordingAudio audio;
    std::unique_ptr<test_support::TextRecordingWindow> window;
    std::unique_ptr<engine::Engine> eng;
};

TEST_P(DrawnTextTest, EveryScreenDrawsItsTextsApartInsideAndLargeEnough) {
    check("main menu");
    tapNamed("SettingsBtn");
    runFor(0.6);
    check("settings");
    hub().SetCurrentScreen(STATISTICS_SCREEN);
    runFor(0.8);
    check("statistics");
    hub().SetCurrentScreen(HOW_TO_PLAY);
    runFor(0.8);
    for (int page = 1; page <= 3; ++page) {
        check("how to play, page " + std::to_string(page));
        tapNamed("NextPageBtn");
        runFor(0.8);
    }
    for (const PegoraDifficultyType* level : {&PegoraDifficultyType::EASY, &PegoraDifficultyType::HARD}) {
        hub().selectedDiff = level;
        hub().SetCurrentScreen(SELECTBOARD_SCREEN);
        runFor(1.0);
        check(std::string("board grid ") + std::string(level->diffCode));
    }
    hub().selectedDiff = &PegoraDifficultyType::EASY;
    ASSERT_TRUE(hub().interMatchManager->startOrResumeMatch(1));
    hub().SetCurrentScreen(MATCH_SCREEN);
    runFor(2.5);
    check("match");
    hub().SetCurrentScreen(MULTIPLAYER_SCREEN);
    runFor(0.8);
    check("multiplayer lobby");
}

// The two-player screens, their server on a scripted HTTP client that answers only when told.
class TwoPlayerDrawnTextTest : public DrawnTextTest {
protected:
    void SetUp() override {
        // Put back with the rest of the service table when the fixture ends.
        platform::services().http = &http;
        DrawnTextTest::SetUp();
    }
    // Answers every request in flight with the body and runs the frames that hand the replies on.
    void answerAll(const std::string& body) {
        while (http.inFlightCount() > 0) http.reply(200, body);
        http.poll();
        runFor(0.3);
    }
    // A view's rectangle on the window (pixels, y down), and the window's pixels per canvas unit.
    static engine::Rect screenRectOf(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        EXPECT_NE(v, nullptr) << "no active view " << name;
        return v ? v->rect().screenRect() : engine::Rect{};
    }
    static float pixelsPerUnit(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        return v ? v->rect().screenScale().y : 1.0f;
    }
    static bool apart(const platform::RectF& a, const engine::Rect& b, float margin) {
        return a.y + a.h + margin <= b.y || b.y + b.h + margin <= a.y || a.x + a.w + margin <= b.x ||
               b.x + b.w + margin <= a.x;
    }

    platform::FakeHttpClient http;
};

// The margin between the turn header and the buttons of its band, in canvas units (so it grows and
// shrinks with the screen): the buttons' own inset from the window's edge.
constexpr float kHeaderMarginUnits = 30.0f;
// The least room between the toast and a view it keeps clear of, in canvas units.
constexpr float kToastMarginUnits = 12.0f;

TEST_P(TwoPlayerDrawnTextTest, TheTurnHeaderKeepsOneSizeInBothStatesClearOfTheButtons) {
    const PegoraTranslationManager& texts = *hub().translationManager;
    // The main menu's check finds a match running, on this device's turn.
    answerAll(mp_test::reportReply(mp_test::runningReport(1, 1)));
    ASSERT_EQ(engine::activeSceneName(), "MatchScene");
    runFor(2.0);
    float sizes[2] = {0, 0};
    for (const bool yourTurn : {true, false}) {
        const std::string state = yourTurn ? "your turn" : "opponent turn";
        check("match, " + state);
        const test_support::DrawnText header = drawnText(texts.GetTurnText(yourTurn));
        sizes[yourTurn ? 0 : 1] = header.pixelSize;
        const engine::Rect exit = screenRectOf("BackBtn");
        const engine::Rect band = screenRectOf("TopMenu");
        const float margin = kHeaderMarginUnits * pixelsPerUnit("TopMenu");
        EXPECT_TRUE(apart(header.box, exit, margin))
            << state << ": \"" << header.text << "\" ends at x " << header.box.x << ", EXIT at " << exit.x + exit.w
            << ", margin " << margin;
        // As far from the right edge as the exit button's far side is from the left (the help
        // button's place), so the header stays centred.
        EXPECT_LE(header.box.x + header.box.w, band.x + band.w - (exit.x + exit.w - band.x) - margin + 1) << state;
        EXPECT_GE(header.box.y, band.y - 1) << state;
        EXPECT_LE(header.box.y + header.box.h, band.y + band.h + 1) << state;
        // The server ends the turn: the opponent's turn follows.
        if (yourTurn) answerAll(mp_test::reportReply(mp_test::runningReport(2, 2, {"ABDC"})));
        runFor(1.0);
    }
    EXPECT_EQ(sizes[0], sizes[1]) << "\"" << texts.GetTurnText(true) << "\" at " << sizes[0] << " px, \""
                                  << texts.GetTurnText(false) << "\" at " << sizes[1] << " px";
}

TEST_P(TwoPlayerDrawnTextTest, TheLobbysToastStaysClearOfThePrivateBlockOpenOrClosedAndOfPlay) {
    answerAll(mp_test::header("OK", "", mp_test::Report{}.SerializeDataToJson()));
    hub().SetCurrentScreen(MULTIPLAYER_SCREEN);
    runFor(0.8);
    const PegoraMessageManager& messages = *hub().messageManager;
    auto expectToastClear = [&](const std::string& state) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(messages.Toast->activeInHierarchy()) << "no toast";
        check("lobby, toast over the " + state + " private block");
        const engine::Rect plate = messages.Toast->rect().screenRect();
        const platform::RectF toast{plate.x, plate.y, plate.w, plate.h};
        const float margin = kToastMarginUnits * pixelsPerUnit("linkPrivateOuterBlockRT");
        const engine::Rect block = screenRectOf("linkPrivateOuterBlockRT");
        EXPECT_TRUE(apart(toast, block, margin))
            << "toast y " << toast.y << "+" << toast.h << ", block y " << block.y << "+" << block.h;
        EXPECT_TRUE(apart(toast, screenRectOf("PlayBtn"), margin));
        // Its text is drawn whole on the plate (in one line or more), and the plate cuts through
        // no other text: what it does not hide whole stands clear of it.
        std::string onPlate;
        for (const test_support::DrawnText& t : window->drawn()) {
            const float cx = t.box.x + t.box.w / 2, cy = t.box.y + t.box.h / 2;
            if (cx < toast.x || cx > toast.x + toast.w || cy < toast.y || cy > toast.y + toast.h) {
                const engine::Rect other{t.box.x, t.box.y, t.box.w, t.box.h};
                EXPECT_TRUE(apart(toast, other, 0)) << "the toast cuts through \"" << t.text << "\"";
                continue;
            }
            EXPECT_TRUE(t.box.x >= toast.x && t.box.y >= toast.y && t.box.x + t.box.w <= toast.x + toast.w &&
                        t.box.y + t.box.h <= toast.y + toast.h)
                << "\"" << t.text << "\" runs off the toast";
            onPlate += (onPlate.empty() ? "" : " ") + t.text;
        }
        EXPECT_EQ(onPlate, messages.toastText->text());
    };
    // Closed: PLAY, and the server never answers.
    tapNamed("PlayBtn");
    while (http.inFlightCount() > 0) http.fail("timed out");
    http.poll();
    runFor(1.0);  // the plate faded in whole
    expectToastClear("closed");
    runFor(4.0);
    // Open, with a code too short: the minimum-size toast.
    tapNamed("PrivateCheck");
    runFor(0.5);
    tapNamed("PrivateCodeField");
    window->inject(platform::TextEvent{"12"});
    runFor(0.2);
    tapNamed("PlayBtn");
    runFor(0.8);
    ASSERT_EQ(messages.toastText->text(), hub().translationManager->GetPrivateCodeMinimumSizeMsg());
    expectToastClear("open");
}

// Each window shape in each of the three languages.
std::vector<ShapeAndLanguage> inEveryLanguage(std::initializer_list<std::pair<int, int>> shapes) {
    std::vector<ShapeAndLanguage> all;
    for (const auto& [w, h] : shapes)
        for (const char* lang : {"en", "es", "pt"}) all.push_back({w, h, lang});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Shapes, TwoPlayerDrawnTextTest,
                         ::testing::ValuesIn(inEveryLanguage(
                             {{540, 960}, {400, 1200}, {1280, 720}, {1920, 600}, {1080, 1920}, {3840, 2160}})),
                         [](const auto& info) { return info.param.name(); });

INSTANTIATE_TEST_SUITE_P(Shapes, DrawnTextTest,
                         ::testing::ValuesIn(inEveryLanguage(
                             {{540, 960}, {1080, 1920}, {1280, 720}, {720, 1280}, {400, 1200}, {1920, 600}})),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
