// The platform services of the running app, reachable from everywhere.
#pragma once

#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/TextResources.h"

namespace platform {

// Non-owning pointers to the services in use. main() (or a test fixture) owns the implementations
// and installs them before any Pegora object is made; a missing log falls back to stderr.
struct Services {
    Log* log = nullptr;
    TextResources* resources = nullptr;
    FileSystem* files = nullptr;
    Random* random = nullptr;
    Clock* clock = nullptr;
    Device* device = nullptr;
    PreferenceStore* prefs = nullptr;
    EngineAnalytics* engineAnalytics = nullptr;
    EventAnalytics* eventAnalytics = nullptr;
    Audio* audio = nullptr;      // makes the sound manager's audio source
    HttpClient* http = nullptr;  // the match server's transport; poll() is driven by the main loop
};

// The installed services. Single-threaded use only (the main thread).
Services& services();

// The installed log, or a stderr log when none is installed; never null.
Log& log();

}  // namespace platform
