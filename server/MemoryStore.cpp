// The in-memory store: pairing, turns with absolute deadlines, drafts, match ends and clean-up.
#include "server/MemoryStore.h"

#include <algorithm>

#include "server/MatchRules.h"

namespace pegora_server {

namespace {

// Most expiry entries handled per Housekeeping() call, so one call never holds the lock for long.
constexpr int HOUSEKEEPING_BATCH = 20'000;
// Housekeeping() calls (about one a second) over which every player record is looked at once.
constexpr std::size_t SWEEP_CALLS = 30;
// A running match nobody reads is advanced at least once per this many turns, and at least once a
// minute (so the queue of those checks, one entry per match made, stays short with long turns).
constexpr int STALE_MATCH_TURNS = 2;
constexpr std::int64_t STALE_MATCH_MAX_MS = 60'000;

// Steady rather than wall-clock time, so setting the system clock cannot stretch or cut a turn.
// The origin is arbitrary: these values mean something only when compared with each other.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// An empty `clock` falls back to SteadyMs. staleMs_ is computed from turnMs_, so turnMs_ has to be
// initialised first. With 45 s turns, 2 * 45,000 = 90,000 ms is capped to 60,000; with 20 s turns
// it stays 40,000.
MemoryStore::MemoryStore(MatchSettings settings, Clock clock)
    : settings_(settings), clock_(clock ? std::move(clock) : Clock(SteadyMs)),
      turnMs_(static_cast<std::int64_t>(settings.turnSeconds) * 1000),
      staleMs_(std::min<std::int64_t>(STALE_MATCH_TURNS * turnMs_, STALE_MATCH_MAX_MS)) {}

std::int64_t MemoryStore::Now() const { return clock_(); }

// Join is the one caller, so checks, cancels and drafts from unknown tokens leave no record
// behind. Like the other private helpers it takes no lock: the public method calling it already
// holds mutex_.
MemoryStore::Player& MemoryStore::TouchPlayer(const std::string& token, std::int64_t now) {
    auto [it, created] = players_.try_emplace(token);
    if (created) it->second.lastSeen = now;
    return it->second;
}

// An abandonment exactly one window old is already dropped: with 24 hours, one made at 0 stops
// counting at 86,400,000 ms.
void MemoryStore::PruneAbandons(Player& player, std::int64_t now) const {
    const std::int64_t windowMs = static_cast<std::int64_t>(settings_.abandonWindowHours) * 3'600'000;
    auto& a = player.abandons;
    a.erase(std::remove_if(a.begin(), a.end(), [&](std::int64_t at) { return at + windowMs <= now; }), a.end());
}

// `at` is when the player left by the match's own time, which for a time-out is the missed
// deadline and may lie well before the present call.
void MemoryStore::CountAbandon(const std::string& token, std::int64_t at) {
    auto it = players_.find(token);
    if (it != players_.end()) it->second.abandons.push_back(at);
}

// Call it once per match and only while the match is running: a second call would lower running_
// again and queue a second removal. `winner` is 0 for a draw. `at` is when the match ended, `now`
// when the server noticed; they differ when Advance catches up on old deadlines. The record stays
// in matches_, so references to it remain valid.
void MemoryStore::Finish(std::uint64_t id, Match& match, int winner, bool left, std::int64_t at, std::int64_t now) {
    match.finished = true;
    match.winner = winner;
    match.left = left;
    match.finishedAt = at;
    match.draft.clear();
    --running_;
    // Kept from `now`, not `at`, so a match found to have ended long ago is still reported for the
    // full time. The constant delay also keeps finishedDue_ in time order, which Housekeeping
    // relies on when it looks at the front alone.
    finishedDue_.push_back({now + static_cast<std::int64_t>(settings_.finishedKeepSeconds) * 1000, id});
    // Both remember each other for a rematch while the finished match is still reported.
    for (int i = 0; i < 2; ++i) {
        auto it = players_.find(match.tokens[i]);
        if (it == players_.end()) continue;
        it->second.lastOpponent = match.tokens[1 - i];
        it->second.lastOpponentUntil = now + static_cast<std::int64_t>(settings_.finishedKeepSeconds) * 1000;
    }
}

// `guess` must not refer to match.draft, which is cleared before the comparison; Advance passes a
// copy for this reason. The code is compared before the turn limit, so finding it on the last
// allowed turn wins instead of drawing.
void MemoryStore::EndTurn(std::uint64_t id, Match& match, const std::string& guess, std::int64_t at, std::int64_t now) {
    match.turns += guess;
    match.draft.clear();
    if (guess == match.code) {
        Finish(id, match, match.turnPlayer, false, at, now);
    } else if (match.TurnCount() >= settings_.maxTurns) {
        Finish(id, match, 0, false, at, now);
    } else {
        // 3 - n swaps player numbers 1 and 2.
        match.turnPlayer = 3 - match.turnPlayer;
        // Counted from `at`: after a time-out the next turn starts at the missed deadline, so late
        // reading gives nobody extra time.
        match.deadline = at + turnMs_;
    }
}

// With 45 s turns from 0, player 1 first and nothing read until 200,000 ms: player 1 times out at
// 45,000 and player 2 at 90,000. At 135,000 player 1 is due again without a request since 45,000,
// so player 2 wins with that deadline as the end time.
void MemoryStore::Advance(std::uint64_t id, Match& match, std::int64_t now) {
    // Each pass ends one turn at its own deadline; a player silent through two of his time-outs in
    // a row has left, so even a long-unread match ends after a few passes.
    while (!match.finished && now >= match.deadline) {
        const int i = match.turnPlayer - 1;
        const std::int64_t at = match.deadline;
        // Both parts are needed: a player who lets turns run out but still sends requests has a
        // lastSeen after his last time-out and stays in the match.
        if (match.timedOutLast[i] && match.lastSeen[i] <= match.lastTimeoutAt[i]) {
            CountAbandon(match.tokens[i], at);
            // Index i is player i + 1, so the opponent's number is 2 - i.
            Finish(id, match, 2 - i, true, at, now);
            break;
        }
        match.timedOutLast[i] = true;
        match.lastTimeoutAt[i] = at;
        // A time-out plays the draft as it stands, so a draft equal to the code wins. Without a
        // draft the guess is '0' repeated to the code's length, which keeps match.turns a whole
        // number of guesses for Report to cut up.
        const std::string guess = match.draft.empty() ? std::string(match.code.size(), '0') : match.draft;
        EndTurn(id, match, guess, at, now);
    }
}

// Brings the match up to date before returning it, so callers judge turns and ends as of `now`.
// The match returned may have finished, even during this call, so callers must test `finished`. A
// null result means the player has no match; an id whose match is gone is cleared on the way.
MemoryStore::Match* MemoryStore::MatchOf(Player& player, std::int64_t now) {
    if (player.matchId == 0) return nullptr;
    auto it = matches_.find(player.matchId);
    if (it == matches_.end()) {
        player.matchId = 0;
        player.number = 0;
        return nullptr;
    }
    Match& match = it->second;
    Advance(it->first, match, now);
    match.lastSeen[player.number - 1] = now;  // after Advance: this request comes after those deadlines
    return &match;
}

// Changes nothing: callers run MatchOf first so that deadlines already passed are accounted for.
// Without a match, a nonzero waitSeq is what tells waiting from idle.
StoreReply MemoryStore::Report(const Player& player, const Match* match, std::int64_t now) {
    StoreReply reply;
    reply.hasReport = true;
    auto& r = reply.report;
    if (match == nullptr) {
        r.matchInfoType = player.waitSeq != 0 ? MATCH_INFO_WAITING : MATCH_INFO_NO_MATCH;
        return reply;
    }
    const std::size_t len = match->code.size();
    r.matchInfoType = match->finished ? MATCH_INFO_FINISHED : MATCH_INFO_RUNNING;
    // The end time replaces `now` once finished, so the total stops growing. Part seconds are
    // dropped.
    r.matchTotalTime = static_cast<int>(((match->finished ? match->finishedAt : now) - match->startedAt) / 1000);
    r.turnTimeLeft = match->finished ? 0 : rules::SecondsLeft(match->deadline, now);
    const int turns = match->TurnCount();
    // After three completed turns a running match is on turn 4, and so is one left at that point.
    // A match ended by its third guess reports 3, as no fourth turn began.
    r.currentTurnNumber = match->finished && !match->left ? turns : turns + 1;
    r.secretCode = match->code;
    r.previousTurns.reserve(static_cast<std::size_t>(turns));
    // Guesses are stored end to end: with a code of length 4, turn index 2 is characters 8 to 11.
    for (int t = 0; t < turns; ++t) r.previousTurns.push_back(match->turns.substr(static_cast<std::size_t>(t) * len, len));
    r.availablePinsShift = match->shift;
    r.finishedVictoryPlayerNum = match->finished ? match->winner : 0;
    r.localPlayerNumber = player.number;
    r.currentTurnPlayerNumber = match->turnPlayer;
    r.currentTurnDraft = match->draft;
    return reply;
}

// The player must not be waiting already, or he would hold two places and be counted twice.
// waitSeq is both the mark of waiting (0 means not) and the key by which Dequeue finds the entry.
// Adding at the back keeps the queue oldest first.
void MemoryStore::Enqueue(const std::string& token, Player& player, int code, std::int64_t reservedUntil) {
    player.waitSeq = nextWaitSeq_++;
    player.waitCode = code;
    player.reservedUntil = reservedUntil;
    queues_[code].emplace_back(token, player.waitSeq);
    ++waiting_;
}

// Does nothing for a player who is not waiting, so callers need not test first. The queue entry,
// waitSeq and waiting_ must change together; TakePartner and Housekeeping do the same by hand
// where they already hold the entry's position.
void MemoryStore::Dequeue(Player& player) {
    if (player.waitSeq == 0) return;
    auto q = queues_.find(player.waitCode);
    if (q != queues_.end()) {
        auto& entries = q->second;
        const std::uint64_t seq = player.waitSeq;
        entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.second == seq; }),
                      entries.end());
        if (entries.empty()) queues_.erase(q);
    }
    player.waitSeq = 0;
    player.reservedUntil = 0;
    --waiting_;
}

