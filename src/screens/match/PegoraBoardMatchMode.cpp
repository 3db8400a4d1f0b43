// The board mode: clock of time played, local rounds, board progress on a win, back to the grid.
#include "screens/match/PegoraBoardMatchMode.h"

#include <algorithm>
#include <optional>
#include <string>

#include "persistence/PegoraSaveGameManager.h"
#include "persistence/PegoraPrefsManager.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraBoardParData.h"
#include "platform/Services.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraIntraMatchManager.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

namespace {
// The name comes from the difficulty selected in the hub, not from the match passed around, so
// header and end panels follow the hub's selection. The selection is handed on as it is here,
// while BackPressed and FinishMatch dereference it and need it set.
std::string diffName(const MatchHubParts& parts) {
    return PegoraUtil::UpperCaseFirst(parts.texts.GetDiffText(parts.hub.selectedDiff));
}
}  // namespace

std::string PegoraBoardMatchMode::ClockText(const PegoraCurrentMatch& match) const {
    return PegoraUtil::formatTime(match.totalSecondsPlayed);
}

std::string PegoraBoardMatchMode::HeaderText(const PegoraCurrentMatch& match) const {
    return diffName(parts_) + " " + std::to_string(match.GetBoardId());
}

void PegoraBoardMatchMode::FinishRoundPressed(MatchModeScreen& screen) {
    // The rules must finish the round before the animation starts, because the animation goes on
    // to the end sequence or the new open row according to the match's state. When they return
    // false the screen stays as it is.
    if (parts_.rules.FinishCurrentRound(false)) screen.BeginFinishRoundAnimation();
}

void PegoraBoardMatchMode::BackPressed(MatchModeScreen& /*screen*/) {
    PegoraGameManager& hub = parts_.hub;
    PegoraCurrentMatch* match = hub.currentMatch.get();
    const int boardId = match ? match->GetBoardId() : -1;
    // Testing match first keeps the selected difficulty from being dereferenced when there is no
    // match. The header is written only for a board that has a game in progress. Without a match,
    // the event below still goes out, with id -1.
    if (match && parts_.saves.HasOnGoingBoard(*hub.selectedDiff, boardId)) match->SaveMatchHeaderOnly();
    hub.SendEvent(PegoraAnalyticsEventType::EXIT_UNFINISHED_MATCH, "BOARD_ID", std::to_string(boardId));
    hub.SetCurrentScreen(SELECTBOARD_SCREEN);
}

// Unlike FinishMatch this records nothing and only fills the panel. The par and the Next button
// keep their defaults, so neither is offered for a board given up.
MatchEndPanelContent PegoraBoardMatchMode::EndUnsolved(const PegoraCurrentMatch& match) {
    const PegoraTranslationManager& texts = parts_.texts;
    MatchEndPanelContent panel;
    panel.title = std::string(texts.GetEndPanelUnsolvedTitle(false));
    panel.levelText = diffName(parts_) + " " + std::to_string(match.GetBoardId());
    panel.timeText = std::string(texts.GetEndPanelTimeLabel(false)) + PegoraUtil::formatTime(match.totalSecondsPlayed);
    // The open round was not played.
    const int played = std::max(int(match.rounds.size()) - 1, 0);
    // With 5 rounds, the last one open, this shows 4. The size is turned into an int before the
    // subtraction, so an empty list gives -1, which is raised to 0, instead of wrapping round as
    // an unsigned number.
    panel.roundText = std::string(texts.GetEndPanelRoundLabel(false)) + std::to_string(played);
    panel.showRematch = true;
    panel.rematchText = std::string(texts.GetEndPanelRetryBtn());
    panel.showReview = false;
    panel.won = false;
    return panel;
}

bool PegoraBoardMatchMode::MayShowTheCode() const {
    const PegoraCurrentMatch* match = parts_.hub.currentMatch.get();
    return match != nullptr && match->GetBoardId() > 0;
}

