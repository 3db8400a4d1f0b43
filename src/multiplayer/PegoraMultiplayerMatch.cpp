// Two-player operations of the current match.
#include "multiplayer/PegoraMultiplayerMatch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "multiplayer/protocol/PegoraServerPalette.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "rules/PegoraStaticBoardRawData.h"

namespace PegoraMultiplayerMatch {

// Keeps the newest server report in the match and answers turn, clock and result questions from
// it. Queries go through LastReport, which gives null for a match not flagged as two-player, so
// they fall back to -1, false or no action. Its pointer is borrowed and may dangle once
// SetNewServerUpdate or ClearServerData replaces the report. createMultiplayerMatch checks a
// report and builds the match; later reports enter through SetNewServerUpdate, which edits the
// last round and raises flags for the screen to act on.
const Report* LastReport(const PegoraCurrentMatch& match) {
    return match.isMultiplayerMatch ? match.lastMultiplayerServerUpdate.get() : nullptr;
}

namespace {

bool isOtherPlayersTurn(const Report& r) { return r.currentTurnPlayerNumber != r.localPlayerNumber; }

// A report that describes an earlier state than the stored one: applying it would turn the clock
// back or put an old draft into the open round.
bool isOlderThan(const Report& update, const Report& stored) {
    // A finished match stays finished, even if a running report with a higher turn number follows.
    if (stored.matchInfoType == MATCH_INFO_FINISHED && update.matchInfoType != MATCH_INFO_FINISHED) return true;
    // Equal turn numbers pass, because successive drafts of one turn share the number.
    return update.currentTurnNumber < stored.currentTurnNumber;
}

// The current round's turn is over: its final guess is the report's finished turn of the same
// index, and the screen is told to finish the round. The one place IsScreenRoundUpdateNeeded is
// raised. Nothing when the report has no such turn.
bool applyFinishedTurn(PegoraCurrentMatch& match, const Report& report) {
    const std::size_t index = match.rounds.size() - 1;
    if (index >= report.previousTurns.size()) return false;
    match.rounds.back()->UpdateRoundPins(report.previousTurns[index]);
    match.IsScreenRoundUpdateNeeded = true;
    return true;
}

}  // namespace

bool SetNewServerUpdate(PegoraCurrentMatch& match, const Report& update, float gameTimeNow) {
    const Report* previous = match.lastMultiplayerServerUpdate.get();
    if (previous != nullptr && isOlderThan(update, *previous)) return false;
    const bool wasOtherPlayersTurn = previous == nullptr || isOtherPlayersTurn(*previous);
    const bool turnChangedHands =
        previous != nullptr && previous->currentTurnPlayerNumber != update.currentTurnPlayerNumber;

    match.lastMultiplayerServerUpdate = std::make_shared<const Report>(update);
    match.LastMultiplayerServerUpdateTime = gameTimeNow;

    // During his own turn the player's pins on this device are never overwritten by the server's copy.
    if (!wasOtherPlayersTurn && !isOtherPlayersTurn(update) && !turnChangedHands &&
        update.matchInfoType <= MATCH_INFO_WAITING)
        return true;

    match.IsScreenDraftUpdateNeeded = true;
    if (match.rounds.empty()) return true;
    PegoraMatchRoundGuess& current = *match.rounds.back();
    const std::size_t roundCount = match.rounds.size();
    if (update.currentTurnNumber >= 0 && roundCount >= static_cast<std::size_t>(update.currentTurnNumber) &&
        update.matchInfoType != MATCH_INFO_FINISHED) {
        // The turn in progress is the current round: the opponent's pins appear as he places them.
        current.UpdateRoundPins(update.currentTurnDraft);
        return true;
    }
    // The current round's turn is over: its final guess is the last finished turn's.
    applyFinishedTurn(match, update);
    return true;
}

bool ApplyNextMissedTurn(PegoraCurrentMatch& match) {
    const Report* report = LastReport(match);
    if (report == nullptr || match.finished || match.rounds.empty() || match.rounds.size() > MAX_FINISHED_TURNS)
        return false;
    return applyFinishedTurn(match, *report);
}

// Appends without clearing, so a second call would duplicate the rounds. Rounds are numbered from
// 0.
void PopulateMultiplayerBoardData(PegoraCurrentMatch& match) {
    const Report* report = LastReport(match);
    if (report == nullptr) return;
    const int length = match.boardRawData->targetCount;
    for (std::size_t i = 0; i < report->previousTurns.size(); ++i)
        match.rounds.push_back(PegoraMatchRoundGuess::BuildExistingRound(static_cast<int>(i), report->previousTurns[i], length));
}

int GetMultiplayerTurnTimeLeft(const PegoraCurrentMatch& match, float gameTimeNow) {
    const Report* report = LastReport(match);
    if (report == nullptr) return -1;
    // Only whole seconds count: 30 left and 2.7 passed gives 28. A game time before the report's
    // arrival counts as 0 passed.
    const double passed = std::floor(std::max(0.0, double(gameTimeNow) - double(match.LastMultiplayerServerUpdateTime)));
    // In 64 bits: a server value near the 32-bit limit must not wrap round.
    const std::int64_t left = std::int64_t(report->turnTimeLeft) - std::int64_t(std::min(passed, 1e9));
    return static_cast<int>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
}

bool IsPlayerTurn(const PegoraCurrentMatch& match) {
    const Report* report = LastReport(match);
    return report != nullptr && !isOtherPlayersTurn(*report);
}

std::string GetLastRoundString(const PegoraCurrentMatch& match) {
    return match.rounds.empty() ? std::string() : match.rounds.back()->GetRoundString();
}

int GetServerTurn(const PegoraCurrentMatch& match) {
    const Report* report = LastReport(match);
    return report == nullptr ? -1 : report->currentTurnNumber;
}

bool IsMatchFinished(const PegoraCurrentMatch& match) {
    const Report* report = LastReport(match);
    return report != nullptr && report->matchInfoType > MATCH_INFO_WAITING;
}

bool IsDrawResult(const PegoraCurrentMatch& match) {
    const Report* report = LastReport(match);
    return report != nullptr && report->matchInfoType == MATCH_INFO_FINISHED && report->finishedVictoryPlayerNum <= 0;
}

// Also true for a draw whose last guess missed the code, so callers must test IsDrawResult first
// to tell the two apart.
bool HasMatchFinishBeforeFindSecretCode(const PegoraCurrentMatch& match) {
    const Report* report = LastReport(match);
    if (report == nullptr || report->matchInfoType != MATCH_INFO_FINISHED) return false;
    return report->previousTurns.empty() || report->previousTurns.back() != report->secretCode;
}

bool WinMultiplayerMatch(const PegoraCurrentMatch& match) {
    const Report* report = LastReport(match);
    return report != nullptr && report->finishedVictoryPlayerNum == report->localPlayerNumber;
}

// Leaves isMultiplayerMatch alone; a caller turning the match into a single one clears that flag
// itself.
void ClearServerData(PegoraCurrentMatch& match) {
    match.lastMultiplayerServerUpdate.reset();
    match.LastMultiplayerServerUpdateTime = 0.0f;
}

std::unique_ptr<PegoraCurrentMatch> createMultiplayerMatch(PegoraRulesHost& host, const PegoraDifficultyType& diff,
                                                           const Report& report, float gameTimeNow) {
    const std::size_t length = report.secretCode.size();
    if (length == 0 || length > static_cast<std::size_t>(MAX_CODE_LENGTH))
        throw std::invalid_argument("two-player code of " + std::to_string(length) + " pins");
    if (report.previousTurns.size() > MAX_FINISHED_TURNS)
        throw std::invalid_argument("two-player match of " + std::to_string(report.previousTurns.size()) + " turns");
    // Only a shift of the two-player palette gives colours the player can place.
    if (!PegoraServerPalette::IsValidShift(report.availablePinsShift))
        throw std::invalid_argument("two-player colour shift " + std::to_string(report.availablePinsShift));
    auto board = PegoraStaticBoardRawData::CreateMultiplayerBoardData(diff, report.availablePinsShift, report.secretCode);
    auto match = std::make_unique<PegoraCurrentMatch>(host, std::move(board));
    match->isMultiplayerMatch = true;
    SetNewServerUpdate(*match, report, gameTimeNow);
    PopulateMultiplayerBoardData(*match);
    match->StartNewRound();
    return match;
}

}  // namespace PegoraMultiplayerMatch
