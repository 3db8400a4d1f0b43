// The free-play mode: the setting in the header, local rounds, a new game of the same setting next.
#include "screens/match/PegoraFreePlayMatchMode.h"

#include <algorithm>
#include <string>

#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraIntraMatchManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

// Runs a free-play game on the match screen, reading its setting and rounds from the match. A
// finish press goes through the rules first, then the header and the row animation follow from the
// changed match. Both end panels share one builder, and Next and Retry share one way of starting a
// new game from the old setting.
std::string PegoraFreePlayMatchMode::ClockText(const PegoraCurrentMatch& match) const {
    return PegoraUtil::formatTime(match.totalSecondsPlayed);
}

namespace {
// "Free Play 5×8": the game's holes by colours.
std::string sizeText(const MatchHubParts& parts, const PegoraCurrentMatch& match) {
    std::string text(parts.texts.GetFreePlayText());
    if (!match.freePlay) return text;
    // The escaped bytes are the multiplication sign in UTF-8, so 5 holes and 8 colours give "5×8"
    // whatever the source encoding.
    return text + " " + std::to_string(match.freePlay->codeLength) + "\xC3\x97" +
           std::to_string(match.freePlay->colourCount);
}
}  // namespace

std::string PegoraFreePlayMatchMode::HeaderText(const PegoraCurrentMatch& match) const {
    std::string text = sizeText(parts_, match);
    // "· 3/12": the round being played of the limit.
    if (match.RoundLimit() > 0) {
        // The open round is already in the list, so after two finished rounds this shows 3. The
        // cap keeps the number from passing the limit.
        const int round = std::min(int(match.rounds.size()), match.RoundLimit());
        text += " \xC2\xB7 " + std::to_string(round) + "/" + std::to_string(match.RoundLimit());
    }
    return text;
}

void PegoraFreePlayMatchMode::FinishRoundPressed(MatchModeScreen& screen) {
    const PegoraCurrentMatch* match = parts_.hub.currentMatch.get();
    if (!parts_.rules.FinishCurrentRound(false)) return;
    // The round number has moved on, so the header is set again here. The pointer was taken before
    // the round was finished, which relies on the rules keeping the same match object.
    if (match != nullptr) screen.ShowHeader(HeaderText(*match));
    screen.BeginFinishRoundAnimation();
}

void PegoraFreePlayMatchMode::BackPressed(MatchModeScreen& /*screen*/) {
    PegoraGameManager& hub = parts_.hub;
    PegoraCurrentMatch* match = hub.currentMatch.get();
    // A game that is over is not stored again, so it cannot come back as one in progress.
    if (match != nullptr && !match->IsOver()) match->SaveMatchHeaderOnly();
    hub.SendEvent(PegoraAnalyticsEventType::EXIT_UNFINISHED_MATCH, "BOARD_ID", "FREE_PLAY");
    hub.SetCurrentScreen(FREEPLAY_SCREEN);
}

// Nothing is recorded here, and it must stay so, because EndUnsolved calls this for lost games
// too.
MatchEndPanelContent PegoraFreePlayMatchMode::FinishMatch(const PegoraCurrentMatch& match) {
    const PegoraTranslationManager& texts = parts_.texts;
    MatchEndPanelContent panel;
    panel.title = std::string(texts.GetEndPanelTitle());
    panel.levelText = sizeText(parts_, match);
    panel.timeText = std::string(texts.GetEndPanelTimeLabel(false)) + PegoraUtil::formatTime(match.totalSecondsPlayed);
    panel.roundText = std::string(texts.GetEndPanelRoundLabel(false)) + std::to_string(match.rounds.size());
    panel.showNextBoard = true;
    panel.won = true;
    return panel;
}

MatchEndPanelContent PegoraFreePlayMatchMode::EndUnsolved(const PegoraCurrentMatch& match) {
    // Level and time are kept from the won panel; whatever else FinishMatch sets for a win has to
    // be overridden below.
    MatchEndPanelContent panel = FinishMatch(match);
    const PegoraTranslationManager& texts = parts_.texts;
    // The open round of a game given up was not played.
    const int played = int(match.rounds.size()) - (match.codeShown ? 1 : 0);
    // Giving up in round 5 shows 4, while running out at a limit of 12 shows all 12.
    panel.roundText = std::string(texts.GetEndPanelRoundLabel(false)) + std::to_string(std::max(played, 0));
    panel.title = std::string(texts.GetEndPanelUnsolvedTitle(!match.codeShown));
    panel.showNextBoard = false;
    panel.showRematch = true;
    panel.rematchText = std::string(texts.GetEndPanelRetryBtn());
    panel.showReview = false;
    panel.won = false;
    return panel;
}

bool PegoraFreePlayMatchMode::LoadNextMatch() {
    const PegoraCurrentMatch* match = parts_.hub.currentMatch.get();
    if (match == nullptr || !match->freePlay) return false;
    // The setting is copied because starting the new game may replace the match that owns it,
    // which would leave a reference dangling.
    const PegoraFreePlaySettings settings = *match->freePlay;
    return parts_.hub.StartFreePlay(settings);
}

void PegoraFreePlayMatchMode::RematchPressed(MatchModeScreen& screen) {
    if (LoadNextMatch()) screen.ShowNewMatch();
}
