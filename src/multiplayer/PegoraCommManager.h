// The app's client of the match server: builds the five commands, queues the replies, handles one
// reply per frame on the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "multiplayer/protocol/PegoraServerCommands.h"
#include "multiplayer/protocol/PegoraServerRawResponseHeader.h"
#include "shell/PegoraMatchServerClient.h"

class PegoraGameManager;
class PegoraServerBaseParams;

// A reply handler: isWwwError is true when the exchange failed at the network level (then the
// header is null); otherwise the header read from the reply body.
using PegoraCommandResponseHandler = void (*)(class PegoraCommManager&, bool isWwwError,
                                              const PegoraServerRawResponseHeader* responseHeader);

// One completed exchange, handled as it arrives (or, without an HTTP client, in Update()).
struct PegoraHandleResponseData {
    std::string postRequestError;     // "" on success
    std::string downloadHandlerText;  // the whole reply body
    PegoraCommandResponseHandler callbackMethod = nullptr;

    PegoraHandleResponseData(std::string postRequestError, std::string downloadHandlerText,
                             PegoraCommandResponseHandler callbackMethod)
        : postRequestError(std::move(postRequestError)), downloadHandlerText(std::move(downloadHandlerText)),
          callbackMethod(callbackMethod) {}
};

// Made once by the hub (through PegoraGameManager::commManagerFactory) and owned by it for the
// whole run. It has no timer: the screens decide when to ask. Any number of commands may be in
// flight; replies are handled in completion order as the frame's HTTP poll hands them over.
// Main thread only.
class PegoraCommManager final : public PegoraMatchServerClient {
public:
    static constexpr std::int32_t CLIENT_COMM_VERSION = PegoraServerCommands::CLIENT_COMM_VERSION;
    // The built-in server address: a pegora-server on this machine with its default port.
    static constexpr std::string_view HTTP_URL_BRISKO_PEGORA = "http://127.0.0.1:8787/drovikapi/PegoraAPI";
    static constexpr std::string_view SERVER_COMMAND_CHECK_HAS_ONGOING_MATCH =
        PegoraServerCommands::SERVER_COMMAND_CHECK_HAS_ONGOING_MATCH;
    static constexpr std::string_view SERVER_COMMAND_JOIN_MATCH = PegoraServerCommands::SERVER_COMMAND_JOIN_MATCH;
    static constexpr std::string_view SERVER_COMMAND_CANCEL_JOIN = PegoraServerCommands::SERVER_COMMAND_CANCEL_JOIN;
    static constexpr std::string_view SERVER_COMMAND_SEND_CURRENT_TURN_DRAFT =
        PegoraServerCommands::SERVER_COMMAND_SEND_CURRENT_TURN_DRAFT;
    static constexpr std::string_view SERVER_COMMAND_EXIT_LIVE_MATCH =
        PegoraServerCommands::SERVER_COMMAND_EXIT_LIVE_MATCH;
    // The time limit of the requests sent again every second or so (checks, polls, drafts): an
    // answer older than that is stale anyway, and a server that stops answering never holds more
    // than a few of them (each with a connection of its own) at once.
    static constexpr long REPEATED_REQUEST_TIMEOUT_MS = 5000;

    // The hub; not owned.
    PegoraGameManager& pegoraGame;
    // privateCode of the last join request (0 after a public one); the rematch asks for it again.
    std::int32_t lastMatchCode = 0;
    // The last join was refused by the server; cleared by the lobby once shown and by a new join.
    bool hasFailedJoiningMatch = false;
    // That refusal's reason was "ABANDONED_MATCHES"; cleared like the former.
    bool hasAbandonedMatches = false;
    // The joining screen was left for the lobby because the server no longer knew of the join
    // (its queue place expired while it could not be reached, or the server restarted) and not
    // because of a cancel; cleared by the lobby once it has told the player, and by a new join.
    bool hasLostJoin = false;
    // Exchanges failed without an HTTP client, not handled yet, oldest first.
    std::deque<PegoraHandleResponseData> pendingHandleResponse;

    // serverUrl "" means HTTP_URL_BRISKO_PEGORA.
    PegoraCommManager(PegoraGameManager& pegoraGame, std::string serverUrl = "");
    ~PegoraCommManager() override;
    PegoraCommManager(const PegoraCommManager&) = delete;
    PegoraCommManager& operator=(const PegoraCommManager&) = delete;

    // The URL every command is posted to.
    const std::string& ServerUrl() const { return serverUrl_; }
    std::int32_t GetLastMatchCode() const { return lastMatchCode; }

