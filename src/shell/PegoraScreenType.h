// The screens of the app and the names the scene loader knows them by.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// A plain integer enumeration; the values are fixed (0..7).
enum PegoraScreenType : int32_t {
    MENU_SCREEN = 0,
    SELECTBOARD_SCREEN = 1,
    MATCH_SCREEN = 2,
    HOW_TO_PLAY = 3,
    MULTIPLAYER_SCREEN = 4,
    JOINING_MATCH = 5,
    STATISTICS_SCREEN = 6,
    // The free-play settings: the player's own rules, a new game or the one in progress.
    FREEPLAY_SCREEN = 7,
};

// One screen: its type and the scene name its layout builder is registered under.
struct PegoraScreenInfo {
    PegoraScreenType type;
    std::string_view sceneName;
};

// Every screen, in enumeration order. The program's screen registry pairs each row with the
// screen's layout builder (app/ScreenRegistry.cpp), so a new screen is a row here, a row there and
// its own folder.
inline constexpr std::array<PegoraScreenInfo, 8> PEGORA_SCREENS{{
    {MENU_SCREEN, "MenuScene"},
    {SELECTBOARD_SCREEN, "SelectBoardScene"},
    {MATCH_SCREEN, "MatchScene"},
    {HOW_TO_PLAY, "HowToPlay"},
    {MULTIPLAYER_SCREEN, "MultiplayerScene"},
    {JOINING_MATCH, "JoiningMatchScene"},
    {STATISTICS_SCREEN, "StatisticsScene"},
    {FREEPLAY_SCREEN, "FreePlayScene"},
}};

// The scene name of a screen ("MenuScene", ...); "" for a value outside the enumeration.
std::string_view PegoraScreenName(PegoraScreenType screenType);
