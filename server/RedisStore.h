// The Redis store: any number of nodes on one Redis act as one server.
//
// A command reads the records it needs (pipelined, with Redis's TIME as the one clock of every
// node), runs the rule book on this node, and writes the result back with one small
// compare-and-set script that applies it only when no record read has changed meanwhile; on a
// conflict the command is read and run again. The script knows nothing of the game. A command
// has a bounded wait: one not done by then answers STORE_UNAVAILABLE, and its write carries the
// same deadline (on Redis's clock), so a write that reaches a stalled Redis late is dropped, never
// applied after its command was answered as failed. Connections are pooled and re-made on failure.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/MatchStore.h"
#include "server/Options.h"

struct redisContext;
struct redisReply;

namespace pegora_server {

class RedisStore final : public MatchStore {
public:
    // Milliseconds; by default Redis's own clock (TIME), read with every round trip.
    using Clock = std::function<std::int64_t()>;

    // `clock` replaces Redis's clock for tests of the store alone (writes then carry no deadline).
    RedisStore(RedisAddress address, MatchSettings settings, int timeoutMs = 1000, Clock clock = {});
    ~RedisStore() override;
    RedisStore(const RedisStore&) = delete;
    RedisStore& operator=(const RedisStore&) = delete;

    // Runs the batch together: the reads of all its commands in one round trip, then their writes.
    void RunBatch(std::vector<StoreOp*>& ops) override;
    // The state the last command or ping found; never waits for Redis.
    bool Healthy() override { return up_; }
    StoreStats Stats() override;
    // Pings Redis, takes expired queue places out of their queues, applies the time-outs of
    // running matches nobody has written for a turn.
    void Housekeeping() override;

private:
    struct Pending;
    class Fetched;

    // Runs the pending commands to their replies, within the deadline (steady ms).
    void RunAll(std::vector<Pending>& pending, std::int64_t deadline);
    // A pooled connection, or nullptr when Redis cannot be reached now.
    redisContext* Acquire();
    // Back to the pool, or freed when it failed.
    void Release(redisContext* context, bool broken);
    // Sends the commands in one write and reads every reply; false (replies freed) when the
    // connection failed or the deadline passed.
    bool Pipeline(redisContext* context, const std::vector<std::vector<std::string>>& commands,
                  std::vector<redisReply*>& replies, std::int64_t deadline);
    // Loads the compare-and-set script; false when Redis refused or failed.
    bool LoadScript(redisContext* context);
    void NoteFailure(const std::string& what);
    // The match id this node last saw for the token (0: none), so a poll reads both records at once.
    std::uint64_t CachedMatch(const std::string& token);
    void RememberMatch(const std::string& token, std::uint64_t id);

    const RedisAddress address_;
    const MatchSettings settings_;
    const int timeoutMs_;
    const Clock clock_;
    std::mutex scriptMutex_;
    std::string scriptSha_;
    std::mutex poolMutex_;
    std::vector<redisContext*> pool_;
    // After a failed connect, commands fail at once until then (ms, steady clock), so a Redis that
    // is down costs no connect attempt per request.
    std::atomic<std::int64_t> retryAfter_{0};
    std::atomic<bool> up_{false};
    std::atomic<std::int64_t> lastFailureLog_{0};
    struct MatchCacheShard {
        std::mutex mutex;
        std::unordered_map<std::string, std::uint64_t> ids;
    };
    std::array<MatchCacheShard, 16> matchCache_;
};

}  // namespace pegora_server
