// The store interface behind the five commands: pairing, matches, turns and abandonment counts.
//
// Two implementations behave alike, as both run the same rule book (RuleBook.h): MemoryStore (one
// process) and RedisStore (many nodes on one Redis, each command one compare-and-set). Every operation is atomic on its own: a player is never in
// two matches and a join is never lost, however requests interleave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "multiplayer/protocol/PegoraServerRawResponseInnerCheckOngoingMatchStatus.h"

namespace pegora_server {

// The rules a server runs its matches with (from the options).
struct MatchSettings {
    int turnSeconds = 45;           // length of one turn
    int maxTurns = 20;              // finished turns without the code that make a draw
    int abandonLimit = 3;           // abandonments within the window that refuse a join
    int abandonWindowHours = 24;    // how far back abandonments count
    int waitExpireSeconds = 30;     // a waiting player silent this long leaves the queue
    int finishedKeepSeconds = 300;  // how long a finished match is still reported
};

// The random choices of a match a join may create. Drawn by the caller (rulebook::DrawSeed) so the
// rules themselves stay deterministic.
struct MatchSeed {
    std::string secretCode;  // 4 to 6 colours of the palette of `shift`, repeats allowed
    int shift = 0;           // colour shift, 0 to 8
    int firstPlayer = 1;     // player number (1 or 2) who plays the first turn
};

// The result of one command.
struct StoreReply {
    enum class Outcome {
        OK,                 // done; `report` set for a check
        REFUSED,            // refused by the rules; `reason` says why
        STORE_UNAVAILABLE,  // the store could not be reached or failed; nothing was changed
    };
    Outcome outcome = Outcome::OK;
    std::string reason;  // REFUSED: "NO_MATCH", "NOT_YOUR_TURN", "INVALID_DRAFT", ...
    bool hasReport = false;
    PegoraServerRawResponseInnerCheckOngoingMatchStatus report;

    static StoreReply Ok() { return {}; }
    static StoreReply Refused(std::string why) {
        StoreReply r;
        r.outcome = Outcome::REFUSED;
        r.reason = std::move(why);
        return r;
    }
    static StoreReply Unavailable() {
        StoreReply r;
        r.outcome = Outcome::STORE_UNAVAILABLE;
        return r;
    }
};

// Counts for /metrics.
struct StoreStats {
    bool ok = true;               // false when the store could not be asked
    std::int64_t playersWaiting = 0;
    std::int64_t matchesRunning = 0;
    std::int64_t playerRecords = -1;  // records held in memory (-1: not counted by this store)
    std::int64_t matchRecords = -1;
};

// One command for MatchStore::RunBatch: what to run, and its reply once run.
struct StoreOp {
    enum class Kind { CHECK, JOIN, CANCEL, DRAFT, EXIT };
    Kind kind = Kind::CHECK;
    std::string token;
    int privateCode = 0;           // JOIN
    bool isRematch = false;        // JOIN
    std::string draft;             // DRAFT
    bool hasFinishedTurn = false;  // DRAFT
    MatchSeed seed;                // CHECK and JOIN
    StoreReply reply;              // set by RunBatch
};

// One store shared by every worker thread; every method is thread-safe. Tokens reach it already
// checked (1-128 printable ASCII characters, no spaces).
class MatchStore {
public:
    virtual ~MatchStore() = default;

    // Runs the commands one after another, each atomic on its own (as if run one by one); a
    // store may send them together (the Redis store reads for all of them in one round trip).
    virtual void RunBatch(std::vector<StoreOp*>& ops) = 0;

    // The player's match report: running (1), waiting (2), finished (3) or none (0). A waiting
    // player's check also keeps his place in the queue alive and may pair him (with `seed`).
    StoreReply Check(const std::string& token, const MatchSeed& seed) {
        StoreOp op;
        op.kind = StoreOp::Kind::CHECK;
        op.token = token;
        op.seed = seed;
        return RunAlone(std::move(op));
    }
    // Queues the player (privateCode 0: any opponent; >= 1000: the same code) and pairs him when an
    // opponent waits. `seed` is used when this join makes a match.
    StoreReply Join(const std::string& token, int privateCode, bool isRematch, const MatchSeed& seed) {
        StoreOp op;
        op.kind = StoreOp::Kind::JOIN;
        op.token = token;
        op.privateCode = privateCode;
        op.isRematch = isRematch;
        op.seed = seed;
        return RunAlone(std::move(op));
    }
    // Leaves the queue.
    StoreReply Cancel(const std::string& token) { return RunAlone(Plain(StoreOp::Kind::CANCEL, token)); }
    // The pins of the sender's turn so far; hasFinishedTurn ends the turn with them as its guess. A
    // repeat of the finishing draft that ended the last turn answers "OK" and changes nothing.
    StoreReply SendDraft(const std::string& token, const std::string& draft, bool hasFinishedTurn) {
        StoreOp op = Plain(StoreOp::Kind::DRAFT, token);
        op.draft = draft;
        op.hasFinishedTurn = hasFinishedTurn;
        return RunAlone(std::move(op));
    }
    // Leaves the running match: the other player wins and the leaver's abandonments grow by one.
    StoreReply Exit(const std::string& token) { return RunAlone(Plain(StoreOp::Kind::EXIT, token)); }

    // True when the store answers (for /healthz).
    virtual bool Healthy() = 0;
    // Waiting players and running matches (for /metrics).
    virtual StoreStats Stats() = 0;
    // Time-based clean-up (expired queue places, ended and stale matches, idle players). Called about
    // once a second by the server; a store that relies on key expiry may do nothing.
    virtual void Housekeeping() {}

private:
    static StoreOp Plain(StoreOp::Kind kind, const std::string& token) {
        StoreOp op;
        op.kind = kind;
        op.token = token;
        return op;
    }
    StoreReply RunAlone(StoreOp op) {
        std::vector<StoreOp*> ops = {&op};
        RunBatch(ops);
        return std::move(op.reply);
    }
};

}  // namespace pegora_server
