// Identifiers of the analytics events the app sends, and their names.
#pragma once

#include <string_view>

// Analytics event identifiers. The name sent is the identifier's own spelling; the numeric values
// never leave the app. RESTART_UNFINISHED_MATCH and RESTART_MATCH are declared but never sent.
enum class PegoraAnalyticsEventType : int {
    SCREEN_MAIN_MENU,
    SCREEN_SELECT_BOARD,
    SHOW_RATE_GAME,
    ACCEPT_RATE_GAME,
    REFUSE_RATE_GAME,
    SCREEN_MATCH,
    START_NEW_MATCH,
    RESUME_MATCH,
    EXIT_UNFINISHED_MATCH,
    RESTART_UNFINISHED_MATCH,
    SHOW_MATCH_END_PANEL,
    RESTART_MATCH,
    FINISHED_ALL_DIFF_BOARDS,
    HELP_BUTTON_CLICK,
    SCREEN_MULTIPLAYER,
    REQUEST_PRIVATE_MATCH,
    REQUEST_PUBLIC_MATCH,
    CANCEL_JOING_MATCH,
    START_MULTIPLAYER_MATCH,
    EXIT_ONGOING_MULTIPLAYER_MATCH,
    ACCEPT_PLAY_SINGLE_GAME,
    REFUSE_SINGLE_GAME,
    REMATCH_MULTIPLAYER_GAME,
};

// The event name sent for an identifier, e.g. "SCREEN_MAIN_MENU"; "" for a value outside the set.
std::string_view PegoraAnalyticsEventName(PegoraAnalyticsEventType event);
