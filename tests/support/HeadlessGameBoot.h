// Shared boot of the headless game fixtures: the in-memory platform services every fixture installs
// (and puts back afterwards), and the renderer setup of their headless windows.
#pragma once

#include "platform/FixedClock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemoryDevice.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryLog.h"
#include "platform/ScriptedRandom.h"
#include "platform/Services.h"
#include "platform/headless/HeadlessWindow.h"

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

}  // namespace test_support
