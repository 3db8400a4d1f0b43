// Identifiers of the toast texts that are looked up by identifier (PegoraTranslationManager::GetToastMessage).
#pragma once

#include <cstdint>

// A plain integer enumeration; a value outside this list gives the empty text.
enum PegoraToastMessageType : int32_t {
    TOAST_LAUNCHING_STORE_ERROR = 0,  // the store page for rating could not be opened
    TOAST_SERVER_ERROR = 1,           // the ongoing two-player match is no longer running
    TOAST_JOING_ERROR = 2,            // a join request was refused
    TOAST_MATCH_DRAW = 3,             // a two-player match ended in a draw
    TOAST_ABANDONED_MATCHES = 4,      // join refused: too many abandoned matches
    TOAST_SAVE_FAILED_DISK_FULL = 5,  // progress cannot be saved: the storage is full
    TOAST_SAVE_FAILED_READ_ONLY = 6,  // progress cannot be saved: the storage cannot be written
    TOAST_SAVE_FAILED = 7,            // progress cannot be saved: any other storage error
    TOAST_SAVE_RECOVERED = 8,         // progress is saved again after a failure
    TOAST_JOIN_LOST = 9,              // the server no longer knew of the join the player waited on
};
