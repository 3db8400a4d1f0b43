// The pairing and turn rules, written once: (records read, command, time) in, (records to write, reply) out.
//
// The rules know nothing of storage or clocks. A store hands them a RecordReader and the time; they
// read what they need through it and return every record they changed, the queue entries to add
// and remove, and the versions of everything they read, so the store can write the result back
// atomically (under a lock, or by a compare-and-set that checks those versions). Running the same
// command on the same records at the same time gives the same result on every store.
//
// Every time-out is computed from absolute times kept in the records, never from when somebody
// happens to read them: a turn ends at its deadline, a waiting player silent for the wait expiry
// is no longer waiting, a finished match is reported until its keep time. So a store may apply
// the time-outs early (housekeeping) or late (on the next read) and answer alike.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "server/MatchStore.h"

namespace pegora_server {

// Reasons of refused commands, written into the reply header's `reason`.
namespace reasons {
inline constexpr const char* NO_MATCH = "NO_MATCH";
inline constexpr const char* NOT_YOUR_TURN = "NOT_YOUR_TURN";
inline constexpr const char* INVALID_DRAFT = "INVALID_DRAFT";
inline constexpr const char* INVALID_PRIVATE_CODE = "INVALID_PRIVATE_CODE";
inline constexpr const char* ALREADY_IN_MATCH = "ALREADY_IN_MATCH";
inline constexpr const char* ABANDONED_MATCHES = "ABANDONED_MATCHES";
inline constexpr const char* STORE_UNAVAILABLE = "STORE_UNAVAILABLE";
}  // namespace reasons

}  // namespace pegora_server

namespace pegora_server::rulebook {

// Smallest private code; 0 is the public queue, 1..999 are refused.
inline constexpr int MIN_PRIVATE_CODE = 1000;
inline constexpr std::size_t MAX_TOKEN_LENGTH = 128;

// True for 1 to 128 printable ASCII characters without spaces.
bool IsValidToken(std::string_view token);

// True for 0 (public) and codes of at least 1000.
inline bool IsValidPrivateCode(int code) { return code == 0 || code >= MIN_PRIVATE_CODE; }

// A new match's random choices: length 4..6, shift 0..8, colours of its palette, first player 1|2.
MatchSeed DrawSeed(std::mt19937_64& random);

// The whole seconds left until `deadlineMs`, rounded up, never below 0.
inline int SecondsLeft(long long deadlineMs, long long nowMs) {
    return deadlineMs <= nowMs ? 0 : static_cast<int>((deadlineMs - nowMs + 999) / 1000);
}

// One player. A record of version 0 does not exist (yet).
struct PlayerRecord {
    std::int64_t version = 0;
    std::int64_t lastSeen = 0;        // last request that kept a queue place alive (ms)
    std::int64_t waitingSince = 0;    // 0: not waiting; else the join time, the queue order
    int waitCode = 0;                 // the queue's code (0: public)
    std::int64_t reservedUntil = 0;   // a rematch join waits for lastOpponent alone until then
    std::uint64_t matchId = 0;        // the player's match (0: none)
    int number = 0;                   // 1 or 2 in that match
    std::int64_t linkUntil = 0;       // the match can matter to this player until then at the latest
    std::string lastOpponent;         // token of the last finished match's opponent, for a rematch
    std::int64_t lastOpponentUntil = 0;
    std::vector<std::int64_t> abandons;  // times of matches left, within the abandonment window
};

// One match between two players; one without a code does not exist (a match made by the command
// being run exists but has no version yet).
struct MatchRecord {
    std::int64_t version = 0;
    std::string tokens[2];            // players 1 and 2
    std::string code;                 // the secret code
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
    std::int64_t keepUntil = 0;       // a finished match is reported until then
    std::int64_t lastSeen[2] = {0, 0};       // last request, noted only when it passes lastTimeoutAt
    bool seen[2] = {false, false};           // the player has been told the match runs
    bool timedOutLast[2] = {false, false};   // the player's previous own turn ran out
    std::int64_t lastTimeoutAt[2] = {0, 0};
    int lastFinisher = 0;             // player whose finishing draft ended the last turn (0: ran out)

