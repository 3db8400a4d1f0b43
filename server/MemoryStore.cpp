// The in-memory store: the rule book run on records in hash maps, and the time-ordered clean-up.
#include "server/MemoryStore.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace pegora_server {

namespace {

// Housekeeping holds the lock for one slice at a time (real time), so no command waits longer;
// one call works through slices until nothing is due or its whole budget is spent.
constexpr auto HOUSEKEEPING_SLICE = std::chrono::microseconds(500);
// This is checked only between slices, and the pauses count towards it. A round of about 500 µs of
// work and 100 µs of sleep gives roughly 330 rounds per call, and the call can overrun by its last
// slice and pause.
constexpr auto HOUSEKEEPING_BUDGET = std::chrono::milliseconds(200);
// Pause between slices: the lock is not fair, and without it the waiting commands would not get it.
constexpr auto HOUSEKEEPING_PAUSE = std::chrono::microseconds(100);

// CPU time of the calling thread alone, so time spent descheduled is not in it. Only the
// difference of two readings on the same thread means anything.
double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The default clock. Its zero point is arbitrary, so times kept in records can be compared only
// with other readings of the same clock, not with dates.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The rule book's view of the maps (called under the lock).
class MemoryStore::Reader final : public rulebook::RecordReader {
public:
    explicit Reader(MemoryStore& store) : store_(store) {}

    // A missing player comes back as a default record, so the rule book needs no separate "not
    // found" case. Records are returned by value: editing one changes nothing here until it comes
    // back through ApplyChanges.
    rulebook::PlayerRecord ReadPlayer(const std::string& token) override {
        auto it = store_.players_.find(token);
        return it == store_.players_.end() ? rulebook::PlayerRecord{} : it->second.record;
    }
    rulebook::MatchRecord ReadMatch(std::uint64_t id) override {
        auto it = store_.matches_.find(id);
        return it == store_.matches_.end() ? rulebook::MatchRecord{} : it->second.record;
    }
    rulebook::ReservationRecord ReadReservation(const std::string& awaited) override {
        auto it = store_.reservations_.find(awaited);
        return it == store_.reservations_.end() ? rulebook::ReservationRecord{} : it->second;
    }
    std::int64_t ReadQueueVersion(int) override { return 0; }  // one writer at a time: never checked
    // Walks one queue in the order of its set. upper_bound finds the first entry strictly behind
    // `after`, which works even if `after` itself is no longer queued. Queues that become empty
    // are removed, so a missing code simply means nobody waits.
    bool NextInQueue(int code, const rulebook::QueueEntry* after, rulebook::QueueEntry& out) override {
        auto q = store_.queues_.find(code);
        if (q == store_.queues_.end()) return false;
        auto it = after == nullptr ? q->second.begin() : q->second.upper_bound(*after);
        if (it == q->second.end()) return false;
        out = *it;
        return true;
    }

private:
    MemoryStore& store_;
};

MemoryStore::MemoryStore(MatchSettings settings, Clock clock)
    : settings_(settings), clock_(clock ? std::move(clock) : Clock(SteadyMs)) {}

// The caller must hold mutex_. The command is copied because the id a new match would get has to
// be filled in before the rule book runs.
StoreReply MemoryStore::RunLocked(const rulebook::Command& command, std::int64_t now) {
    Reader reader(*this);
    rulebook::Command c = command;
    c.newMatchId = nextMatchId_;
    rulebook::Result result = rulebook::Apply(settings_, reader, c, now);
    // The id is used up only when a match was really stored under it. With nextMatchId_ at 7, a
    // join that merely queues leaves it at 7, while one that makes match 7 moves it to 8.
    if (result.changes.matches.count(c.newMatchId)) ++nextMatchId_;
    ApplyChanges(result.changes, now);
    return std::move(result.reply);
}

// All commands of the batch share one reading of the clock and run in the order given, so a later
// one sees the changes of those before it.
void MemoryStore::RunBatch(std::vector<StoreOp*>& ops) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = clock_();
    for (StoreOp* op : ops) op->reply = RunLocked(rulebook::CommandOf(*op), now);
}

