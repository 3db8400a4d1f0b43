// Fixture of the engine-backed shell and screen tests: in-memory services, recorded sound, a
// headless window with the virtual clock, a running engine with the persistent objects built, and
// helpers to run frames, tap views through the raycast and press the back key.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Introspection.h"
#include "engine/Time.h"
#include "engine/View.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/MemoryTextResources.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/RecordingAudio.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraSoundManager.h"
#include "support/HeadlessGameBoot.h"

namespace engine_test {

// A phone-shaped headless window (half of the 1080x1920 reference).
inline constexpr int kWidth = 540;
inline constexpr int kHeight = 960;
// One frame at the menu's 24 frames per second, the default step of frame().
inline constexpr double kFrame = 1.0 / 24.0;

class EngineShellTest : public test_support::HeadlessGameTest<> {
protected:
    void SetUp() override {
        installServices(&store, &resources, &audio);
        eventAnalytics.answerImmediately = false;
        resources.set("EASYBOARDDATA", "1;EASY;4;0;ABCD\n2;EASY;4;1;BCDE\n12;EASY;4;0;DCBA\n");
        PegoraStaticBoardRawData::ClearBoardDataCache();
        beforeEngine();
        const platform::sdl::SdlRenderer::Config config = test_support::headlessRendererConfig();
        window = std::make_unique<platform::headless::HeadlessWindow>(windowWidth, windowHeight, config);
        eng = std::make_unique<engine::Engine>(*window);
        audio.setTimeSource([] { return engine::Time::timeAsDouble(); });
        persistent = &BuildPegoraPersistentObjects();
        frame();
    }

    // Hook for tests that set services (device language, stored prefs) before the hub is made.
    virtual void beforeEngine() {}

    PegoraGameManager& hub() { return *PegoraGameManager::pegoraGame; }
    PegoraMessageManager& messages() { return *hub().messageManager; }
    // Names of the clips played since the last clear.
    std::vector<std::string> playedClips() const {
        std::vector<std::string> out;
        for (const auto& p : audio.plays()) out.push_back(p.clip);
        return out;
    }

    // Size of the headless window; a test of another window shape sets it in its constructor.
    int windowWidth = kWidth;
    int windowHeight = kHeight;
    platform::MemoryPreferenceStore store;
    platform::MemoryTextResources resources;
    platform::headless::RecordingAudio audio;
    engine::View* persistent = nullptr;
};

}  // namespace engine_test