bool PegoraBoardMatchMode::LoadNextMatch() {
    const PegoraCurrentMatch* match = parts_.hub.currentMatch.get();
    if (match == nullptr) return false;
    // The number is taken out of the match before the call below, which may replace the match this
    // pointer refers to.
    const int next = match->GetBoardId() + 1;
    if (parts_.matches.startOrResumeMatch(next)) return true;
    platform::log().error("MatchSceneManager: board " + std::to_string(next) + " could not be loaded");
    return false;
}

void PegoraBoardMatchMode::RematchPressed(MatchModeScreen& screen) {
    const PegoraCurrentMatch* match = parts_.hub.currentMatch.get();
    // Only a stored board that ended unsolved can be retried; a won board or a match without a
    // board leaves everything unchanged.
    if (match == nullptr || !match->endedUnsolved || match->GetBoardId() <= 0) return;
    if (parts_.matches.startOrResumeMatch(match->GetBoardId())) screen.ShowNewMatch();
}

// Besides filling the panel, a call either counts an online match or records a board win, so it
// belongs once to each won match. The par is worked out before the win is recorded, because the
// record takes it, and the texts come last, because they need the best values returned.
MatchEndPanelContent PegoraBoardMatchMode::FinishMatch(const PegoraCurrentMatch& match) {
    const PegoraDifficultyType& diff = *parts_.hub.selectedDiff;
    const PegoraTranslationManager& texts = parts_.texts;
    const int b = match.GetBoardId();
    const int s = match.totalSecondsPlayed;
    // The winning round counts as played, so the whole size is used, where EndUnsolved takes one
    // off.
    const int r = static_cast<int>(match.rounds.size());

    MatchEndPanelContent panel;
    panel.title = std::string(texts.GetEndPanelTitle());
    // The last board's number equals the board count: with 50 boards, Next shows after 49 but not
    // after 50.
    panel.showNextBoard = b > 0 && b != PegoraStaticBoardRawData::GetBoardCountByDiff(diff);
    panel.showRematch = false;
    panel.won = true;
    const std::string timeLabel(texts.GetEndPanelTimeLabel(false));
    const std::string roundLabel(texts.GetEndPanelRoundLabel(false));
    if (b <= 0) {
        // No stored board: nothing of its own to store, no best values; it counts as an online
        // match finished (never won: that is the two-player match's to say).
        panel.levelText = diffName(parts_);
        panel.timeText = timeLabel + PegoraUtil::formatTime(s);
        panel.roundText = roundLabel + std::to_string(r);
        parts_.prefs.IncrementNumberOfMultiplayerMatchesFinished();
        return panel;
    }
    parts_.hub.SendEvent(PegoraAnalyticsEventType::SHOW_MATCH_END_PANEL, "BOARD_ID", std::to_string(b));
    panel.par = match.boardRawData ? PegoraBoardParData::GetBoardPar(*match.boardRawData) : 0;
    // With par 6, a win in 6 rounds makes par and one in 7 does not. A par of 0 means none is
    // known; the record below then gets no value at all, which keeps "no par" apart from "par
    // missed".
    panel.madePar = panel.par > 0 && r <= panel.par;
    // One transaction: finished mark, best values when better, the game in progress cleared, the
    // par streaks. The best values it returns include this win.
    const PegoraBoardWinResult best =
        parts_.saves.RecordBoardWin(diff, b, s, r, panel.par > 0 ? std::optional<bool>(panel.madePar) : std::nullopt);
    panel.levelText = diffName(parts_) + " " + std::to_string(b);
    panel.timeText = timeLabel + PegoraUtil::formatTime(s) + "   " + std::string(texts.GetEndPanelTimeLabel(true)) +
                     PegoraUtil::formatTime(best.bestTimeInSec);
    panel.roundText = roundLabel + std::to_string(r) + "   " + std::string(texts.GetEndPanelRoundLabel(true)) +
                      std::to_string(best.bestRounds);
    return panel;
}
