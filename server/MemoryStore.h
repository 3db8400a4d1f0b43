// The in-memory store: every player, queue and match of one server process, behind one mutex.
//
// Each command runs the rule book on the records held here and applies what it returns under the
// lock. Time-outs need no timer: the rule book computes them from the absolute times in the
// records. Housekeeping applies them early from indexes ordered by time (queue places that
// expire, running matches by their next deadline, records by the time they stop mattering), so
// every step is O(log n) and one call holds the lock for about a millisecond at most, however many
// players wait.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/MatchStore.h"
#include "server/RuleBook.h"

namespace pegora_server {

class MemoryStore final : public MatchStore {
public:
    // Milliseconds on a monotonic clock; injectable for tests of the store alone.
    using Clock = std::function<std::int64_t()>;

    explicit MemoryStore(MatchSettings settings, Clock clock = {});

    // Runs the whole batch under one hold of the lock.
    void RunBatch(std::vector<StoreOp*>& ops) override;
    bool Healthy() override { return true; }
    StoreStats Stats() override;
    void Housekeeping() override;

    // The longest hold of the lock by one housekeeping slice so far, in wall-clock and in the
    // thread's own CPU time (microseconds; for the benchmark in bench/).
    struct HousekeepingHolds {
        double longestWallUs = 0;
        double longestCpuUs = 0;
        std::int64_t holds = 0;
    };
    HousekeepingHolds Holds();

    // Number of player and match records held (for tests of the clean-up).
    std::size_t PlayerRecords();
    std::size_t MatchRecords();

private:
    class Reader;
    struct PlayerSlot {
        rulebook::PlayerRecord record;
        std::int64_t goneAt = 0;
        std::int64_t expiresAt = 0;  // of the queue place; 0 when not waiting
    };
    struct MatchSlot {
        rulebook::MatchRecord record;
        std::int64_t goneAt = 0;
        std::int64_t dueAt = 0;      // next deadline while running; 0 once finished
    };

    StoreReply RunLocked(const rulebook::Command& command, std::int64_t now);
    void ApplyChanges(const rulebook::Changes& changes, std::int64_t now);
    void PutPlayer(const std::string& token, const rulebook::PlayerRecord& record, std::int64_t now);
    void PutMatch(std::uint64_t id, const rulebook::MatchRecord& record, std::int64_t now);
    void ErasePlayer(const std::string& token);
    // One hold of the lock's worth of housekeeping; true when it stopped with work left.
    bool HousekeepingSlice();
    void EraseMatch(std::uint64_t id);

    const MatchSettings settings_;
    const Clock clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, PlayerSlot> players_;
    std::unordered_map<std::uint64_t, MatchSlot> matches_;
    std::unordered_map<std::string, rulebook::ReservationRecord> reservations_;
    std::unordered_map<int, std::set<rulebook::QueueEntry>> queues_;
    std::uint64_t nextMatchId_ = 1;
    HousekeepingHolds holds_;
    // Indexes ordered by time.
    std::set<std::pair<std::int64_t, std::string>> placesByExpiry_;
    std::set<std::pair<std::int64_t, std::string>> playersByGone_;
    std::set<std::pair<std::int64_t, std::uint64_t>> matchesByDeadline_;
    std::set<std::pair<std::int64_t, std::uint64_t>> matchesByGone_;
};

}  // namespace pegora_server
