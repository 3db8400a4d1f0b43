// Fixture of the match screen tests: a headless engine with the hub's persistent objects, the
// shipped board catalogue, a memory preference store, and the real "MatchScene" layout, played
// through real touches (raycast) and the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Introspection.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/View.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/AssetTextResources.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/RecordingAudio.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "screens/match/AvailablePinControl.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/MatchScene.h"
#include "screens/match/MatchSceneManager.h"
#include "screens/match/RoundHintPinControl.h"
#include "screens/match/RoundPinControl.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraScreenType.h"
#include "support/HeadlessGameBoot.h"
#include "support/SizedWindow.h"

namespace match_screen_test {

using C = PegoraGuessColorType;
using D = PegoraDifficultyType;

// A phone-shaped headless window, half of the 1080x1920 reference.
inline constexpr int kWidth = 540;
inline constexpr int kHeight = 960;
// The match screen's 24 frames per second.
inline constexpr double kFrame = 1.0 / 24.0;

class MatchScreenTest : public test_support::HeadlessGameTest<test_support::SizedWindow> {
protected:
    void SetUp() override {
        installServices(&store, &catalogue, &audio);
        PegoraStaticBoardRawData::ClearBoardDataCache();
        beforeEngine();
        const platform::sdl::SdlRenderer::Config config = test_support::headlessRendererConfig();
        // The image is drawn at its own size; the window reports windowWidth x windowHeight until a
        // test resizes it (window->setSize), as a player dragging the window's border would.
        window = std::make_unique<test_support::SizedWindow>(imageWidth > 0 ? imageWidth : windowWidth,
                                                             imageHeight > 0 ? imageHeight : windowHeight,
                                                             windowWidth, windowHeight, config);
        eng = std::make_unique<engine::Engine>(*window);
        audio.setTimeSource([] { return engine::Time::timeAsDouble(); });
        RegisterMatchScene(eng->scenes());
        // The screens the match screen leaves for: empty stand-ins, so the switch can be seen.
        for (PegoraScreenType other : {SELECTBOARD_SCREEN, HOW_TO_PLAY, MENU_SCREEN, MULTIPLAYER_SCREEN}) {
            const std::string name(PegoraScreenName(other));
            eng->scenes().registerScene(name, [name] { engine::View::create(name + "Root"); });
        }
        BuildPegoraPersistentObjects();
        frame();
    }

    // Hook for tests that set services (device language, stored values, window size) before the
    // hub is made.
    virtual void beforeEngine() {}

    PegoraGameManager& hub() { return *PegoraGameManager::pegoraGame; }
    PegoraMessageManager& messages() { return *hub().messageManager; }
    PegoraCurrentMatch& match() { return *hub().currentMatch; }
    std::string activeScene() const { return eng->scenes().activeSceneName(); }

    // Starts or resumes a board as the board grid does and opens the match screen.
    void openBoard(const PegoraDifficultyType& diff, int boardId) {
        hub().SetSelectedDiff(diff);
        ASSERT_TRUE(hub().interMatchManager->startOrResumeMatch(boardId));
        hub().SetCurrentScreen(MATCH_SCREEN);
        frame();
        frame();
        ASSERT_EQ(activeScene(), "MatchScene");
    }
    // Opens a board and lets the new-game animation and the list scroll finish.
    void openBoardAndSettle(const PegoraDifficultyType& diff, int boardId) {
        openBoard(diff, boardId);
        runFor(1.2);
    }

    MatchSceneManager& screen() {
        engine::View* root = engine::findActiveView("MatchCanvas");
        EXPECT_NE(root, nullptr);
        return *root->getComponent<MatchSceneManager>();
    }
    MatchRoundControl& row(std::size_t i) { return *screen().BoardViews().RoundList[i]->getComponent<MatchRoundControl>(); }
    MatchRoundControl& openRow() { return row(screen().BoardViews().RoundList.size() - 1); }
    engine::View* availablePin(const PegoraGuessColorType& color) {
        for (engine::View* v : screen().BoardViews().AvailablePinList)
            if (v && v->getComponent<AvailablePinControl>()->GetPinColor() == color) return v;
        return nullptr;
    }

    // Places a guess by tapping the available pins in order and waits
    // until every moving pin has landed. Each tap waits for the pin to land, so that a repeated
    // colour's source has been refilled before it is tapped again. A tap fills the first empty
    // hole, so EMPTY entries are skipped and keep their place only at the end of the guess.
    void placeGuess(const std::vector<const PegoraGuessColorType*>& colors) {
        for (const PegoraGuessColorType* c : colors) {
            if (*c == C::EMPTY) continue;
            engine::View* pin = availablePin(*c);
            ASSERT_NE(pin, nullptr) << "colour not in play: " << c->colorCode;
            tap(*pin);
            runFor(0.2);
        }
        runFor(0.2);
    }
    // Presses the finish button through the event system.
    void pressFinish() { tapNamed("FinishBtn"); }
    // The code of the board being played, and a wrong guess of the same length (the code rotated).
    std::vector<const PegoraGuessColorType*> code() { return match().boardRawData->targetColors; }
    std::vector<const PegoraGuessColorType*> rotatedCode() {
        auto g = code();
        std::rotate(g.begin(), g.begin() + 1, g.end());
        return g;
    }
    // The last toast text shown.
    std::string toastText() { return messages().toastText ? messages().toastText->text() : ""; }
    bool sentEvent(std::string_view name, std::string_view paramValue = {}) const {
        for (const auto& e : engineAnalytics.events) {
            if (e.name != name) continue;
            if (paramValue.empty()) return true;
            for (const auto& [k, v] : e.params)
                if (v == paramValue) return true;
        }
        return false;
    }
    std::string labelText(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        if (!v) return "<hidden>";
        return v->getComponent<engine::Label>()->text();
    }

    int windowWidth = kWidth;
    int windowHeight = kHeight;
    // Size of the drawn image when it differs from the window's first size (0: the same).
    int imageWidth = 0;
    int imageHeight = 0;
    platform::MemoryPreferenceStore store;
    platform::AssetTextResources catalogue{PEGORA_SOURCE_ASSET_DIR};
    platform::headless::RecordingAudio audio;
};

}  // namespace match_screen_test