    // Every frame (from the hub): handles the oldest queued failure, if any.
    void Update() override;
    // Runs a completed exchange's handler (parse failures are reported, never thrown).
    void HandleResponse(const PegoraHandleResponseData& record);

    // ---- Commands ----
    void DoCheckHasOngoingMatch() override;
    // Clears both join flags and remembers privateCode, then asks to join.
    void DoJoinMatch(std::int32_t privateCode, bool isRematch);
    // A join request was sent and its answer (or failure) has not been handled yet; DoJoinMatch
    // sends nothing meanwhile.
    bool IsJoinInFlight() const { return joinInFlight_; }
    // Asks the server to cancel the join; a join that the server forgets after this is no news.
    void DoCancelJoin();
    void DoRequestOngoingMatchUpdate();
    void DoSendCurrentTurnDraft(const std::string& currentDraft, bool hasFinishedTurn);
    void DoSendExitLiveMatch();

    // Writes the parameters and the envelope and posts them; a writing failure is logged and
    // nothing is sent (the handler never runs).
    // timeoutMs: the exchange's own time limit (0: the HTTP client's).
    void SendCommandToServer(std::string_view commandName, const PegoraServerBaseParams& cmdParams,
                             PegoraCommandResponseHandler handleCommandResponse, long timeoutMs = 0);
    // Posts the envelope text; the completion is handled on the main thread when the HTTP poll
    // delivers it. Without an HTTP client the exchange fails with an error text, queued for Update().
    void PerformHttpPost(const std::string& jsonData, PegoraCommandResponseHandler handleCommandResponse,
                         long timeoutMs = 0);

    // ---- Reply handlers ----
    static void HandleResponseCheckHasOngoingMatch(PegoraCommManager& self, bool isWwwError,
                                                   const PegoraServerRawResponseHeader* responseHeader);
    static void HandleResponseJoinMatch(PegoraCommManager& self, bool isWwwError,
                                        const PegoraServerRawResponseHeader* responseHeader);
    static void HandleResponseCancelJoin(PegoraCommManager& self, bool isWwwError,
                                         const PegoraServerRawResponseHeader* responseHeader);
    static void HandleResponseRequestOngoingMatchUpdate(PegoraCommManager& self, bool isWwwError,
                                                        const PegoraServerRawResponseHeader* responseHeader);
    static void HandleResponseSendCurrentTurnDraft(PegoraCommManager& self, bool isWwwError,
                                                   const PegoraServerRawResponseHeader* responseHeader);
    static void HandleResponseExitLiveMatch(PegoraCommManager& self, bool isWwwError,
                                            const PegoraServerRawResponseHeader* responseHeader);

    // ---- Connection health ----
    // Seconds of game time in which requests went out and none was answered, after which the
    // connection counts as lost: three polls of a match (or two checks of the joining screen)
    // failed or still waiting.
    static constexpr float CONNECTION_LOST_AFTER_SEC = 3.0f;
    // The server has answered nothing (every exchange failed or is still waiting) for at least
    // CONNECTION_LOST_AFTER_SEC since the first request sent after its last answer. Any answer
    // from the server, whatever its status, ends it. The polling screens show a notice meanwhile.
    bool IsConnectionLost() const;
    // Game time left until IsConnectionLost turns true unless an answer comes first (0 once it is);
    // none while no request waits for an answer. The screens wake for it.
    std::optional<float> SecondsUntilConnectionLost() const;

    // Installs the factory that makes the hub's server client (posting to serverUrl, "" for the
    // built-in address). Called by the program before the hub is built.
    static void InstallForHub(std::string serverUrl);
    // The hub's client, or null when the hub has none (or another kind).
    static PegoraCommManager* Of(PegoraGameManager* hub);

private:
    std::string serverUrl_;
    // Game time of the first request sent since the server last answered; none when every request
    // sent since has been answered.
    std::optional<float> unansweredSince_;
    bool cancelSent_ = false;    // DoCancelJoin since the last DoJoinMatch
    bool joinInFlight_ = false;  // raised by DoJoinMatch, lowered by HandleResponseJoinMatch
    float joinSentTime_ = 0;     // game time of the join in flight
    // Seconds after which an unanswered join no longer refuses a new one (the HTTP transfer itself
    // fails long before: this only guards against an answer that was lost).
    static constexpr float JOIN_GIVE_UP_SEC = 60.0f;
    // Shared with the HTTP completions, which may outlive this object: they check it before
    // queueing, so a reply that completes after the client died is dropped.
    std::shared_ptr<bool> alive_;
};
