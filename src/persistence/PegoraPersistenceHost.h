// What the persistence managers and the legacy import need from the hub, beyond what the rules need.
#pragma once

#include "rules/PegoraRulesHost.h"

class PegoraPrefsManager;
class PegoraSaveGameManager;

// The hub as seen from the persistence library; PegoraGameManager implements it. Persistence
// cannot include the shell, so everything it reaches on the hub goes through here. Main thread only.
class PegoraPersistenceHost : public PegoraRulesHost {
public:
    // The preference manager owned by the hub.
    virtual PegoraPrefsManager& GetPrefsManager() = 0;
    // The board progress manager owned by the hub.
    virtual PegoraSaveGameManager& GetSaveGameManager() = 0;
    // Number of boards of the hub's selected difficulty (0 when the catalogue has none).
    virtual int GetBoardCount() = 0;
    // Adds one to the count of matches finished since the app started (never stored).
    virtual void IncrementSessionMatchCount() = 0;
    // The stored sound setting changed: the sound manager must read it again before its next sound.
    virtual void OnSoundSettingChanged() = 0;
};
