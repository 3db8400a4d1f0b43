// Prometheus text rendering of the server's counters.
#include "server/Metrics.h"

#include <cstdio>

#include "PegoraVersion.h"
#include "server/ProcessMetrics.h"

namespace pegora_server {

namespace {

// Indexed by the numeric value of RequestKind, so the order must follow the enum, and a new kind
// needs its name at the same position. The names become label values on the metrics page.
const char* const kKindNames[] = {"CmdPegoraCheckOngoingMatchStatus",
                                  "CmdPegoraJoinMatch",
                                  "CmdPegoraCancelJoin",
                                  "CmdPegoraSendTurnDraft",
                                  "CmdPegoraExitLiveMatch",
                                  "unknown",
                                  "healthz",
                                  "metrics",
                                  "web",
                                  "other"};
// Indexed by Status in the same way.
const char* const kStatusNames[] = {"OK", "ERROR", "HTTP"};
// Entry i names the code counted in slot i: 200 is slot 0 and 404 is slot 3. The order is free,
// since CodeSlot searches the table from the front and Render reads the same table.
const int kCodeValues[] = {200, 304, 400, 404, 405, 408, 411, 413, 429, 431, 500, 503, 505, 100, 0};
static_assert(sizeof kCodeValues / sizeof kCodeValues[0] == 15, "one value per code slot, then the others' 0");

}  // namespace

// Maps a code to its counter. A code not in the table, such as 418, shares the last slot, which
// Render labels "other", so an unexpected code cannot index outside the array.
int Metrics::CodeSlot(int httpCode) {
    for (int i = 0; i < kCodes; ++i)
        if (kCodeValues[i] == httpCode) return i;
    return kCodes;  // any other code
}

// Takes no lock, so any number of threads may count at once. Relaxed order is enough because each
// counter stands alone; a page rendered meanwhile may show a request in one counter and not yet in
// another.
void Metrics::CountRequest(RequestKind kind, Status status, int httpCode, double seconds) {
    requests_[static_cast<int>(kind)][static_cast<int>(status)][CodeSlot(httpCode)].fetch_add(
        1, std::memory_order_relaxed);
    // Finds the first bound not below the time. A time equal to a bound belongs to that bucket, as
    // the "le" label demands, and one above every bound lands in the extra last slot. The bounds
    // must be in ascending order.
    std::size_t b = 0;
    while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
    // Only this one bucket grows; Render does the adding up that the histogram format needs.
    latency_[b].fetch_add(1, std::memory_order_relaxed);
    // Kept as whole microseconds so that an integer add suffices; the fraction is cut off, so
    // 0.0123456 s adds 12345. `seconds` must not be negative, as the sum is unsigned.
    latencyMicros_.fetch_add(static_cast<std::uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

// Builds the whole page from the counters and the store figures handed in; the store itself is not
// asked here.
std::string Metrics::Render(const StoreStats& stats, bool storeUp) const {
    std::string out;
    // Shared by all formatted blocks. The longest, the one with the connection counters, has under
    // 700 characters of text plus five numbers of at most 20 characters, so it fits. snprintf cuts
    // longer text silently, so check the size when a block grows.
    char line[1024];
    out += "# HELP pegora_requests_total Requests answered, by command, reply status and HTTP code.\n";
    out += "# TYPE pegora_requests_total counter\n";
    for (int k = 0; k < static_cast<int>(RequestKind::COUNT); ++k) {
        for (int s = 0; s < static_cast<int>(Status::COUNT); ++s) {
            for (int c = 0; c <= kCodes; ++c) {
                const auto n = requests_[k][s][c].load(std::memory_order_relaxed);
                // Combinations that have not occurred are left out, which keeps the page short; a
                // series first appears once its count is above zero.
                if (n == 0) continue;
                const std::string code = c < kCodes ? std::to_string(kCodeValues[c]) : "other";
                std::snprintf(line, sizeof line, "pegora_requests_total{command=\"%s\",status=\"%s\",code=\"%s\"} %llu\n",
                              kKindNames[k], kStatusNames[s], code.c_str(), static_cast<unsigned long long>(n));
                out += line;
            }
        }
    }
    out += "# HELP pegora_request_duration_seconds Time from a complete request to its reply.\n";
    out += "# TYPE pegora_request_duration_seconds histogram\n";
    // One read of each bucket: the count is their sum, so "+Inf" and the count agree whatever
    // requests are counted while the page is written.
    std::uint64_t buckets[kBuckets.size() + 1];
    for (std::size_t b = 0; b <= kBuckets.size(); ++b) buckets[b] = latency_[b].load(std::memory_order_relaxed);
    // Read separately from the buckets, so the sum may differ from them by requests that are being
    // counted at this moment.
    const double sumSeconds = static_cast<double>(latencyMicros_.load(std::memory_order_relaxed)) / 1e6;
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
        // Each line must include all faster requests: bucket counts 3, 2, 0, 1 are written as 3,
        // 5, 5, 6.
        cumulative += buckets[b];
        if (b < kBuckets.size())
            std::snprintf(line, sizeof line, "pegora_request_duration_seconds_bucket{le=\"%g\"} %llu\n", kBuckets[b],
                          static_cast<unsigned long long>(cumulative));
        else
            std::snprintf(line, sizeof line, "pegora_request_duration_seconds_bucket{le=\"+Inf\"} %llu\n",
                          static_cast<unsigned long long>(cumulative));
        out += line;
    }
    std::snprintf(line, sizeof line, "pegora_request_duration_seconds_sum %.6f\npegora_request_duration_seconds_count %llu\n",
                  sumSeconds, static_cast<unsigned long long>(cumulative));
    out += line;
    std::snprintf(line, sizeof line,
                  "# HELP pegora_players_waiting Players waiting for an opponent.\n"
                  "# TYPE pegora_players_waiting gauge\npegora_players_waiting %lld\n"
                  "# HELP pegora_matches_running Matches being played.\n"
                  "# TYPE pegora_matches_running gauge\npegora_matches_running %lld\n",
                  static_cast<long long>(stats.playersWaiting), static_cast<long long>(stats.matchesRunning));
    out += line;
    // A store that does not count its records leaves this at -1, and then both lines are omitted
    // rather than showing a false number.
    if (stats.playerRecords >= 0) {
        std::snprintf(line, sizeof line,
                      "# HELP pegora_store_records Player and match records held by the in-memory store.\n"
                      "# TYPE pegora_store_records gauge\npegora_store_records{kind=\"player\"} %lld\n"
                      "pegora_store_records{kind=\"match\"} %lld\n",
                      static_cast<long long>(stats.playerRecords), static_cast<long long>(stats.matchRecords));
        out += line;
    }
    // The error counter is kept in this object and only grows, while the up gauge repeats the flag
    // passed by the caller.
    std::snprintf(line, sizeof line,
                  "# HELP pegora_store_errors_total Commands that failed because the store did not answer.\n"
                  "# TYPE pegora_store_errors_total counter\npegora_store_errors_total %llu\n"
                  "# HELP pegora_store_up 1 when the store answered the last health question.\n"
                  "# TYPE pegora_store_up gauge\npegora_store_up %d\n",
                  static_cast<unsigned long long>(storeErrors_.load(std::memory_order_relaxed)), storeUp ? 1 : 0);
    out += line;
    // The array positions carry the meaning: 0 is the total cap and 1 the address share for
    // connections, 0 is the token and 1 the address for joins. Code that counts refusals must use
    // the same positions.
    std::snprintf(line, sizeof line,
                  "# HELP pegora_connections_open Client connections open now.\n"
                  "# TYPE pegora_connections_open gauge\npegora_connections_open %lld\n"
                  "# HELP pegora_connections_refused_total Connections answered 503 and closed at once, by the cap "
                  "they met (--max-connections, or one address's share).\n"
                  "# TYPE pegora_connections_refused_total counter\n"
                  "pegora_connections_refused_total{limit=\"total\"} %llu\n"
                  "pegora_connections_refused_total{limit=\"address\"} %llu\n"
                  "# HELP pegora_join_refusals_total Joins refused by the join rate limit, by what was over it.\n"
                  "# TYPE pegora_join_refusals_total counter\n"
                  "pegora_join_refusals_total{limit=\"token\"} %llu\n"
                  "pegora_join_refusals_total{limit=\"address\"} %llu\n",
                  static_cast<long long>(connections_.load(std::memory_order_relaxed)),
                  static_cast<unsigned long long>(refusedConnections_[0].load(std::memory_order_relaxed)),
                  static_cast<unsigned long long>(refusedConnections_[1].load(std::memory_order_relaxed)),
                  static_cast<unsigned long long>(joinRefusals_[0].load(std::memory_order_relaxed)),
                  static_cast<unsigned long long>(joinRefusals_[1].load(std::memory_order_relaxed)));
    out += line;
    // PEGORA_VERSION is joined to its neighbours at compile time, so it must be a string literal.
    // It is written unescaped, so a quote or backslash in it would break the label.
    out += "# HELP pegora_build_info The version of this server; the value is always 1.\n"
           "# TYPE pegora_build_info gauge\n"
           "pegora_build_info{version=\"" PEGORA_VERSION "\"} 1\n";
    // Appended as it is; the text before it ends with a line break, so the next metric starts on
    // its own line.
    out += RenderProcessMetrics();
    return out;
}

}  // namespace pegora_server
