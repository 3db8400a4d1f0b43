// Shared boot of the headless game fixtures: the in-memory platform services every fixture installs
// (and puts back afterwards), the renderer setup of their headless windows, and the window and
// engine of a game fixture with its tear-down and frame, touch and back-key helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Introspection.h"
#include "engine/Time.h"
#include "engine/View.h"
#include "platform/FixedClock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemoryDevice.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryLog.h"
#include "platform/ScriptedRandom.h"
#include "platform/Services.h"
#include "platform/headless/HeadlessWindow.h"
#include "rules/PegoraStaticBoardRawData.h"

namespace test_support {

// The services that are the same in every game fixture (log, a clock fixed at 2026-03-10
// 09:30:00, scripted random, in-memory files and device, recording analytics). The fixture keeps
// the ones it chooses itself (preference store, text resources, audio) and passes them to
// installServices(). The table in use at construction comes back with restoreServices().
class HeadlessGameServices {
protected:
    HeadlessGameServices() : saved_(platform::services()) {}

    // Points the service table at these services and the fixture's own; a null `audio` leaves the
    // table's audio as it was.
    void installServices(platform::PreferenceStore* prefs, platform::TextResources* resources,
                         platform::Audio* audio = nullptr) {
        auto& s = platform::services();
        s.log = &log;
        s.prefs = prefs;
        s.clock = &clock;
        s.random = &random;
        s.files = &files;
        s.device = &device;
        s.resources = resources;
        s.engineAnalytics = &engineAnalytics;
        s.eventAnalytics = &eventAnalytics;
        if (audio != nullptr) s.audio = audio;
    }
    // Puts back the table saved at construction; call once the engine and hub are gone.
    void restoreServices() { platform::services() = saved_; }

    platform::MemoryLog log;
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    platform::ScriptedRandom random;
    platform::MemoryFileSystem files;
    platform::MemoryDevice device;
    platform::MemoryEngineAnalytics engineAnalytics;
    platform::MemoryEventAnalytics eventAnalytics;

private:
    platform::Services saved_;
};

// Renderer setup of a fixture's headless window: the repository's sprites and fonts.
inline platform::sdl::SdlRenderer::Config headlessRendererConfig() {
    platform::sdl::SdlRenderer::Config config;
    config.assetDir = PEGORA_SOURCE_ASSET_DIR;
    config.fontDir = PEGORA_FONT_DIR;
    return config;
}

// A game fixture's headless window and engine (the fixture makes both in its SetUp, after
// installServices) and what every such fixture does with them: the tear-down in the one safe order,
// frames on the virtual clock, a finger's tap and a player's press of the back key. Window is the
// fixture's window type (HeadlessWindow, or one that draws at another size). A fixture that runs at
// another frame rate, or taps by injected touch events, declares its own frame() or tap().
template <class Window = platform::headless::HeadlessWindow>
class HeadlessGameTest : public ::testing::Test, protected HeadlessGameServices {
protected:
    // One frame at the app's 24 frames per second, the default step of frame() and runFor().
    static constexpr double kFrameSeconds = 1.0 / 24.0;

    // The engine first (the screens and the hub's persistent objects go with it), then the
    // window, the cached board data, and the service table as it was before the fixture.
    void TearDown() override {
        eng.reset();
        window.reset();
        PegoraStaticBoardRawData::ClearBoardDataCache();
        restoreServices();
    }

    // Advances the virtual clock by dt and runs one frame, then afterFrame().
    void frame(double dt = kFrameSeconds) {
        window->virtualClock().advance(dt);
        eng->runFrame();
        afterFrame();
    }
    // Called after every frame (for tests that check each drawn frame).
    virtual void afterFrame() {}
    // Runs frames of dt until `seconds` of game time have passed.
    void runFor(double seconds, double dt = kFrameSeconds) {
        const double end = engine::Time::timeAsDouble() + seconds - 1e-9;
        while (engine::Time::timeAsDouble() < end) frame(dt);
    }

    // The centre of a view on the screen.
    static engine::Vec2 centre(const engine::View& v) {
        const engine::Rect r = v.rect().screenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // A finger tap at a point (down, then up a frame later) and the frames that deliver it, plus
    // one for a screen load requested by the click.
    void tapAt(engine::Vec2 p) {
        engine::simulateTouch(p);
        frame();
        frame();
        frame();
    }
    void tap(const engine::View& v) { tapAt(centre(v)); }
    // Taps the active view of that name; fails the test when there is none.
    void tapNamed(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        ASSERT_NE(v, nullptr) << "no active view " << name;
        tap(*v);
    }
    // A player's press of the back key: down in the next frame, held for `holdSeconds` (0.15 s,
    // four frames at 24 fps, unless told otherwise), then up.
    void pressBack(double holdSeconds = 0.15) {
        window->inject(platform::KeyEvent{platform::Key::Back, true, false});
        frame();
        runFor(holdSeconds - kFrameSeconds);
        window->inject(platform::KeyEvent{platform::Key::Back, false, false});
        frame();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace test_support
