// The six screens of the app and the names the scene loader knows them by.
#pragma once

#include <cstdint>
#include <string_view>

// A plain integer enumeration; the values are fixed (0..5).
enum PegoraScreenType : int32_t {
    MENU_SCREEN = 0,
    SELECTBOARD_SCREEN = 1,
    MATCH_SCREEN = 2,
    HOW_TO_PLAY = 3,
    MULTIPLAYER_SCREEN = 4,
    JOINING_MATCH = 5,
};

// The scene name of a screen ("MenuScene", ...); "" for a value outside the enumeration.
std::string_view PegoraScreenName(PegoraScreenType screenType);
