// The match screen's two-player mode.
#include "multiplayer/PegoraTwoPlayerMatchMode.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "multiplayer/PegoraCommManager.h"
#include "multiplayer/PegoraMultiplayerMatch.h"
#include "persistence/PegoraPrefsManager.h"
#include "rules/PegoraAnalyticsEventType.h"
#include "rules/PegoraConfigConstants.h"
#include "rules/PegoraCurrentMatch.h"
#include "shell/PegoraScheduler.h"
#include "rules/PegoraIntraMatchManager.h"
#include "screens/match/MatchSceneManager.h"
#include "screens/match/PegoraBoardMatchMode.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraToastMessageType.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

namespace mp = PegoraMultiplayerMatch;

void PegoraTwoPlayerMatchMode::InstallTwoPlayerMatchMode() {
    SetTwoPlayerMatchModeMaker(
        [](const MatchHubParts& parts) { return std::make_unique<PegoraTwoPlayerMatchMode>(parts); });
}

PegoraCurrentMatch* PegoraTwoPlayerMatchMode::twoPlayerMatch() const {
    PegoraCurrentMatch* match = parts_.hub.currentMatch.get();
    return match != nullptr && match->isMultiplayerMatch ? match : nullptr;
}

PegoraCommManager* PegoraTwoPlayerMatchMode::comm() const { return PegoraCommManager::Of(&parts_.hub); }

// ---- Clock, header, moves ----

std::string PegoraTwoPlayerMatchMode::ClockText(const PegoraCurrentMatch& match) const {
    return PegoraUtil::formatTime(std::max(mp::GetMultiplayerTurnTimeLeft(match, parts_.hub.GetGameTimeNow()), 0));
}

std::string PegoraTwoPlayerMatchMode::HeaderText(const PegoraCurrentMatch& match) const {
    return std::string(parts_.texts.GetTurnText(mp::IsPlayerTurn(match)));
}

bool PegoraTwoPlayerMatchMode::MayMovePins() const {
    const PegoraCurrentMatch* match = twoPlayerMatch();
    return match != nullptr && mp::IsPlayerTurn(*match) && !mp::IsMatchFinished(*match);
}

void PegoraTwoPlayerMatchMode::ScreenOpened() { parts_.hub.SendEvent(PegoraAnalyticsEventType::START_MULTIPLAYER_MATCH); }

void PegoraTwoPlayerMatchMode::UpdateMultiplayerClock(MatchModeScreen& screen) {
    const PegoraCurrentMatch* match = twoPlayerMatch();
    if (match == nullptr) return;
    clockTickedThisFrame_ = true;
    const int t = mp::GetMultiplayerTurnTimeLeft(*match, parts_.hub.GetGameTimeNow());
    if (t > TURN_LAST_SECONDS && !InTurnLastSeconds) return;
    // Ticks every second while the report is late too, so the player hears the turn running out;
    // but not while the server cannot be reached, when the notice says why the clock stands still.
    const PegoraCommManager* client = comm();
    const bool connectionLost = client != nullptr && client->IsConnectionLost();
    if (t <= TURN_LAST_SECONDS && !connectionLost) parts_.sounds.playLastSecondsSound();
    if (t <= TURN_LAST_SECONDS && InTurnLastSeconds) return;
    if (InTurnLastSeconds) {
        screen.SetClockColor(MatchSceneManager::CLOCK_REGULAR_COLOR);
        InTurnLastSeconds = false;
    } else {
        screen.SetClockColor(MatchSceneManager::CLOCK_RED_COLOR);
        InTurnLastSeconds = true;
    }
}

