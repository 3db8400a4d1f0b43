// The server's endpoints: the five commands on the API path, /healthz and /metrics.
//
// Reads each command with the protocol message library, checks what the store must not see
// (JSON shape and types, client version, token), runs it on the store and writes the reply header.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "server/HttpServer.h"
#include "server/JoinLimiter.h"
#include "server/MatchStore.h"
#include "server/Metrics.h"
#include "server/StaticFiles.h"

namespace pegora_server {

class ApiService {
public:
    ApiService(MatchStore& store, Metrics& metrics) : store_(store), metrics_(metrics) {}

    // Answers the requests of one turn of a worker's loop (called on any worker thread); their
    // commands reach the store as one batch.
    void HandleBatch(std::vector<HttpExchange>& exchanges);
    // The reply of a request refused by the HTTP layer itself (a reply header with a reason).
    void FillHttpError(int status, HttpResponse& response);
    // Serves the browser edition's files for every path that is not an endpoint (nullptr: 404).
    // Set before the server starts; not owned.
    void SetWebFiles(const StaticFiles* files) { webFiles_ = files; }
    // Refuses joins over the rate limit with HTTP 429, reason "RATE_LIMITED" and Retry-After
    // (nullptr: no limit). Set before the server starts; not owned.
    void SetJoinLimiter(JoinLimiter* limiter) { joinLimiter_ = limiter; }

private:
    // Reads and checks one command: true with `op` filled when it is for the store, false when
    // `response` already holds the refusal.
    bool DecodeCommand(std::string_view body, HttpResponse& response, RequestKind& kind, StoreOp& op);
    // False, with the 429 reply in `response`, when the join is over the rate limit.
    bool AllowJoin(const StoreOp& op, const HttpRequest& request, HttpResponse& response);
    // The reply of a command the store has run.
    void FinishCommand(const StoreOp& op, HttpResponse& response, Metrics::Status& status);
    // Answers a request that is not a command (other paths, methods, /healthz, /metrics).
    void HandleOther(const HttpRequest& request, std::string_view path, HttpResponse& response, RequestKind& kind);
    // Writes a reply header as the response body.
    void Reply(HttpResponse& response, int httpStatus, std::string_view cmdName, std::string_view status,
               std::string reason, std::string contents);
    std::int32_t NextResponseId();

    MatchStore& store_;
    Metrics& metrics_;
    const StaticFiles* webFiles_ = nullptr;
    JoinLimiter* joinLimiter_ = nullptr;
    std::atomic<std::int32_t> responseIds_{0};
};

}  // namespace pegora_server