// The index keys are rebuilt from the times in the slot, so those must stay equal to what
// PutPlayer put in the indexes. Erasing a key that housekeeping has already removed does nothing.
void MemoryStore::ErasePlayer(const std::string& token) {
    auto it = players_.find(token);
    if (it == players_.end()) return;
    playersByGone_.erase({it->second.goneAt, token});
    if (it->second.expiresAt != 0) placesByExpiry_.erase({it->second.expiresAt, token});
    players_.erase(it);
}

void MemoryStore::EraseMatch(std::uint64_t id) {
    auto it = matches_.find(id);
    if (it == matches_.end()) return;
    matchesByGone_.erase({it->second.goneAt, id});
    if (it->second.dueAt != 0) matchesByDeadline_.erase({it->second.dueAt, id});
    matches_.erase(it);
}

// Replaces the record as a whole. The old slot goes first, while its old times are still known;
// otherwise its index entries would stay behind.
void MemoryStore::PutPlayer(const std::string& token, const rulebook::PlayerRecord& record, std::int64_t now) {
    ErasePlayer(token);
    const std::int64_t gone = rulebook::PlayerGoneAt(settings_, record);
    if (gone <= now && record.waitingSince == 0) return;  // holds nothing that matters any more
    PlayerSlot& slot = players_[token];
    slot.record = record;
    slot.goneAt = gone;
    playersByGone_.emplace(gone, token);
    if (record.waitingSince != 0) {
        // The cast makes the multiplication 64-bit. Last seen at 10000 with 30 seconds allowed,
        // the place expires at 40000.
        slot.expiresAt = record.lastSeen + static_cast<std::int64_t>(settings_.waitExpireSeconds) * 1000;
        placesByExpiry_.emplace(slot.expiresAt, token);
    }
}

// Same pattern as PutPlayer. A match without a next deadline is left out of matchesByDeadline_,
// which is why Stats can take that index's size as the number of running matches.
void MemoryStore::PutMatch(std::uint64_t id, const rulebook::MatchRecord& record, std::int64_t now) {
    EraseMatch(id);
    const std::int64_t gone = rulebook::MatchGoneAt(settings_, record);
    if (gone <= now) return;
    MatchSlot& slot = matches_[id];
    slot.record = record;
    slot.goneAt = gone;
    matchesByGone_.emplace(gone, id);
    slot.dueAt = rulebook::NextDeadline(record);
    if (slot.dueAt != 0) matchesByDeadline_.emplace(slot.dueAt, id);
}

void MemoryStore::ApplyChanges(const rulebook::Changes& changes, std::int64_t now) {
    for (const auto& [token, record] : changes.players) PutPlayer(token, record, now);
    for (const auto& [id, record] : changes.matches) PutMatch(id, record, now);
    // A reservation with an empty waiter stands for its removal.
    for (const auto& [awaited, record] : changes.reservations) {
        if (record.waiter.empty()) reservations_.erase(awaited);
        else reservations_[awaited] = record;
    }
    // Applied in the order listed. The lookup creates a set for an unknown code even when an entry
    // is to be removed, and the check for emptiness drops it again, so unused codes do not pile
    // up.
    for (const auto& change : changes.queue) {
        auto& entries = queues_[change.code];
        if (change.add) entries.insert(change.entry);
        else entries.erase(change.entry);
        if (entries.empty()) queues_.erase(change.code);
    }
}

// The counts are container sizes, so no records are scanned while commands wait for the lock.
StoreStats MemoryStore::Stats() {
    std::lock_guard lock(mutex_);
    return {true, static_cast<std::int64_t>(placesByExpiry_.size()), static_cast<std::int64_t>(matchesByDeadline_.size()),
            static_cast<std::int64_t>(players_.size()), static_cast<std::int64_t>(matches_.size())};
}

std::size_t MemoryStore::PlayerRecords() {
    std::lock_guard lock(mutex_);
    return players_.size();
}