void PegoraTwoPlayerMatchMode::UpdateConnectionNotice(MatchModeScreen& screen) {
    const PegoraCommManager* client = comm();
    const std::optional<float> left =
        client != nullptr && twoPlayerMatch() != nullptr ? client->SecondsUntilConnectionLost() : std::nullopt;
    // Wakes when the connection would count as lost. Once lost, nothing is due of the notice's own:
    // the next poll or a reply wakes the loop (the far wake only covers the clock read above).
    if (left && parts_.hub.scheduler)
        parts_.hub.scheduler->WakeAfter(*left > 0 ? *left + 0.001f : PegoraCommManager::CONNECTION_LOST_AFTER_SEC);
    const bool lost = left && *left <= 0;
    if (lost == connectionNoticeShown_) return;
    connectionNoticeShown_ = lost;
    screen.ShowConnectionNotice(lost ? parts_.texts.GetConnectionLostText() : std::string_view());
}

// ---- Polling and drafts ----

void PegoraTwoPlayerMatchMode::UpdateCurrentMultiplayerTurn(MatchModeScreen& /*screen*/, bool isFinishAction) {
    const PegoraCurrentMatch* match = twoPlayerMatch();
    PegoraCommManager* client = comm();
    if (match == nullptr || client == nullptr) return;
    const float now = parts_.hub.GetGameTimeNow();
    const float period = PegoraConfigConstants::MULTIPLAYER_MATCH_UPDATE_TURN_TIME;
    const float since = now - LastUpdateMultiplayerTurnTime;
    // A poll due within half a period goes out with the clock's tick, so the two share one frame
    // (and stay together, both once a second) instead of waking the game twice a second.
    const bool withTick = clockTickedThisFrame_ && since >= period / 2;
    clockTickedThisFrame_ = false;
    if (!isFinishAction && since < period && !withTick) {
        if (parts_.hub.scheduler) parts_.hub.scheduler->WakeAfter(period - since);
        return;
    }
    LastUpdateMultiplayerTurnTime = now;
    if (!mp::IsMatchFinished(*match)) {  // else the server has said its last word
        client->DoRequestOngoingMatchUpdate();
        if (mp::IsPlayerTurn(*match)) client->DoSendCurrentTurnDraft(mp::GetLastRoundString(*match), isFinishAction);
    }
    // After the sends, which read the clock to time the requests: this covers those reads too, so
    // the frame that sent them needs no frame after it.
    if (parts_.hub.scheduler) parts_.hub.scheduler->WakeAfter(period);
}

// ---- Applying the match to the screen ----

void PegoraTwoPlayerMatchMode::UpdateMultiplayerGameDataIfNeeded(MatchModeScreen& screen, bool forceUpdate) {
    PegoraCurrentMatch* match = twoPlayerMatch();
    if (match == nullptr) return;
    if (mp::IsMatchFinished(*match) && mp::IsDrawResult(*match)) {
        if (!drawShown_ && finishDrawnTurns(screen, *match)) {
            drawShown_ = true;
            screen.StopClock();
            screen.SetFinishButtonUsable(false);
            screen.ChangeAvailablePinAlpha(false);
            parts_.messages.ShowToast(parts_.texts.GetToastMessage(TOAST_MATCH_DRAW));
            screen.CallLater(DRAW_EXIT_DELAY_SEC, [this, &screen] { ExitMultiplayerMatch(screen); });
        }
        return;
    }
    if (mp::IsMatchFinished(*match) && mp::HasMatchFinishBeforeFindSecretCode(*match)) {
        // A match this player left himself ends the same way on the server: a poll answered after
        // his exit must not ask him whether to go on alone while the confirmation is on its way.
        if (!opponentExitShown_ && !exitRequested_) {
            opponentExitShown_ = true;
            ShowOpponentExitMatchMsg(screen);
        } else if (opponentExitShown_ && !opponentExitAnswered_ && !parts_.messages.HasVisibleDialog()) {
            // The back key closes any dialog without an answer. Left there, the player would face a
            // match that is over with the turn still his and a clock ticking at 0; the back key
            // means leaving on this screen, so it answers no.
            NotAcceptedPlaySingleMatch(screen);
        }
        return;
    }
    if (match->IsScreenDraftUpdateNeeded) {
        screen.RedrawOpenRow();
        match->IsScreenDraftUpdateNeeded = false;
    }
    if (!match->IsScreenRoundUpdateNeeded && !forceUpdate) return;
    match->IsScreenRoundUpdateNeeded = false;
    if (static_cast<int>(match->rounds.size()) < mp::GetServerTurn(*match) || mp::IsMatchFinished(*match)) {
        FinishMultiplayerRound(screen);
        // A network hiccup longer than a turn: the next missed turn is finished next frame.
        mp::ApplyNextMissedTurn(*match);
    }
    showTurnSide(screen, *match);
}