// Takes the chosen waiter out of the queue and returns his token, or an empty string when nobody
// fits. A player with a reservation still running is held for his last opponent. Places that
// expired are dropped along the way, whether or not a partner is found.
std::string MemoryStore::TakePartner(const std::string& token, const Player& player, int code, std::int64_t now) {
    auto q = queues_.find(code);
    if (q == queues_.end()) return {};
    auto& entries = q->second;
    const std::int64_t expireMs = static_cast<std::int64_t>(settings_.waitExpireSeconds) * 1000;
    const bool joinerReserved = player.reservedUntil > now;
    std::size_t chosen = entries.size();
    // The index advances inside the body because erasing an entry moves the next one into position
    // i.
    for (std::size_t i = 0; i < entries.size();) {
        const std::string& other = entries[i].first;
        // Check calls this while the player himself is still queued, so his own entry must be
        // passed over.
        if (other == token) {
            ++i;
            continue;
        }
        // at() relies on Forgettable keeping the record of anyone with a queue place.
        Player& waiter = players_.at(other);
        if (waiter.lastSeen + expireMs <= now) {  // stopped checking: drop its place
            waiter.waitSeq = 0;
            waiter.reservedUntil = 0;
            --waiting_;
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const bool waiterReserved = waiter.reservedUntil > now;
        const bool waiterWantsJoiner = waiterReserved && waiter.lastOpponent == token;
        // The joiner's wish yields when the waiter is reserved for somebody else.
        const bool joinerWantsWaiter = joinerReserved && player.lastOpponent == other &&
                                       (!waiterReserved || waiter.lastOpponent == token);
        if (waiterWantsJoiner || joinerWantsWaiter) {  // a rematch pair comes before anyone older
            chosen = i;
            break;
        }
        // Remembers the oldest unreserved waiter but keeps looking. With X waiting plainly and Y
        // behind him reserved for this joiner, Y is taken.
        if (!joinerReserved && !waiterReserved && chosen == entries.size()) chosen = i;
        ++i;
    }
    std::string partner;
    if (chosen < entries.size()) {
        // Copied before the erase below destroys the entry holding it.
        partner = entries[chosen].first;
        Player& waiter = players_.at(partner);
        waiter.waitSeq = 0;
        waiter.reservedUntil = 0;
        --waiting_;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    if (entries.empty()) queues_.erase(q);
    return partner;
}

// The waiter becomes player 1 and the joiner player 2; who starts comes from the seed. Both need
// player records, and neither may be in a running match, since matchId is overwritten.
void MemoryStore::MakeMatch(const std::string& waiter, const std::string& joiner, const MatchSeed& seed,
                            std::int64_t now) {
    const std::uint64_t id = nextMatchId_++;
    Match& match = matches_[id];
    match.tokens[0] = waiter;
    match.tokens[1] = joiner;
    match.code = seed.secretCode;
    match.shift = seed.shift;
    match.startedAt = now;
    match.turnPlayer = seed.firstPlayer;
    match.deadline = now + turnMs_;
    match.lastSeen[0] = match.lastSeen[1] = now;
    for (int i = 0; i < 2; ++i) {
        Player& p = players_.at(match.tokens[i]);
        // Matters when Check makes the match, as the checking player is still queued then. For the
        // partner TakePartner returned it does nothing.
        Dequeue(p);
        p.matchId = id;
        p.number = i + 1;
    }
    ++running_;
    // Ensures that a match nobody asks about still reaches its deadlines, through Housekeeping.
    runningDue_.push_back({now + staleMs_, id});
}

StoreReply MemoryStore::Check(const std::string& token, const MatchSeed& seed) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = Now();
    auto it = players_.find(token);
    // An unknown token gets a "no match" report from a blank player, without a record being
    // created.
    if (it == players_.end()) return Report(Player{}, nullptr, now);
    Player& player = it->second;
    // Read before the update below, which would otherwise make an expired wait look fresh. With a
    // 30 s limit, a player last seen at 10,000 ms who checks at 40,000 loses his place and is told
    // he has no match.
    const std::int64_t previousSeen = player.lastSeen;
    player.lastSeen = now;
    Match* match = MatchOf(player, now);
    if (match == nullptr && player.waitSeq != 0) {
        if (previousSeen + static_cast<std::int64_t>(settings_.waitExpireSeconds) * 1000 <= now) {
            Dequeue(player);  // stopped checking for too long: no longer waiting
        } else if (player.reservedUntil <= now) {
            // Pairing normally happens at a join; a place whose rematch wait ran out is paired here.
            const std::string partner = TakePartner(token, player, player.waitCode, now);
            if (!partner.empty()) {
                MakeMatch(partner, token, seed, now);
                // Fetched through MatchOf so that `player`, which MakeMatch has just updated,
                // leads to the new match and is reported at once.
                match = MatchOf(player, now);
            }
        }
    }
    // Records that the player is being told of the match; from then on Cancel no longer ends it.
    if (match != nullptr && !match->finished) match->seen[player.number - 1] = true;
    return Report(player, match, now);
}

StoreReply MemoryStore::Join(const std::string& token, int privateCode, bool isRematch, const MatchSeed& seed) {
    // Tested before a record is made, so a bad code leaves no trace.
    if (!rules::IsValidPrivateCode(privateCode)) return StoreReply::Refused(reasons::INVALID_PRIVATE_CODE);
    std::lock_guard lock(mutex_);
    const std::int64_t now = Now();
    Player& player = TouchPlayer(token, now);
    player.lastSeen = now;
    // Runs before the abandonment count, so a match this very call finds abandoned by the player
    // already counts against him.
    Match* match = MatchOf(player, now);
    if (match != nullptr && !match->finished) return StoreReply::Refused(reasons::ALREADY_IN_MATCH);
    PruneAbandons(player, now);
    // A limit of 0 turns the refusal off. With 3, the third abandonment within the window blocks
    // joining until one ages out.
    if (settings_.abandonLimit > 0 && static_cast<int>(player.abandons.size()) >= settings_.abandonLimit)
        return StoreReply::Refused(reasons::ABANDONED_MATCHES);
    if (match != nullptr) {  // a finished match is no longer reported once its player joins again
        player.matchId = 0;
        player.number = 0;
    }
    Dequeue(player);  // a join while waiting replaces the earlier one
    // A rematch request without a remembered opponent, or after that memory ran out, is treated as
    // an ordinary join.
    const bool rematch = isRematch && !player.lastOpponent.empty() && player.lastOpponentUntil > now;
    // Set before TakePartner, which reads it to decide whether this player holds out for his last
    // opponent.
    player.reservedUntil = rematch ? now + static_cast<std::int64_t>(settings_.waitExpireSeconds) * 1000 : 0;
    const std::string partner = TakePartner(token, player, privateCode, now);
    if (!partner.empty()) {
        // Needed here because Dequeue in MakeMatch returns early for a player without a queue
        // place and would leave the reservation standing.
        player.reservedUntil = 0;
        MakeMatch(partner, token, seed, now);
    } else {
        Enqueue(token, player, privateCode, player.reservedUntil);
    }
    return StoreReply::Ok();
}

StoreReply MemoryStore::Cancel(const std::string& token) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = Now();
    auto it = players_.find(token);
    if (it == players_.end()) return StoreReply::Refused(reasons::NO_MATCH);
    Player& player = it->second;
    player.lastSeen = now;
    if (player.waitSeq != 0) {
        Dequeue(player);
        return StoreReply::Ok();
    }
    Match* match = MatchOf(player, now);
    if (match != nullptr && !match->finished && !match->seen[player.number - 1]) {
        // Paired a moment before the cancel arrived, and never told so: the cancel ends the match
        // as left, without counting it against the player.
        Finish(player.matchId, *match, 3 - player.number, true, now, now);
        return StoreReply::Ok();
    }
    return StoreReply::Refused(reasons::NO_MATCH);
}

