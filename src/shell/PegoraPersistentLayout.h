// The layout of the objects that live for the whole run: the hub, the message manager on its
// overlay canvas, the sound manager and the texture manager.
#pragma once

#include <string>

namespace engine {
class View;
}

// Builds the persistent root "PegoraGame": a root canvas tagged "UI" drawn above every screen
// (sorting order PEGORA_OVERLAY_SORTING_ORDER) that carries the hub (PegoraHubControl), the sound
// and texture managers, and, on its child "MessageManager", the toast plate and the modal dialog.
// The app calls it once at start, before the first screen is loaded; awake of the new components
// runs after the whole layout is wired (hub first, so the managers find it). A second call (a
// screen that brings its own copy) builds an object that destroys itself and changes nothing.
// legacyDatabaseFolder is the other folder where an older edition may have left its database
// (searched when the data folder has none; "" for none). Needs a running engine. Returns the root.
engine::View& BuildPegoraPersistentObjects(const std::string& legacyDatabaseFolder = {});

// Sorting order of the overlay canvas (screens use 0).
inline constexpr int PEGORA_OVERLAY_SORTING_ORDER = 100;