bool PegoraTwoPlayerMatchMode::finishDrawnTurns(MatchModeScreen& screen, PegoraCurrentMatch& match) {
    if (match.IsScreenDraftUpdateNeeded) {
        // The open row shows the turn's final guess, not the last draft polled before it.
        screen.RedrawOpenRow();
        match.IsScreenDraftUpdateNeeded = false;
    }
    if (!match.IsScreenRoundUpdateNeeded) return true;
    match.IsScreenRoundUpdateNeeded = false;
    if (match.isAnimatingMatchEnd || screen.IsReviewModeOn() || !parts_.rules.FinishCurrentRound(true)) return true;
    // Turns missed in an outage before the draw are finished one a frame, each with its new row.
    if (mp::ApplyNextMissedTurn(match)) {
        screen.BeginFinishRoundAnimation();
        return false;
    }
    // The last turn: its hint pins fly in, and no round opens after it.
    screen.FinishLastRoundAnimation();
    return true;
}

void PegoraTwoPlayerMatchMode::showTurnSide(MatchModeScreen& screen, const PegoraCurrentMatch& match) {
    screen.SetHelpButtonShown(false);
    const bool isYourTurn = mp::IsPlayerTurn(match);
    // One size for "Your Turn" and "Opponent Turn": the header does not jump when the turn changes.
    screen.KeepHeaderSizeFor(parts_.texts.GetTurnTextsOfEveryLanguage());
    screen.ShowHeader(parts_.texts.GetTurnText(isYourTurn));
    screen.SetFinishButtonUsable(isYourTurn);
    screen.ChangeAvailablePinAlpha(isYourTurn);
}

void PegoraTwoPlayerMatchMode::FinishMultiplayerRound(MatchModeScreen& screen) {
    PegoraCurrentMatch* match = parts_.hub.currentMatch.get();
    if (match == nullptr || match->isAnimatingMatchEnd || screen.IsReviewModeOn()) return;
    if (parts_.rules.FinishCurrentRound(true)) screen.BeginFinishRoundAnimation();
}

// ---- The end of a match ----

void PegoraTwoPlayerMatchMode::ShowOpponentExitMatchMsg(MatchModeScreen& screen) {
    PegoraMessageManager& messages = parts_.messages;
    const PegoraTranslationManager& texts = parts_.texts;
    messages.CloseDialog();
    messages.InitializeTwoButtonsDialog(texts.GetOpponentExitMatchMsg(true), texts.GetOpponentExitMatchMsg(false),
                                        texts.GetYesString(), texts.GetNoString());
    std::weak_ptr<bool> alive = alive_;
    messages.AddListenersToTwoButtonsDialog(
        [this, &screen, alive] {
            if (alive.lock()) AcceptedPlaySingleMatch(screen);
        },
        [this, &screen, alive] {
            if (alive.lock()) NotAcceptedPlaySingleMatch(screen);
        });
    messages.ShowDialog(std::weak_ptr<const void>(alive_));
}

void PegoraTwoPlayerMatchMode::AcceptedPlaySingleMatch(MatchModeScreen& screen) {
    opponentExitAnswered_ = true;
    parts_.messages.CloseDialog();
    ChangeMultiplayerMatchToSingle(screen);
}

void PegoraTwoPlayerMatchMode::NotAcceptedPlaySingleMatch(MatchModeScreen& screen) {
    opponentExitAnswered_ = true;
    parts_.messages.CloseDialog();
    parts_.hub.SendEvent(PegoraAnalyticsEventType::REFUSE_SINGLE_GAME);
    ExitMultiplayerMatch(screen);
}

