// Scene names of the screens.
#include "shell/PegoraScreenType.h"

std::string_view PegoraScreenName(PegoraScreenType screenType) {
    switch (screenType) {
        case MENU_SCREEN: return "MenuScene";
        case SELECTBOARD_SCREEN: return "SelectBoardScene";
        case MATCH_SCREEN: return "MatchScene";
        case HOW_TO_PLAY: return "HowToPlay";
        case MULTIPLAYER_SCREEN: return "MultiplayerScene";
        case JOINING_MATCH: return "JoiningMatchScene";
    }
    return "";
}
