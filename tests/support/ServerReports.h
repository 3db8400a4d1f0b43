// The match server's replies as the tests script them: a reply header, a check reply carrying a
// match report, and a running match's report.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "multiplayer/protocol/PegoraServerRawResponseHeader.h"
#include "multiplayer/protocol/PegoraServerRawResponseInnerCheckOngoingMatchStatus.h"

namespace mp_test {

using Report = PegoraServerRawResponseInnerCheckOngoingMatchStatus;

// A reply header as the server writes it.
inline std::string header(const std::string& status, const std::string& reason = "", const std::string& contents = "") {
    PegoraServerRawResponseHeader h;
    h.status = status;
    h.reason = reason;
    h.contentsJSON = contents;
    return h.SerializeDataToJson();
}

// A successful check reply carrying the report.
inline std::string reportReply(const Report& r) { return header("OK", "", r.SerializeDataToJson()); }

// A running match: this device is player 1, code "ABCD" under shift 0.
inline Report runningReport(int turn, int onTurn, std::vector<std::string> previous = {}, std::string draft = "") {
    Report r;
    r.matchInfoType = 1;
    r.turnTimeLeft = 30;
    r.currentTurnNumber = turn;
    r.secretCode = "ABCD";
    r.previousTurns = std::move(previous);
    r.availablePinsShift = 0;
    r.localPlayerNumber = 1;
    r.currentTurnPlayerNumber = onTurn;
    r.currentTurnDraft = std::move(draft);
    return r;
}

}  // namespace mp_test