// MatchOf applies missed deadlines first, so a draft arriving after its turn ran out is refused as
// NOT_YOUR_TURN instead of landing in the opponent's turn.
StoreReply MemoryStore::SendDraft(const std::string& token, const std::string& draft, bool hasFinishedTurn) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = Now();
    auto it = players_.find(token);
    if (it == players_.end()) return StoreReply::Refused(reasons::NO_MATCH);
    Player& player = it->second;
    player.lastSeen = now;
    Match* match = MatchOf(player, now);
    if (match == nullptr || match->finished) return StoreReply::Refused(reasons::NO_MATCH);
    if (match->turnPlayer != player.number) return StoreReply::Refused(reasons::NOT_YOUR_TURN);
    if (!rules::IsValidDraft(draft, match->code.size(), match->shift)) return StoreReply::Refused(reasons::INVALID_DRAFT);
    if (hasFinishedTurn) {
        // Ending a turn himself clears the player's time-out mark, so a later time-out counts as a
        // first one again.
        match->timedOutLast[player.number - 1] = false;
        EndTurn(player.matchId, *match, draft, now, now);
    } else {
        // Replaces the earlier draft; it becomes the guess if the turn runs out.
        match->draft = draft;
    }
    return StoreReply::Ok();
}

// Unlike Cancel, leaving this way is counted. The player keeps his matchId, so his next checks
// report the finished match until he joins again or it is cleaned up.
StoreReply MemoryStore::Exit(const std::string& token) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = Now();
    auto it = players_.find(token);
    if (it == players_.end()) return StoreReply::Refused(reasons::NO_MATCH);
    Player& player = it->second;
    player.lastSeen = now;
    Match* match = MatchOf(player, now);
    if (match == nullptr || match->finished) return StoreReply::Refused(reasons::NO_MATCH);
    CountAbandon(token, now);
    Finish(player.matchId, *match, 3 - player.number, true, now, now);
    return StoreReply::Ok();
}

