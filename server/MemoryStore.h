// The in-memory store: every player, queue and match of one server process, behind one mutex.
//
// Turns are not timed by timers: each match keeps the absolute deadline of its turn, and whoever
// reads the match (a request or the housekeeping) first applies every time-out that has passed.
// Clean-up of matches runs from FIFO expiry queues (each delay is constant, so each queue stays in
// time order): every step is O(1) and Housekeeping() never walks all matches. Player records are
// swept a slice of the table per call (the whole table about every half minute), and the waiting
// queues, which hold only the players waiting now, are looked through whole.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/MatchStore.h"

namespace pegora_server {

class MemoryStore final : public MatchStore {
public:
    // Milliseconds on a monotonic clock; injectable for tests of the store alone.
    using Clock = std::function<std::int64_t()>;

    explicit MemoryStore(MatchSettings settings, Clock clock = {});

    StoreReply Check(const std::string& token, const MatchSeed& seed) override;
    StoreReply Join(const std::string& token, int privateCode, bool isRematch, const MatchSeed& seed) override;
    StoreReply Cancel(const std::string& token) override;
    StoreReply SendDraft(const std::string& token, const std::string& draft, bool hasFinishedTurn) override;
    StoreReply Exit(const std::string& token) override;
    bool Healthy() override { return true; }
    StoreStats Stats() override;
    void Housekeeping() override;

    // Number of player and match records held (for tests of the clean-up).
    std::size_t PlayerRecords();
    std::size_t MatchRecords();

private:
    struct Player {
        std::int64_t lastSeen = 0;        // time of the player's last request
        // Queue place (waiting when waitSeq != 0).
        std::uint64_t waitSeq = 0;        // identifies the queue entry; 0: not waiting
        int waitCode = 0;
        std::int64_t reservedUntil = 0;   // a rematch join waits for lastOpponent alone until then
        // Match (0: none). The link stays after the match ends until it is dropped or a new join.
        std::uint64_t matchId = 0;
        int number = 0;                   // 1 or 2 in that match
        std::vector<std::int64_t> abandons;  // times of matches left (empty for almost everyone)
        std::string lastOpponent;         // token of the last match's opponent, for a rematch
        std::int64_t lastOpponentUntil = 0;
    };
    struct Match {
        std::string tokens[2];            // players 1 and 2
        std::string code;
        int shift = 0;
        std::int64_t startedAt = 0;
        int turnPlayer = 1;
        std::int64_t deadline = 0;        // absolute end of the turn in progress
        std::string draft;                // last draft of the turn in progress ("" when none)
        std::string turns;                // finished guesses, concatenated (code length each)
        bool finished = false;
        bool left = false;                // ended because a player left
        int winner = 0;
        std::int64_t finishedAt = 0;
        std::int64_t lastSeen[2] = {0, 0};
        bool seen[2] = {false, false};         // the player has been told the match runs
        bool timedOutLast[2] = {false, false};  // the player's previous own turn ran out
        std::int64_t lastTimeoutAt[2] = {0, 0};
        int TurnCount() const { return code.empty() ? 0 : static_cast<int>(turns.size() / code.size()); }
    };
    struct Due {
        std::int64_t at;
        std::uint64_t id;  // the match
    };

    std::int64_t Now() const;
    Player& TouchPlayer(const std::string& token, std::int64_t now);
    // Applies the time-outs passed by `now`; may end the match.
    void Advance(std::uint64_t id, Match& match, std::int64_t now);
    void EndTurn(std::uint64_t id, Match& match, const std::string& guess, std::int64_t at, std::int64_t now);
    void Finish(std::uint64_t id, Match& match, int winner, bool left, std::int64_t at, std::int64_t now);
    void CountAbandon(const std::string& token, std::int64_t at);
    // The player's match when it still exists (after applying time-outs), else nullptr.
    Match* MatchOf(Player& player, std::int64_t now);
    static StoreReply Report(const Player& player, const Match* match, std::int64_t now);
    // Queue handling.
    void Enqueue(const std::string& token, Player& player, int code, std::int64_t reservedUntil);
    void Dequeue(Player& player);
    // Finds and removes the partner of `token` from the queue of `code`; "" when none.
    std::string TakePartner(const std::string& token, const Player& player, int code, std::int64_t now);
    void MakeMatch(const std::string& waiter, const std::string& joiner, const MatchSeed& seed, std::int64_t now);
    // True when the record holds nothing to remember (no queue place, match, abandonment or rematch).
    bool Forgettable(Player& player, std::int64_t now) const;
    void PruneAbandons(Player& player, std::int64_t now) const;

    const MatchSettings settings_;
    const Clock clock_;
    const std::int64_t turnMs_;
    const std::int64_t staleMs_;  // delay of the checks of unread running matches
    std::mutex mutex_;
    std::unordered_map<std::string, Player> players_;
    std::unordered_map<std::uint64_t, Match> matches_;
    std::map<int, std::deque<std::pair<std::string, std::uint64_t>>> queues_;  // code -> (token, waitSeq)
    std::uint64_t nextMatchId_ = 1;
    std::uint64_t nextWaitSeq_ = 1;
    std::int64_t waiting_ = 0;
    std::int64_t running_ = 0;
    // Expiry queues, each in time order.
    std::deque<Due> runningDue_;   // running matches to advance even when nobody reads them
    std::deque<Due> finishedDue_;  // finished matches to drop
    std::size_t sweepBucket_ = 0;  // where the sweep of player records goes on
};

}  // namespace pegora_server
