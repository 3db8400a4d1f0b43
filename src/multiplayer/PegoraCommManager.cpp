// The match server client: commands, transport, the reply queue and the reply handlers.
#include "multiplayer/PegoraCommManager.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/Engine.h"
#include "multiplayer/PegoraMultiplayerMatch.h"
#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "multiplayer/protocol/PegoraServerMobileCommandWrapper.h"
#include "multiplayer/protocol/PegoraServerRawResponseInnerCheckOngoingMatchStatus.h"
#include "persistence/PegoraPrefsManager.h"
#include "platform/Http.h"
#include "platform/Services.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraIntraMatchManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraSceneLoader.h"
#include "shell/PegoraScreenType.h"

namespace {

using Report = PegoraServerRawResponseInnerCheckOngoingMatchStatus;

// A reply a handler acts on: no network failure, a header, and a status in it.
bool isUsable(bool isWwwError, const PegoraServerRawResponseHeader* header) {
    return !isWwwError && header != nullptr && header->HasStatus();
}

void logReason(const char* prefix, const PegoraServerRawResponseHeader& header) {
    platform::log().info(std::string(prefix) + header.reason);
}

// The match report of a check's reply; null when contentsJSON is not a readable report.
std::unique_ptr<Report> readReport(const PegoraServerRawResponseHeader& header) {
    try {
        return std::make_unique<Report>(Report::BuildFromRawBytes(header.contentsJSON));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Whether the server itself answered the exchange: any HTTP status up to 499 (a refusal such as
// 429 is an answer too). No status is a transfer failure; 5xx comes from a server in trouble or
// from a proxy that cannot reach it (502, 503, 504).
bool serverAnswered(const platform::HttpResponse& response) { return response.status > 0 && response.status < 500; }

std::string activeScreen(PegoraGameManager& hub) {
    return hub.sceneLoader != nullptr ? hub.sceneLoader->ActiveSceneName() : std::string();
}

}  // namespace

PegoraCommManager::PegoraCommManager(PegoraGameManager& pegoraGame, std::string serverUrl)
    : pegoraGame(pegoraGame),
      serverUrl_(serverUrl.empty() ? std::string(HTTP_URL_BRISKO_PEGORA) : std::move(serverUrl)),
      alive_(std::make_shared<bool>(true)) {}

PegoraCommManager::~PegoraCommManager() { *alive_ = false; }

void PegoraCommManager::InstallForHub(std::string serverUrl) {
    PegoraGameManager::commManagerFactory = [url = std::move(serverUrl)](PegoraGameManager& hub) {
        return std::unique_ptr<PegoraMatchServerClient>(std::make_unique<PegoraCommManager>(hub, url));
    };
}

PegoraCommManager* PegoraCommManager::Of(PegoraGameManager* hub) {
    return hub != nullptr ? dynamic_cast<PegoraCommManager*>(hub->commManager.get()) : nullptr;
}

// ---- Sending ----

void PegoraCommManager::SendCommandToServer(std::string_view commandName, const PegoraServerBaseParams& cmdParams,
                                            PegoraCommandResponseHandler handleCommandResponse, long timeoutMs) {
    std::string body;
    try {
        body = PegoraServerMobileCommandWrapper(commandName, cmdParams.SerializeDataToJson()).SerializeDataToJson();
    } catch (const std::exception& e) {
        platform::log().error("Cannot write the command " + std::string(commandName) + ": " + e.what());
        return;
    }
    PerformHttpPost(body, handleCommandResponse, timeoutMs);
}

void PegoraCommManager::PerformHttpPost(const std::string& jsonData, PegoraCommandResponseHandler handleCommandResponse,
                                        long timeoutMs) {
    if (!unansweredSince_) unansweredSince_ = pegoraGame.GetGameTimeNow();
    platform::HttpClient* http = platform::services().http;
    if (http == nullptr) {
        pendingHandleResponse.emplace_back("no HTTP client", "", handleCommandResponse);
        return;
    }
    platform::HttpRequest request;
    request.url = serverUrl_;
    request.contentType = "application/json";
    request.body = jsonData;
    request.timeoutMs = timeoutMs;
    std::weak_ptr<bool> alive = alive_;
    http->post(std::move(request), [this, alive, handleCommandResponse](const platform::HttpResponse& response) {
        // Runs on the main thread, from the HTTP poll at the start of a frame: handled at once, so
        // the screens' updates of this same frame see what it changed (no frame after it needed).
        const auto token = alive.lock();
        if (!token || !*token) return;
        if (serverAnswered(response)) unansweredSince_.reset();
        HandleResponse(PegoraHandleResponseData(response.error, response.body, handleCommandResponse));
    });
}

// ---- Commands ----

void PegoraCommManager::DoCheckHasOngoingMatch() {
    const PegoraServerParamsCheckOngoingMatchStatus params(pegoraGame.prefsManager->GetUniqueDeviceId());
    SendCommandToServer(SERVER_COMMAND_CHECK_HAS_ONGOING_MATCH, params, &HandleResponseCheckHasOngoingMatch,
                        REPEATED_REQUEST_TIMEOUT_MS);
}

void PegoraCommManager::DoJoinMatch(std::int32_t privateCode, bool isRematch) {
    // One join at a time: a second press while the first is on its way sends nothing. A join
    // whose answer never came (the transfer gives up well before) stops blocking after a while.
    const float now = pegoraGame.GetGameTimeNow();
    if (joinInFlight_ && now - joinSentTime_ < JOIN_GIVE_UP_SEC) return;
    joinInFlight_ = true;
    joinSentTime_ = now;
    hasFailedJoiningMatch = false;
    hasAbandonedMatches = false;
    hasLostJoin = false;
    cancelSent_ = false;
    lastMatchCode = privateCode;
    const PegoraServerParamsJoinMatch params(pegoraGame.prefsManager->GetUniqueDeviceId(), privateCode, isRematch);
    SendCommandToServer(SERVER_COMMAND_JOIN_MATCH, params, &HandleResponseJoinMatch);
}

void PegoraCommManager::DoCancelJoin() {
    cancelSent_ = true;
    const PegoraServerParamsCancelJoin params(pegoraGame.prefsManager->GetUniqueDeviceId());
    SendCommandToServer(SERVER_COMMAND_CANCEL_JOIN, params, &HandleResponseCancelJoin);
}

void PegoraCommManager::DoRequestOngoingMatchUpdate() {
    const PegoraServerParamsCheckOngoingMatchStatus params(pegoraGame.prefsManager->GetUniqueDeviceId());
    SendCommandToServer(SERVER_COMMAND_CHECK_HAS_ONGOING_MATCH, params, &HandleResponseRequestOngoingMatchUpdate,
                        REPEATED_REQUEST_TIMEOUT_MS);
}

void PegoraCommManager::DoSendCurrentTurnDraft(const std::string& currentDraft, bool hasFinishedTurn) {
    const PegoraServerParamsSendCurrentTurnDraft params(pegoraGame.prefsManager->GetUniqueDeviceId(), currentDraft,
                                                        hasFinishedTurn);
    // A draft goes again with the next poll; the finished turn is waited for as long as any command.
    SendCommandToServer(SERVER_COMMAND_SEND_CURRENT_TURN_DRAFT, params, &HandleResponseSendCurrentTurnDraft,
                        hasFinishedTurn ? 0 : REPEATED_REQUEST_TIMEOUT_MS);
}

void PegoraCommManager::DoSendExitLiveMatch() {
    const PegoraServerParamsExitLiveMatch params(pegoraGame.prefsManager->GetUniqueDeviceId());
    SendCommandToServer(SERVER_COMMAND_EXIT_LIVE_MATCH, params, &HandleResponseExitLiveMatch);
}

// ---- Connection health ----

std::optional<float> PegoraCommManager::SecondsUntilConnectionLost() const {
    if (!unansweredSince_) return std::nullopt;
    const float waited = pegoraGame.GetGameTimeNow() - *unansweredSince_;
    return waited >= CONNECTION_LOST_AFTER_SEC ? 0.0f : CONNECTION_LOST_AFTER_SEC - waited;
}

bool PegoraCommManager::IsConnectionLost() const {
    const std::optional<float> left = SecondsUntilConnectionLost();
    return left && *left <= 0.0f;
}

// ---- Handling ----

void PegoraCommManager::Update() {
    if (pendingHandleResponse.empty()) return;
    // Replies left in the queue are handled in the next frames: the main loop must not sleep on them.
    if (pendingHandleResponse.size() > 1)
        if (engine::Engine* e = engine::Engine::current()) e->requestFrame();
    PegoraHandleResponseData record = std::move(pendingHandleResponse.front());
    pendingHandleResponse.pop_front();
    HandleResponse(record);
}

void PegoraCommManager::HandleResponse(const PegoraHandleResponseData& record) {
    if (record.callbackMethod == nullptr) return;
    try {
        if (record.postRequestError.empty()) {
            const PegoraServerRawResponseHeader header =
                PegoraServerRawResponseHeader::BuildFromRawBytes(record.downloadHandlerText);
            record.callbackMethod(*this, false, &header);
        } else {
            platform::log().error("HTTP request failed: " + record.postRequestError);
            pegoraGame.ReportError("CLOUD_WEB_REQUEST_ERROR");
            record.callbackMethod(*this, true, nullptr);
        }
    } catch (const std::exception& e) {
        pegoraGame.ReportError("JSON_CLOUD_PARSE_ERROR", e);
    }
}

void PegoraCommManager::HandleResponseCheckHasOngoingMatch(PegoraCommManager& self, bool isWwwError,
                                                           const PegoraServerRawResponseHeader* responseHeader) {
    if (!isUsable(isWwwError, responseHeader)) return;
    if (!responseHeader->IsOk()) return logReason("HandleResponseCheckHasOngoingMatch error: ", *responseHeader);
    const std::unique_ptr<Report> report = readReport(*responseHeader);
    if (!report) return;
    PegoraGameManager& hub = self.pegoraGame;
    const std::string screen = activeScreen(hub);
    switch (report->matchInfoType) {
        case MATCH_INFO_RUNNING: {
            // A second check reply for the match already on show (two checks were in flight) would
            // rebuild it and drop the pins placed meanwhile; a match screen with a board on it is
            // the player's own choice made after the check was sent.
            if (screen == PegoraScreenName(MATCH_SCREEN) && hub.currentMatch != nullptr) return;
            hub.SetSelectedDiff(PegoraDifficultyType::MEDIUM);
            hub.SetCurrentMatch(PegoraMultiplayerMatch::createMultiplayerMatch(hub, *hub.selectedDiff, *report,
                                                                               hub.GetGameTimeNow()));
            hub.intraMatchManager->UpdateHintsForAllRounds();
            hub.SetCurrentScreen(MATCH_SCREEN);
            break;
        }
        case MATCH_INFO_WAITING:
            // After a cancel the player no longer waits: a check answered late (the cancel left the
            // joining screen while the server could not be reached) must not take him back to it.
            if (self.cancelSent_) break;
            if (screen != PegoraScreenName(JOINING_MATCH)) hub.SetCurrentScreen(JOINING_MATCH);
            break;
        default:
            if (screen != PegoraScreenName(JOINING_MATCH)) break;
            // Without a cancel the player was still waiting: the lobby tells him the join is gone.
            if (!self.cancelSent_) self.hasLostJoin = true;
            hub.SetCurrentScreen(MULTIPLAYER_SCREEN);
            break;
    }
}

void PegoraCommManager::HandleResponseJoinMatch(PegoraCommManager& self, bool isWwwError,
                                                const PegoraServerRawResponseHeader* responseHeader) {
    self.joinInFlight_ = false;
    if (isWwwError) {
        // No server, refused connection or time-out: without a word the play button would seem dead.
        self.pegoraGame.ShowServerErrorMessage();
        return;
    }
    if (!isUsable(isWwwError, responseHeader)) return;
    if (responseHeader->IsOk()) {
        self.pegoraGame.SetCurrentScreen(JOINING_MATCH);
        return;
    }
    self.hasFailedJoiningMatch = true;
    if (responseHeader->reason == PegoraServerCommands::REASON_ABANDONED_MATCHES) self.hasAbandonedMatches = true;
    logReason("HandleResponseCreateMatch error: ", *responseHeader);
}

void PegoraCommManager::HandleResponseCancelJoin(PegoraCommManager& self, bool isWwwError,
                                                 const PegoraServerRawResponseHeader* responseHeader) {
    if (!isUsable(isWwwError, responseHeader)) return;
    if (!responseHeader->IsOk()) logReason("HandleResponseCancelJoin error: ", *responseHeader);
    // Only the joining screen waits for this answer. When the match started before the cancel was
    // answered (the server then refuses the cancel), the player is on the match screen by now and
    // must not be taken out of a running match.
    if (activeScreen(self.pegoraGame) != PegoraScreenName(JOINING_MATCH)) return;
    self.pegoraGame.SetCurrentScreen(MULTIPLAYER_SCREEN);
}

void PegoraCommManager::HandleResponseRequestOngoingMatchUpdate(PegoraCommManager& self, bool isWwwError,
                                                                const PegoraServerRawResponseHeader* responseHeader) {
    if (!isUsable(isWwwError, responseHeader)) return;
    if (!responseHeader->IsOk()) return logReason("HandleResponseRequestOngoingMatchUpdate error: ", *responseHeader);
    const std::unique_ptr<Report> report = readReport(*responseHeader);
    if (!report) return;
    PegoraGameManager& hub = self.pegoraGame;
    PegoraCurrentMatch* match = hub.currentMatch.get();
    // The match was left meanwhile: nothing to apply it to.
    if (match == nullptr) throw std::runtime_error("match update without a current match");
    // Turned into a solo match, or another board started since: the report is not about this match,
    // and a board's stored progress must never be touched by it.
    if (!match->isMultiplayerMatch) return;
    if (report->matchInfoType == MATCH_INFO_RUNNING || report->matchInfoType == MATCH_INFO_FINISHED) {
        // Replies arrive at the start of a frame: the match screen applies the report in this
        // frame's own step.
        PegoraMultiplayerMatch::SetNewServerUpdate(*match, *report, hub.GetGameTimeNow());
        return;
    }
    hub.SetCurrentScreen(MENU_SCREEN);
    hub.ShowServerErrorMessage();
}

void PegoraCommManager::HandleResponseSendCurrentTurnDraft(PegoraCommManager&, bool isWwwError,
                                                           const PegoraServerRawResponseHeader* responseHeader) {
    if (!isUsable(isWwwError, responseHeader)) return;
    if (!responseHeader->IsOk()) logReason("HandleResponseSendCurrentTurnDraft error: ", *responseHeader);
}

void PegoraCommManager::HandleResponseExitLiveMatch(PegoraCommManager& self, bool isWwwError,
                                                    const PegoraServerRawResponseHeader* responseHeader) {
    if (!isUsable(isWwwError, responseHeader)) return;
    if (!responseHeader->IsOk()) return logReason("HandleResponseExitLiveMatch error: ", *responseHeader);
    PegoraGameManager& hub = self.pegoraGame;
    // A second confirmation (the back key held sends one exit per half second) must not count the
    // match twice, and must not drop a board started since.
    if (hub.currentMatch == nullptr || !hub.currentMatch->isMultiplayerMatch) return;
    hub.SetCurrentMatch(nullptr);
    hub.prefsManager->IncrementNumberOfMultiplayerMatchesFinished();
    hub.SetCurrentScreen(MULTIPLAYER_SCREEN);
}