StoreStats MemoryStore::Stats() {
    std::lock_guard lock(mutex_);
    // The match count includes finished matches still being reported, so it can exceed running_.
    return {true, waiting_, running_, static_cast<std::int64_t>(players_.size()),
            static_cast<std::int64_t>(matches_.size())};
}

std::size_t MemoryStore::PlayerRecords() {
    std::lock_guard lock(mutex_);
    return players_.size();
}

std::size_t MemoryStore::MatchRecords() {
    std::lock_guard lock(mutex_);
    return matches_.size();
}

// Prunes first, so expired abandonments do not hold a record. Recent ones must, or a player could
// clear his count by staying idle.
bool MemoryStore::Forgettable(Player& p, std::int64_t now) const {
    PruneAbandons(p, now);
    return p.waitSeq == 0 && p.matchId == 0 && p.abandons.empty() && p.lastOpponentUntil <= now;
}

void MemoryStore::Housekeeping() {
    std::lock_guard lock(mutex_);
    const std::int64_t now = Now();
    const std::int64_t expireMs = static_cast<std::int64_t>(settings_.waitExpireSeconds) * 1000;
    int budget = HOUSEKEEPING_BATCH;
    // Waiting players who stopped checking leave their queue.
    for (auto q = queues_.begin(); q != queues_.end();) {
        auto& entries = q->second;
        for (std::size_t i = 0; i < entries.size();) {
            Player& p = players_.at(entries[i].first);
            if (p.lastSeen + expireMs <= now) {
                p.waitSeq = 0;
                p.reservedUntil = 0;
                --waiting_;
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        q = entries.empty() ? queues_.erase(q) : std::next(q);
    }
    // The budget is shared with the loop below. Entries are in time order, so the first one not
    // yet due ends the work.
    while (budget-- > 0 && !runningDue_.empty() && runningDue_.front().at <= now) {
        const Due due = runningDue_.front();
        runningDue_.pop_front();
        auto it = matches_.find(due.id);
        // A finished match is dropped from this queue; finishedDue_ sees to its removal.
        if (it == matches_.end() || it->second.finished) continue;
        Advance(due.id, it->second, now);
        if (!it->second.finished) runningDue_.push_back({now + staleMs_, due.id});
    }
    while (budget-- > 0 && !finishedDue_.empty() && finishedDue_.front().at <= now) {
        const Due due = finishedDue_.front();
        finishedDue_.pop_front();
        auto it = matches_.find(due.id);
        if (it == matches_.end()) continue;
        for (const auto& token : it->second.tokens) {
            auto p = players_.find(token);
            // The player may have moved on to a newer match, whose id must not be cleared.
            if (p != players_.end() && p->second.matchId == due.id) {
                p->second.matchId = 0;
                p->second.number = 0;
                // Most players are done with the server here; the sweep below finds the others.
                if (Forgettable(p->second, now)) players_.erase(p);
            }
        }
        matches_.erase(it);
    }
    // One slice of the player table: records with nothing left to remember are dropped.
    const std::size_t buckets = players_.bucket_count();
    // The added 1 keeps the sweep moving on small tables. With 1,000 buckets a slice is 34, so 30
    // calls cover the table.
    const std::size_t slice = buckets / SWEEP_CALLS + 1;
    // Tokens are collected first because erasing a record would invalidate the iterator walking
    // its bucket.
    std::vector<std::string> idle;
    if (sweepBucket_ >= buckets) sweepBucket_ = 0;
    for (std::size_t b = sweepBucket_; b < std::min(buckets, sweepBucket_ + slice); ++b)
        for (auto it = players_.begin(b); it != players_.end(b); ++it)
            if (Forgettable(it->second, now)) idle.push_back(it->first);
    sweepBucket_ += slice;
    for (const auto& token : idle) players_.erase(token);
}

}  // namespace pegora_server
