// Counters and the latency histogram served at /metrics in the Prometheus text format.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "server/MatchStore.h"

namespace pegora_server {

// What a request was, for its counter label.
enum class RequestKind {
    CHECK,
    JOIN,
    CANCEL,
    DRAFT,
    EXIT,
    UNKNOWN_COMMAND,  // the API path, but no known command could be read
    HEALTHZ,
    METRICS,
    WEB,              // a file of the browser edition (--web-root)
    OTHER,            // any other path or method
    COUNT
};

// Lock-free counters shared by every worker (relaxed atomics, each exact). A scrape reads every
// histogram bucket once and derives the count from those same reads, so the "+Inf" bucket always
// equals the count, as Prometheus requires.
class Metrics {
public:
    // Label of the reply: "OK", "ERROR" or, for replies without a command status, "HTTP".
    enum class Status { OK, ERROR, HTTP, COUNT };

    // Counts one answered request with its HTTP code and the time taken to answer it.
    void CountRequest(RequestKind kind, Status status, int httpCode, double seconds);
    void CountStoreError() { storeErrors_.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionOpened() { connections_.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionClosed() { connections_.fetch_sub(1, std::memory_order_relaxed); }
    // Why a connection was answered 503 and closed at once.
    enum class Refusal { TOTAL, ADDRESS, COUNT };  // over --max-connections; over one address's share
    void CountRefusedConnection(Refusal why) {
        refusedConnections_[static_cast<int>(why)].fetch_add(1, std::memory_order_relaxed);
    }
    std::int64_t OpenConnections() const { return connections_.load(std::memory_order_relaxed); }
    // Which limit refused a join (see JoinLimiter).
    enum class JoinLimit { TOKEN, ADDRESS, COUNT };
    void CountJoinRefused(JoinLimit by) { joinRefusals_[static_cast<int>(by)].fetch_add(1, std::memory_order_relaxed); }

    // The whole text of /metrics, with the store's counts and health.
    std::string Render(const StoreStats& stats, bool storeUp) const;

private:
    static constexpr int kCodes = 14;  // slots of the codes the server answers (Metrics.cpp); one more for others
    static int CodeSlot(int httpCode);
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    std::atomic<std::uint64_t> requests_[static_cast<int>(RequestKind::COUNT)][static_cast<int>(Status::COUNT)]
                                        [kCodes + 1] = {};
    std::atomic<std::uint64_t> latency_[kBuckets.size() + 1] = {};  // last one: +Inf
    std::atomic<std::uint64_t> latencyMicros_{0};
    std::atomic<std::uint64_t> storeErrors_{0};
    std::atomic<std::int64_t> connections_{0};
    std::atomic<std::uint64_t> refusedConnections_[static_cast<int>(Refusal::COUNT)] = {};
    std::atomic<std::uint64_t> joinRefusals_[static_cast<int>(JoinLimit::COUNT)] = {};
};

}  // namespace pegora_server