void PegoraTwoPlayerMatchMode::ChangeMultiplayerMatchToSingle(MatchModeScreen& screen) {
    PegoraCurrentMatch* match = twoPlayerMatch();
    if (match == nullptr) return;
    match->isMultiplayerMatch = false;
    mp::ClearServerData(*match);
    screen.ShowHeader(PegoraUtil::UpperCaseFirst(parts_.texts.GetDiffText(parts_.hub.selectedDiff)));
    screen.SetFinishButtonUsable(true);
    screen.ChangeAvailablePinAlpha(true);
    if (InTurnLastSeconds) screen.SetClockColor(MatchSceneManager::CLOCK_REGULAR_COLOR);
    if (connectionNoticeShown_) screen.ShowConnectionNotice({});
    parts_.hub.SendEvent(PegoraAnalyticsEventType::ACCEPT_PLAY_SINGLE_GAME);
    // From the next frame on the match is played as a board that belongs to no stored board.
    screen.UseMode(std::make_unique<PegoraBoardMatchMode>(parts_));
}

void PegoraTwoPlayerMatchMode::ExitMultiplayerMatch(MatchModeScreen& screen) {
    screen.StopClock();
    parts_.hub.SetCurrentMatch(nullptr);
    parts_.hub.SetCurrentScreen(MULTIPLAYER_SCREEN);
}

void PegoraTwoPlayerMatchMode::BackPressed(MatchModeScreen& screen) {
    const PegoraCurrentMatch* match = twoPlayerMatch();
    if (match == nullptr) return;
    if (mp::IsMatchFinished(*match)) {
        // Over on the server already (reviewing the board after the end panel): leaving sends
        // nothing, which the server would refuse and keep the player here.
        ExitMultiplayerMatch(screen);
        return;
    }
    exitRequested_ = true;
    PegoraCommManager* client = comm();
    if (client) client->DoSendExitLiveMatch();
    parts_.hub.SendEvent(PegoraAnalyticsEventType::EXIT_ONGOING_MULTIPLAYER_MATCH);
    // With the server out of reach its confirmation may never come, and the player would be held
    // on a match that cannot go on: he leaves now, the match counted as he would have left it (a
    // confirmation arriving later finds no match and counts nothing).
    if (client && client->IsConnectionLost()) {
        parts_.prefs.IncrementNumberOfMultiplayerMatchesFinished();
        ExitMultiplayerMatch(screen);
    }
}

MatchEndPanelContent PegoraTwoPlayerMatchMode::FinishMatch(const PegoraCurrentMatch& match) {
    const PegoraTranslationManager& texts = parts_.texts;
    const bool won = mp::WinMultiplayerMatch(match);
    MatchEndPanelContent panel;
    panel.title = std::string(texts.GetEndPanelMultiplayerTitle(won));
    panel.levelText = PegoraUtil::UpperCaseFirst(texts.GetDiffText(parts_.hub.selectedDiff));
    panel.timeText = std::string(texts.GetEndPanelTimeLabel(false)) + PegoraUtil::formatTime(match.totalSecondsPlayed);
    panel.roundText = std::string(texts.GetEndPanelRoundLabel(false)) + std::to_string(match.rounds.size());
    panel.showNextBoard = false;
    panel.showRematch = true;
    panel.won = won;
    parts_.prefs.IncrementNumberOfMultiplayerMatchesFinished();
    if (won) parts_.prefs.IncrementNumberOfMultiplayerWins();
    return panel;
}

void PegoraTwoPlayerMatchMode::OnRematchBtnClick(MatchModeScreen& /*screen*/) {
    PegoraCommManager* client = comm();
    if (client == nullptr) return;
    client->DoJoinMatch(client->GetLastMatchCode(), true);
    parts_.hub.SendEvent(PegoraAnalyticsEventType::REMATCH_MULTIPLAYER_GAME);
}
