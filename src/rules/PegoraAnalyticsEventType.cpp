// Names of the analytics event identifiers.
#include "rules/PegoraAnalyticsEventType.h"

// Turns an analytics identifier into the text sent for it, through one switch that returns string
// literals. Since the literals live as long as the program, a caller may keep the view without
// copying it. The function holds no state.
std::string_view PegoraAnalyticsEventName(PegoraAnalyticsEventType event) {
    using E = PegoraAnalyticsEventType;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out one added to the enum without a name here.
    switch (event) {
        case E::SCREEN_MAIN_MENU: return "SCREEN_MAIN_MENU";
        case E::SCREEN_SELECT_BOARD: return "SCREEN_SELECT_BOARD";
        case E::SHOW_RATE_GAME: return "SHOW_RATE_GAME";
        case E::ACCEPT_RATE_GAME: return "ACCEPT_RATE_GAME";
        case E::REFUSE_RATE_GAME: return "REFUSE_RATE_GAME";
        case E::SCREEN_MATCH: return "SCREEN_MATCH";
        case E::START_NEW_MATCH: return "START_NEW_MATCH";
        case E::RESUME_MATCH: return "RESUME_MATCH";
        case E::EXIT_UNFINISHED_MATCH: return "EXIT_UNFINISHED_MATCH";
        case E::RESTART_UNFINISHED_MATCH: return "RESTART_UNFINISHED_MATCH";
        case E::SHOW_MATCH_END_PANEL: return "SHOW_MATCH_END_PANEL";
        case E::RESTART_MATCH: return "RESTART_MATCH";
        case E::FINISHED_ALL_DIFF_BOARDS: return "FINISHED_ALL_DIFF_BOARDS";
        case E::HELP_BUTTON_CLICK: return "HELP_BUTTON_CLICK";
        case E::SCREEN_MULTIPLAYER: return "SCREEN_MULTIPLAYER";
        case E::REQUEST_PRIVATE_MATCH: return "REQUEST_PRIVATE_MATCH";
        case E::REQUEST_PUBLIC_MATCH: return "REQUEST_PUBLIC_MATCH";
        case E::CANCEL_JOING_MATCH: return "CANCEL_JOING_MATCH";
        case E::START_MULTIPLAYER_MATCH: return "START_MULTIPLAYER_MATCH";
        case E::EXIT_ONGOING_MULTIPLAYER_MATCH: return "EXIT_ONGOING_MULTIPLAYER_MATCH";
        case E::ACCEPT_PLAY_SINGLE_GAME: return "ACCEPT_PLAY_SINGLE_GAME";
        case E::REFUSE_SINGLE_GAME: return "REFUSE_SINGLE_GAME";
        case E::REMATCH_MULTIPLAYER_GAME: return "REMATCH_MULTIPLAYER_GAME";
    }
    // Reached when the value matches no case, for example an integer outside the enum's list cast
    // to the type.
    return "";
}
