// The match report: the state of the asking player's match, carried in a check's contentsJSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/protocol/PegoraServerCommands.h"
#include "multiplayer/protocol/PegoraServerJson.h"

// Everything the app needs to build, resume and follow a two-player match. Player numbers are only
// compared with each other (and the winner with 0).
class PegoraServerRawResponseInnerCheckOngoingMatchStatus {
public:
    // PegoraServerMatchInfoType: 1 running, 2 waiting, 3 finished, anything else no match.
    std::int32_t matchInfoType = 0;
    // Seconds since the match began (informational; the app does not use it).
    std::int32_t matchTotalTime = 0;
    // Whole seconds left in the current turn when the reply was made.
    std::int32_t turnTimeLeft = 0;
    // Number of the turn in progress, from 1.
    std::int32_t currentTurnNumber = 0;
    // The secret code as a round string; its length is the match's code length.
    std::string secretCode;
    // Final guesses of the completed turns, oldest first; entry i belongs to turn i + 1.
    std::vector<std::string> previousTurns;
    // Colour shift of the match's board: the palette is 7 consecutive MEDIUM colours after it.
    std::int32_t availablePinsShift = 0;
    // Winner's player number once finished; 0 or less: nobody won.
    std::int32_t finishedVictoryPlayerNum = 0;
    // The asking player's number in the match.
    std::int32_t localPlayerNumber = 0;
    // Number of the player on turn.
    std::int32_t currentTurnPlayerNumber = 0;
    // Pins placed so far in the turn in progress, as a round string.
    std::string currentTurnDraft;

    // Compact JSON text of the report. Throws PegoraServerMessageError (NOT_WRITABLE).
    std::string SerializeDataToJson() const { return pegora_protocol_detail::Write(*this); }
    // The report read from a JSON text (a header's contentsJSON). Throws PegoraServerMessageError.
    static PegoraServerRawResponseInnerCheckOngoingMatchStatus BuildFromRawBytes(std::string_view dataString) {
        return pegora_protocol_detail::Read<PegoraServerRawResponseInnerCheckOngoingMatchStatus>(dataString);
    }

    // The field list shared by the writer and the reader, in writing order.
    template <class V>
    void fields(V& v) {
        v("matchInfoType", matchInfoType);
        v("matchTotalTime", matchTotalTime);
        v("turnTimeLeft", turnTimeLeft);
        v("currentTurnNumber", currentTurnNumber);
        v("secretCode", secretCode);
        v("previousTurns", previousTurns);
        v("availablePinsShift", availablePinsShift);
        v("finishedVictoryPlayerNum", finishedVictoryPlayerNum);
        v("localPlayerNumber", localPlayerNumber);
        v("currentTurnPlayerNumber", currentTurnPlayerNumber);
        v("currentTurnDraft", currentTurnDraft);
    }
};