std::size_t MemoryStore::MatchRecords() {
    std::lock_guard lock(mutex_);
    return matches_.size();
}

void MemoryStore::Housekeeping() {
    const auto end = std::chrono::steady_clock::now() + HOUSEKEEPING_BUDGET;
    while (HousekeepingSlice() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(HOUSEKEEPING_PAUSE);
}

MemoryStore::HousekeepingHolds MemoryStore::Holds() {
    std::lock_guard lock(mutex_);
    return holds_;
}

// Two clocks are at work: clock_, read once, decides what is due, and the steady clock decides how
// long the slice lasts. Timing starts after the lock is taken, so waiting for it is not counted.
bool MemoryStore::HousekeepingSlice() {
    std::lock_guard lock(mutex_);
    const std::int64_t now = clock_();
    const auto startedAt = std::chrono::steady_clock::now();
    const double cpuAt = ThreadCpuUs();
    const auto stopAt = startedAt + HOUSEKEEPING_SLICE;
    int sinceClockRead = 0;
    bool sliceOver = false;
    // Reads the clock on every 16th check only, to keep the steps cheap. The loops call it last in
    // their conditions, so it is asked only when an entry is due, and a true sliceOver therefore
    // means that work was left.
    auto outOfTime = [&] {
        if (++sinceClockRead < 16) return false;
        sinceClockRead = 0;
        sliceOver = sliceOver || std::chrono::steady_clock::now() >= stopAt;
        return sliceOver;
    };
    // Each step takes the earliest entry of an index and applies the rule book's time-outs to it
    // (which moves or removes the entry), so the loops end when nothing is due.
    rulebook::Command tick;
    tick.kind = rulebook::Command::Kind::TICK_PLAYER;
    while (!placesByExpiry_.empty() && placesByExpiry_.begin()->first <= now && !outOfTime()) {
        tick.token = placesByExpiry_.begin()->second;
        RunLocked(tick, now);
        // Only the index entry goes here; the player's slot stays until playersByGone_ reaches it
        // or the record is replaced.
        if (!placesByExpiry_.empty() && placesByExpiry_.begin()->second == tick.token &&
            placesByExpiry_.begin()->first <= now)
            placesByExpiry_.erase(placesByExpiry_.begin());  // the rule book left it: never loop on it
    }
    tick.kind = rulebook::Command::Kind::TICK_MATCH;
    while (!matchesByDeadline_.empty() && matchesByDeadline_.begin()->first <= now && !outOfTime()) {
        tick.matchId = matchesByDeadline_.begin()->second;
        RunLocked(tick, now);
        // The front has to be fetched again, because running the command may have erased and
        // reinserted index entries.
        auto first = matchesByDeadline_.begin();
        if (first != matchesByDeadline_.end() && first->second == tick.matchId && first->first <= now)
            matchesByDeadline_.erase(first);
    }
    while (!matchesByGone_.empty() && matchesByGone_.begin()->first <= now && !outOfTime())
        EraseMatch(matchesByGone_.begin()->second);
    while (!playersByGone_.empty() && playersByGone_.begin()->first <= now && !outOfTime()) {
        // A copy is needed: ErasePlayer takes a reference and erases this very index entry, which
        // would destroy the string while still in use.
        const std::string token = playersByGone_.begin()->second;
        auto it = players_.find(token);
        // ErasePlayer does not touch queues_, so without this tick the queue could keep an entry
        // for a player who has no record.
        if (it != players_.end() && it->second.record.waitingSince != 0) {
            tick.kind = rulebook::Command::Kind::TICK_PLAYER;
            tick.token = token;
            RunLocked(tick, now);  // takes the place out of its queue first
        }
        ErasePlayer(token);
    }
    // Updated while the lock is still held, as Holds reads these figures under it.
    ++holds_.holds;
    holds_.longestWallUs = std::max(
        holds_.longestWallUs, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - startedAt).count());
    holds_.longestCpuUs = std::max(holds_.longestCpuUs, ThreadCpuUs() - cpuAt);
    return sliceOver;
}

}  // namespace pegora_server
