// Names and version numbers of the match server protocol, and the values of a match report's state.
#pragma once

#include <cstdint>
#include <string_view>

// The fixed texts and numbers both ends of the protocol agree on. The app's server client exposes
// them as its own constants (CLIENT_COMM_VERSION, SERVER_COMMAND_*); the server reads the same ones.
struct PegoraServerCommands {
    // Path of the one URL that takes every command; the command is named inside the body.
    static constexpr std::string_view API_PATH = "/drovikapi/PegoraAPI";
    // clientVersion of every parameter object the app sends; the server accepts only this one.
    static constexpr std::int32_t CLIENT_COMM_VERSION = 101;
    // cmdVersion of every command envelope.
    static constexpr std::int32_t COMMAND_VERSION = 1;

    // cmdName of the five commands.
    static constexpr std::string_view SERVER_COMMAND_CHECK_HAS_ONGOING_MATCH = "CmdPegoraCheckOngoingMatchStatus";
    static constexpr std::string_view SERVER_COMMAND_JOIN_MATCH = "CmdPegoraJoinMatch";
    static constexpr std::string_view SERVER_COMMAND_CANCEL_JOIN = "CmdPegoraCancelJoin";
    static constexpr std::string_view SERVER_COMMAND_SEND_CURRENT_TURN_DRAFT = "CmdPegoraSendTurnDraft";
    static constexpr std::string_view SERVER_COMMAND_EXIT_LIVE_MATCH = "CmdPegoraExitLiveMatch";

    // status of a successful reply; any other text is a failure.
    static constexpr std::string_view STATUS_OK = "OK";
    // status the server writes on failure (with a reason).
    static constexpr std::string_view STATUS_ERROR = "ERROR";
    // reason of a join refused because the player left too many matches; the app acts on it.
    static constexpr std::string_view REASON_ABANDONED_MATCHES = "ABANDONED_MATCHES";
};

// Values of matchInfoType in a match report. A reader treats 0 and every unknown value as NO_MATCH.
enum PegoraServerMatchInfoType : std::int32_t {
    MATCH_INFO_NO_MATCH = 0,  // no match for this player
    MATCH_INFO_RUNNING = 1,   // a match is running; the other fields describe it
    MATCH_INFO_WAITING = 2,   // the player waits for an opponent
    MATCH_INFO_FINISHED = 3,  // the match has finished (winner in finishedVictoryPlayerNum, <= 0: nobody)
};
