// Every screen at six window shapes in the three languages, read at the renderer: no drawn text
// runs into another one, none leaves the window, and none is drawn too small to read.
#include <gtest/gtest.h>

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
#include "persistence/PegoraPrefsManager.h"
#include "platform/AssetTextResources.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/headless/RecordingAudio.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "shell/PegoraGameManager.h"
#include "support/DrawnText.h"
#include "support/HeadlessGameBoot.h"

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

INSTANTIATE_TEST_SUITE_P(
    Shapes, DrawnTextTest,
    ::testing::ValuesIn([] {
        std::vector<ShapeAndLanguage> all;
        const std::pair<int, int> shapes[] = {{540, 960}, {1080, 1920}, {1280, 720}, {720, 1280}, {400, 1200}, {1920, 600}};
        for (const auto& [w, h] : shapes)
            for (const char* lang : {"en", "es", "pt"}) all.push_back({w, h, lang});
        return all;
    }()),
    [](const auto& info) { return info.param.name(); });

}  // namespace
