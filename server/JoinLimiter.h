// The join rate limit: a token bucket per account token and one per client address.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pegora_server {

// How many joins a token and an address may make; 0 turns that limit off.
struct JoinLimits {
    int perTokenPerMinute = 10;     // also the burst: a full bucket holds this many joins
    int perAddressPerMinute = 60;
};

// Limits joins so private codes cannot be walked by brute force. Each token and each client
// address has a bucket that holds up to the per-minute number of joins and refills at that rate; a
// join takes one from both or, when either is empty, is refused and takes nothing. A player who
// presses PLAY, cancels and tries again never meets the limit; one connection walking the codes
// gets one join a second. Thread-safe (buckets in shards, each with its own lock). Memory is
// bounded: past a cap of buckets, those that are full again are dropped; should that not free room,
// a new token or address goes unlimited rather than unbounded.
class JoinLimiter {
public:
    enum class Verdict { ALLOWED, TOKEN_LIMIT, ADDRESS_LIMIT };

    explicit JoinLimiter(JoinLimits limits, std::size_t maxBuckets = 200'000);

    // Takes one join for `token` from `address` at `nowMs` (any steady clock); on a refusal
    // `retryAfterSeconds` is when the emptier bucket has a join again.
    Verdict TryJoin(std::string_view token, std::string_view address, std::int64_t nowMs, int& retryAfterSeconds);

private:
    struct Bucket {
        double joins = 0;        // joins left
        std::int64_t at = 0;     // when `joins` was last brought up to date
    };
    static constexpr int kShards = 16;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    // The bucket of `key` brought up to `nowMs`, or nullptr when it cannot be kept (shard full).
    Bucket* Find(Shard& shard, std::string_view key, double perMinute, std::int64_t nowMs);
    Shard& ShardOf(std::string_view key, bool forToken);

    JoinLimits limits_;
    std::size_t maxPerShard_;
    Shard tokenShards_[kShards];
    Shard addressShards_[kShards];
};

}  // namespace pegora_server