    int TurnCount() const { return code.empty() ? 0 : static_cast<int>(turns.size() / code.size()); }
};

// A rematch join waiting for one player alone, kept under the awaited player's token.
struct ReservationRecord {
    std::int64_t version = 0;
    std::string waiter;               // "" when none
    std::int64_t until = 0;
};

// One place in a queue; queues are ordered by `since`, then by token.
struct QueueEntry {
    std::int64_t since = 0;
    std::string token;
    friend bool operator<(const QueueEntry& a, const QueueEntry& b) {
        return a.since != b.since ? a.since < b.since : a.token < b.token;
    }
    friend bool operator==(const QueueEntry& a, const QueueEntry& b) { return a.since == b.since && a.token == b.token; }
};

// Where the rules read from. A store that has not fetched a record yet may throw (the Redis store
// fetches it and runs the command again).
class RecordReader {
public:
    virtual ~RecordReader() = default;
    virtual PlayerRecord ReadPlayer(const std::string& token) = 0;
    virtual MatchRecord ReadMatch(std::uint64_t id) = 0;
    virtual ReservationRecord ReadReservation(const std::string& awaited) = 0;
    // The version of the queue of `code` (bumped on every change of its entries).
    virtual std::int64_t ReadQueueVersion(int code) = 0;
    // The oldest entry of the queue of `code` after `after` (from the start when null); false at the end.
    virtual bool NextInQueue(int code, const QueueEntry* after, QueueEntry& out) = 0;
};

// One change of a queue's entries, applied in order.
struct QueueChange {
    bool add = true;
    int code = 0;
    QueueEntry entry;
};

// What a command read and what it writes. Written records carry their new version; the read
// versions are those the records had when read (0 for records that did not exist).
struct Changes {
    std::map<std::string, PlayerRecord> players;
    std::map<std::uint64_t, MatchRecord> matches;
    std::map<std::string, ReservationRecord> reservations;  // waiter "" : delete
    std::vector<QueueChange> queue;
    std::map<int, std::int64_t> queueVersions;  // new version of each changed queue

    std::map<std::string, std::int64_t> playersRead;
    std::map<std::uint64_t, std::int64_t> matchesRead;
    std::map<std::string, std::int64_t> reservationsRead;
    std::map<int, std::int64_t> queuesRead;

    bool Empty() const { return players.empty() && matches.empty() && reservations.empty() && queue.empty(); }
};

// A command for the rules: one of the five, or a time-out applied by a store's housekeeping.
struct Command {
    enum class Kind { CHECK, JOIN, CANCEL, DRAFT, EXIT, TICK_MATCH, TICK_PLAYER };
    Kind kind = Kind::CHECK;
    std::string token;             // every kind but TICK_MATCH
    int privateCode = 0;           // JOIN
    bool isRematch = false;        // JOIN
    std::string draft;             // DRAFT
    bool hasFinishedTurn = false;  // DRAFT
    MatchSeed seed;                // CHECK and JOIN: the match this command may make
    std::uint64_t newMatchId = 0;  // CHECK and JOIN: its id, unique in the store
    std::uint64_t matchId = 0;     // TICK_MATCH
};

// The command of a store operation (newMatchId still to be set by the store).
Command CommandOf(const StoreOp& op);

// The outcome of one command.
struct Result {
    StoreReply reply;
    Changes changes;
};

// Runs one command at `now` (ms) on the records `reader` gives.
Result Apply(const MatchSettings& settings, RecordReader& reader, const Command& command, std::int64_t now);

// Until when a record can still matter; a store may drop it at that time (0: already).
std::int64_t PlayerGoneAt(const MatchSettings& settings, const PlayerRecord& player);
std::int64_t MatchGoneAt(const MatchSettings& settings, const MatchRecord& match);

// True when the player holds a live queue place at `now`.
bool IsWaiting(const MatchSettings& settings, const PlayerRecord& player, std::int64_t now);

// The next deadline of a running match (when a housekeeping tick can change it), else 0.
inline std::int64_t NextDeadline(const MatchRecord& match) { return match.finished ? 0 : match.deadline; }

}  // namespace pegora_server::rulebook
