// The two-player operations of the current match: building it from a server report, applying
// later reports, and the questions the match screen asks about the turn and the end.
#pragma once

#include <memory>
#include <string>

#include "multiplayer/protocol/PegoraServerRawResponseInnerCheckOngoingMatchStatus.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraRulesHost.h"

// These belong to PegoraCurrentMatch; they live here because the match model (rules) does not
// know the server's report type. Every operation on a match that is not a two-player match (or has
// no report yet) is a safe no-op or answers as stated.
namespace PegoraMultiplayerMatch {

using Report = PegoraServerRawResponseInnerCheckOngoingMatchStatus;

// The longest code a two-player board may have; the match screen lays out at most this many holes.
inline constexpr int MAX_CODE_LENGTH = 8;
// The most finished turns a match is built with (a round row each); a report with more is refused
// rather than laying out an unbounded screen. Far above any real match (the server's default
// draw comes after 20 turns).
inline constexpr std::size_t MAX_FINISHED_TURNS = 200;

// The match's last report, or null.
const Report* LastReport(const PegoraCurrentMatch& match);

// Stores the report (and the game time now) and applies it to the current round: the opponent's
// draft pins (raising IsScreenDraftUpdateNeeded), or the final guess of a turn that ended (raising
// IsScreenRoundUpdateNeeded as well). During the local player's own turn his pins are never
// overwritten. A report older than the stored one (a lower turn number, or a running match after
// a finished one) is dropped: replies may arrive out of order. Returns whether the report was
// stored. The screen's UpdateMultiplayerGameDataIfNeeded lowers the flags as it applies them.
bool SetNewServerUpdate(PegoraCurrentMatch& match, const Report& update, float gameTimeNow);
// Once the screen has finished a round: when the stored report is further ahead still (reports
// were missed for longer than a turn), the new current round takes the next finished turn's guess
// and IsScreenRoundUpdateNeeded is raised again, the way SetNewServerUpdate raises it, so every
// turn becomes a round, one per frame. Returns whether it did.
bool ApplyNextMissedTurn(PegoraCurrentMatch& match);
// Appends one finished round per entry of previousTurns (two-player matches only).
void PopulateMultiplayerBoardData(PegoraCurrentMatch& match);
// -1 when not a two-player match; else turnTimeLeft minus the whole seconds since the report
// arrived (below 0 while the next report is late).
int GetMultiplayerTurnTimeLeft(const PegoraCurrentMatch& match, float gameTimeNow);
// The report gives the turn to this device.
bool IsPlayerTurn(const PegoraCurrentMatch& match);
// The round string of the last round (the one being built); "" without rounds.
std::string GetLastRoundString(const PegoraCurrentMatch& match);
// currentTurnNumber, or -1 when not a two-player match.
int GetServerTurn(const PegoraCurrentMatch& match);
// matchInfoType above 2.
bool IsMatchFinished(const PegoraCurrentMatch& match);
// Finished with nobody winning.
bool IsDrawResult(const PegoraCurrentMatch& match);
// Finished, and the last finished turn is not the code (or there is none): a player left.
bool HasMatchFinishBeforeFindSecretCode(const PegoraCurrentMatch& match);
// The winner's number is this device's.
bool WinMultiplayerMatch(const PegoraCurrentMatch& match);
// Forgets the report and its time.
void ClearServerData(PegoraCurrentMatch& match);

// A new two-player match on MEDIUM-like board data of diff, built from a running match's report:
// finished turns as finished rounds, then an empty round for the turn in progress. Throws
// PegoraInvalidBoardDataError for a code with a character that is no colour code, and
// std::invalid_argument for an empty code, one longer than MAX_CODE_LENGTH, more than
// MAX_FINISHED_TURNS finished turns, or a colour shift outside the two-player palette's (0-8).
std::unique_ptr<PegoraCurrentMatch> createMultiplayerMatch(PegoraRulesHost& host, const PegoraDifficultyType& diff,
                                                           const Report& report, float gameTimeNow);

}  // namespace PegoraMultiplayerMatch
