// Token buckets of the join rate limit, sharded by key, with their memory cap.
#include "server/JoinLimiter.h"

#include <cmath>
#include <functional>

namespace pegora_server {

namespace {

// A bucket `perMinute` joins deep, refilled at `perMinute` a minute, brought up to `nowMs`.
void Refill(double& joins, std::int64_t& at, double perMinute, std::int64_t nowMs) {
    if (nowMs > at) {
        joins = std::min(perMinute, joins + static_cast<double>(nowMs - at) * perMinute / 60'000.0);
        at = nowMs;
    }
}

int SecondsUntilOne(double joins, double perMinute) {
    return std::max(1, static_cast<int>(std::ceil((1.0 - joins) * 60.0 / perMinute)));
}

}  // namespace

JoinLimiter::JoinLimiter(JoinLimits limits, std::size_t maxBuckets)
    : limits_(limits), maxPerShard_(std::max<std::size_t>(1, maxBuckets / kShards)) {}

JoinLimiter::Shard& JoinLimiter::ShardOf(std::string_view key, bool forToken) {
    const std::size_t h = std::hash<std::string_view>{}(key) % kShards;
    return forToken ? tokenShards_[h] : addressShards_[h];
}

JoinLimiter::Bucket* JoinLimiter::Find(Shard& shard, std::string_view key, double perMinute, std::int64_t nowMs) {
    auto it = shard.buckets.find(std::string(key));
    if (it == shard.buckets.end()) {
        if (shard.buckets.size() >= maxPerShard_) {
            // Buckets that have refilled say nothing a new full bucket would not: drop them. O(n),
            // and a sweep frees most of the shard, so it is rare.
            for (auto b = shard.buckets.begin(); b != shard.buckets.end();) {
                Refill(b->second.joins, b->second.at, perMinute, nowMs);
                b = b->second.joins >= perMinute ? shard.buckets.erase(b) : std::next(b);
            }
            if (shard.buckets.size() >= maxPerShard_) return nullptr;
        }
        it = shard.buckets.emplace(std::string(key), Bucket{perMinute, nowMs}).first;
    }
    Refill(it->second.joins, it->second.at, perMinute, nowMs);
    return &it->second;
}

JoinLimiter::Verdict JoinLimiter::TryJoin(std::string_view token, std::string_view address, std::int64_t nowMs,
                                          int& retryAfterSeconds) {
    const double perToken = limits_.perTokenPerMinute, perAddress = limits_.perAddressPerMinute;
    std::unique_lock<std::mutex> tokenLock, addressLock;  // always token first, then address
    Bucket* t = nullptr;
    Bucket* a = nullptr;
    if (perToken > 0) {
        Shard& shard = ShardOf(token, true);
        tokenLock = std::unique_lock(shard.mutex);
        t = Find(shard, token, perToken, nowMs);
    }
    if (perAddress > 0 && !address.empty()) {
        Shard& shard = ShardOf(address, false);
        addressLock = std::unique_lock(shard.mutex);
        a = Find(shard, address, perAddress, nowMs);
    }
    if (t != nullptr && t->joins < 1.0) {
        retryAfterSeconds = SecondsUntilOne(t->joins, perToken);
        return Verdict::TOKEN_LIMIT;
    }
    if (a != nullptr && a->joins < 1.0) {
        retryAfterSeconds = SecondsUntilOne(a->joins, perAddress);
        return Verdict::ADDRESS_LIMIT;
    }
    if (t != nullptr) t->joins -= 1.0;
    if (a != nullptr) a->joins -= 1.0;
    return Verdict::ALLOWED;
}

}  // namespace pegora_server
