// What the hub and the menu screens ask of the match server client, which lives one layer up.
#pragma once

#include <functional>
#include <memory>

class PegoraGameManager;

// The hub owns the client (commManager) and drives it; the concrete client is PegoraCommManager of
// the multiplayer library, installed through PegoraGameManager::commManagerFactory so that the
// shell does not depend on that library. Main thread only.
class PegoraMatchServerClient {
public:
    virtual ~PegoraMatchServerClient() = default;
    // Called by the hub every frame: handles at most one queued server reply.
    virtual void Update() = 0;
    // Asks the server whether this device has a two-player match running or waiting; the reply may
    // open the match or the joining screen.
    virtual void DoCheckHasOngoingMatch() = 0;
};

// Makes the hub's server client; called once by the hub's Awake, after the other managers.
using PegoraMatchServerClientFactory = std::function<std::unique_ptr<PegoraMatchServerClient>(PegoraGameManager&)>;
