// The states of a moving pin, from pick-up (or send-off) to being set down.
#pragma once

#include <cstdint>

// A plain integer enumeration; the values are fixed (0..6). A tap or code sends a pin through
// REMOVE_PIN → MOVE_PIN → PUT_PIN → FINISHED; a drag through PRE_DRAG → MOVE_TO_DRAG → DRAGGING and,
// once dropped (from any of those three), MOVE_PIN → PUT_PIN → FINISHED.
enum PegoraMovingPinAnimeStateType : int32_t {
    PRE_DRAG = 0,      // picked up by a drag; grows at its source
    MOVE_TO_DRAG = 1,  // flies from its source to the finger
    DRAGGING = 2,      // follows the finger
    REMOVE_PIN = 3,    // sent by a tap or by code; grows at its source
    MOVE_PIN = 4,      // flies to its destination
    PUT_PIN = 5,       // shrinks at its destination
    FINISHED = 6,      // done; destroyed in the same frame
};
