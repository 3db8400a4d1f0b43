// The rules of pairing, turns, match ends and abandonments, run on the records a store hands in.
#include "server/RuleBook.h"

#include <algorithm>
#include <set>

#include "multiplayer/protocol/PegoraServerPalette.h"

namespace pegora_server::rulebook {

namespace {

std::int64_t Ms(int seconds) { return static_cast<std::int64_t>(seconds) * 1000; }
std::int64_t WindowMs(const MatchSettings& s) { return static_cast<std::int64_t>(s.abandonWindowHours) * 3'600'000; }

// The version a written record gets: one more than read, or a time-based start for a new record
// (so a record dropped and made again does not come back with a version somebody still holds).
std::int64_t NextVersion(std::int64_t read, std::int64_t now) { return read > 0 ? read + 1 : std::max<std::int64_t>(now, 1) * 16; }

// One command's view of the records: each read once through the reader, changed in place, and
// handed back as Changes.
class Transaction {
public:
    Transaction(const MatchSettings& settings, RecordReader& reader, std::int64_t now)
        : s(settings), now(now), reader_(reader) {}

    PlayerRecord& Player(const std::string& token) { return Get(players_, token, [&] { return reader_.ReadPlayer(token); }); }
    void Touch(const std::string& token) { players_.at(token).dirty = true; }

    MatchRecord& Match(std::uint64_t id) { return Get(matches_, id, [&] { return reader_.ReadMatch(id); }); }
    void Touch(std::uint64_t id) { matches_.at(id).dirty = true; }

    ReservationRecord& Reservation(const std::string& awaited) {
        return Get(reservations_, awaited, [&] { return reader_.ReadReservation(awaited); });
    }
    void TouchReservation(const std::string& awaited) { reservations_.at(awaited).dirty = true; }

    void ReadQueue(int code) {
        if (!changes_.queuesRead.count(code)) changes_.queuesRead[code] = reader_.ReadQueueVersion(code);
    }
    bool NextInQueue(int code, const QueueEntry* after, QueueEntry& out) {
        ReadQueue(code);
        return reader_.NextInQueue(code, after, out);
    }
    void ChangeQueue(bool add, int code, QueueEntry entry) {
        ReadQueue(code);
        changes_.queue.push_back({add, code, std::move(entry)});
        changes_.queueVersions[code] = NextVersion(changes_.queuesRead[code], now);
    }

    // What was read and written; nothing at all for a command that changed nothing (a store then
    // has nothing to check either).
    Changes Finish() {
        if (changes_.queue.empty() && !AnyDirty(players_) && !AnyDirty(matches_) && !AnyDirty(reservations_)) return {};
        Collect(players_, changes_.players, changes_.playersRead);
        Collect(matches_, changes_.matches, changes_.matchesRead);
        Collect(reservations_, changes_.reservations, changes_.reservationsRead);
        return std::move(changes_);
    }

    const MatchSettings& s;
    const std::int64_t now;

private:
    // A record as read, its version then, and whether the command changed it.
    template <class R>
    struct Entry {
        R record;
        std::int64_t readVersion = 0;
        bool dirty = false;
    };
    template <class K, class R, class Read>
    static R& Get(std::map<K, Entry<R>>& entries, const K& key, Read read) {
        auto it = entries.find(key);
        if (it == entries.end()) {
            R record = read();
            const std::int64_t version = record.version;
            it = entries.emplace(key, Entry<R>{std::move(record), version, false}).first;
        }
        return it->second.record;
    }
    template <class K, class R>
    static bool AnyDirty(const std::map<K, Entry<R>>& entries) {
        for (const auto& [key, e] : entries)
            if (e.dirty) return true;
        return false;
    }
    template <class K, class R>
    void Collect(std::map<K, Entry<R>>& entries, std::map<K, R>& written, std::map<K, std::int64_t>& read) {
        for (auto& [key, e] : entries) {
            read[key] = e.readVersion;
            if (!e.dirty) continue;
            e.record.version = NextVersion(e.readVersion, now);
            written.emplace(key, std::move(e.record));
        }
    }

    RecordReader& reader_;
    std::map<std::string, Entry<PlayerRecord>> players_;
    std::map<std::uint64_t, Entry<MatchRecord>> matches_;
    std::map<std::string, Entry<ReservationRecord>> reservations_;
    Changes changes_;
};

// The rules themselves, on one transaction.
class Rules {
public:
    explicit Rules(Transaction& tx) : tx_(tx), s_(tx.s), now_(tx.now) {}

    StoreReply Check(const Command& c);
    StoreReply Join(const Command& c);
    StoreReply Cancel(const Command& c);
    StoreReply Draft(const Command& c);
    StoreReply Exit(const Command& c);
    StoreReply TickMatch(const Command& c);
    StoreReply TickPlayer(const Command& c);

private:
    bool Expired(const PlayerRecord& p) const { return p.lastSeen + Ms(s_.waitExpireSeconds) <= now_; }
    void PruneAbandons(PlayerRecord& p) const {
        const std::int64_t window = WindowMs(s_);
        auto& a = p.abandons;
        a.erase(std::remove_if(a.begin(), a.end(), [&](std::int64_t at) { return at + window <= now_; }), a.end());
    }
    void Finish(std::uint64_t id, MatchRecord& m, int winner, bool left, std::int64_t at, int leaver);
    void EndTurn(std::uint64_t id, MatchRecord& m, const std::string& guess, std::int64_t at, int finisher);
    void Advance(std::uint64_t id, MatchRecord& m);
    // The player's match when it still counts (time-outs applied, this request noted), else null.
    MatchRecord* MatchOf(const std::string& token, PlayerRecord& p);
    StoreReply Report(const PlayerRecord& p, const MatchRecord* m) const;
    void Dequeue(const std::string& token, PlayerRecord& p);
    void Enqueue(const std::string& token, PlayerRecord& p, int code, std::int64_t since);
    // Finds and takes out the partner of `token` for the queue of `code`; "" when none.
    std::string TakePartner(const std::string& token, PlayerRecord& p, int code);
    void MakeMatch(const std::string& waiter, const std::string& joiner, const Command& c);
    // True when `w` holds a live place in the queue of `code`.
    bool WaitsIn(const PlayerRecord& w, int code) const { return w.waitingSince != 0 && w.waitCode == code && !Expired(w); }

    Transaction& tx_;
    const MatchSettings& s_;
    const std::int64_t now_;
};

void Rules::Finish(std::uint64_t id, MatchRecord& m, int winner, bool left, std::int64_t at, int leaver) {
    m.finished = true;
    m.winner = winner;
    m.left = left;
    m.finishedAt = at;
    m.keepUntil = at + Ms(s_.finishedKeepSeconds);
    m.draft.clear();
    tx_.Touch(id);
    // Both remember each other for a rematch while the finished match is still reported; the
    // leaver's abandonment is counted at the time he left.
    for (int i = 0; i < 2; ++i) {
        PlayerRecord& p = tx_.Player(m.tokens[i]);
        if (p.matchId == id) {
            p.lastOpponent = m.tokens[1 - i];
            p.lastOpponentUntil = m.keepUntil;
            p.linkUntil = m.keepUntil;
        }
        if (leaver == i + 1) {
            PruneAbandons(p);
            p.abandons.push_back(at);
        }
        tx_.Touch(m.tokens[i]);
    }
}

void Rules::EndTurn(std::uint64_t id, MatchRecord& m, const std::string& guess, std::int64_t at, int finisher) {
    m.turns += guess;
    m.draft.clear();
    m.lastFinisher = finisher;
    tx_.Touch(id);
    if (guess == m.code) {
        Finish(id, m, m.turnPlayer, false, at, 0);
    } else if (m.TurnCount() >= s_.maxTurns) {
        Finish(id, m, 0, false, at, 0);
    } else {
        m.turnPlayer = 3 - m.turnPlayer;
        m.deadline = at + Ms(s_.turnSeconds);
    }
}

void Rules::Advance(std::uint64_t id, MatchRecord& m) {
    // Each pass ends one turn at its own deadline; a player silent through two of his time-outs in
    // a row has left, so even a long-unread match ends after a few passes.
    while (!m.finished && now_ >= m.deadline) {
        const int i = m.turnPlayer - 1;
        const std::int64_t at = m.deadline;
        if (m.timedOutLast[i] && m.lastSeen[i] <= m.lastTimeoutAt[i]) {
            Finish(id, m, 2 - i, true, at, i + 1);
            break;
        }
        m.timedOutLast[i] = true;
        m.lastTimeoutAt[i] = at;
        const std::string guess = m.draft.empty() ? std::string(m.code.size(), '0') : m.draft;
        EndTurn(id, m, guess, at, 0);
    }
}

MatchRecord* Rules::MatchOf(const std::string& token, PlayerRecord& p) {
    if (p.matchId == 0) return nullptr;
    const std::uint64_t id = p.matchId;
    MatchRecord& m = tx_.Match(id);
    const bool ours = !m.code.empty() && p.number >= 1 && p.number <= 2 && m.tokens[p.number - 1] == token;
    if (ours) Advance(id, m);
    if (!ours || (m.finished && m.keepUntil <= now_)) {  // gone: the link is dropped
        p.matchId = 0;
        p.number = 0;
        p.linkUntil = 0;
        tx_.Touch(token);
        return nullptr;
    }
    // The last request only matters against the player's last time-out (the silent-leave rule), so
    // it is noted only when it moves past it: a check of an unchanged match writes nothing.
    const int n = p.number - 1;
    if (!m.finished && m.lastSeen[n] <= m.lastTimeoutAt[n]) {
        m.lastSeen[n] = now_;
        tx_.Touch(id);
    }
    return &m;
}

StoreReply Rules::Report(const PlayerRecord& p, const MatchRecord* m) const {
    StoreReply reply;
    reply.hasReport = true;
    auto& r = reply.report;
    if (m == nullptr) {
        r.matchInfoType = p.waitingSince != 0 && !Expired(p) ? MATCH_INFO_WAITING : MATCH_INFO_NO_MATCH;
        return reply;
    }
    const std::size_t len = m->code.size();
    r.matchInfoType = m->finished ? MATCH_INFO_FINISHED : MATCH_INFO_RUNNING;
    r.matchTotalTime = static_cast<int>(((m->finished ? m->finishedAt : now_) - m->startedAt) / 1000);
    r.turnTimeLeft = m->finished ? 0 : SecondsLeft(m->deadline, now_);
    const int turns = m->TurnCount();
    r.currentTurnNumber = m->finished && !m->left ? turns : turns + 1;
    r.secretCode = m->code;
    r.previousTurns.reserve(static_cast<std::size_t>(turns));
    for (int t = 0; t < turns; ++t) r.previousTurns.push_back(m->turns.substr(static_cast<std::size_t>(t) * len, len));
    r.availablePinsShift = m->shift;
    r.finishedVictoryPlayerNum = m->finished ? m->winner : 0;
    r.localPlayerNumber = p.number;
    r.currentTurnPlayerNumber = m->turnPlayer;
    r.currentTurnDraft = m->draft;
    return reply;
}

void Rules::Dequeue(const std::string& token, PlayerRecord& p) {
    if (p.waitingSince == 0) return;
    if (p.reservedUntil != 0) {
        ReservationRecord& r = tx_.Reservation(p.lastOpponent);
        if (r.waiter == token) {
            r.waiter.clear();
            r.until = 0;
            tx_.TouchReservation(p.lastOpponent);
        }
    } else {
        tx_.ChangeQueue(false, p.waitCode, {p.waitingSince, token});
    }
    p.waitingSince = 0;
    p.reservedUntil = 0;
    tx_.Touch(token);
}

void Rules::Enqueue(const std::string& token, PlayerRecord& p, int code, std::int64_t since) {
    p.waitingSince = since;
    p.waitCode = code;
    if (p.reservedUntil > now_) {
        // A rematch join waits under its opponent's token, out of the queue, so it never stands in
        // the way of the queue's other players.
        ReservationRecord& r = tx_.Reservation(p.lastOpponent);
        r.waiter = token;
        r.until = p.reservedUntil;
        tx_.TouchReservation(p.lastOpponent);
    } else {
        p.reservedUntil = 0;
        tx_.ChangeQueue(true, code, {since, token});
    }
    tx_.Touch(token);
}

std::string Rules::TakePartner(const std::string& token, PlayerRecord& p, int code) {
    // A rematch join waiting for this player comes before anyone else.
    ReservationRecord& r = tx_.Reservation(token);
    if (!r.waiter.empty() && r.until > now_ && r.waiter != token) {
        const std::string waiter = r.waiter;
        PlayerRecord& w = tx_.Player(waiter);
        if (WaitsIn(w, code) && w.reservedUntil > now_ && w.lastOpponent == token) {
            Dequeue(waiter, w);
            return waiter;
        }
    }
    if (p.reservedUntil > now_) {
        // A rematch join takes its last opponent alone, when he waits for it or for anyone.
        if (p.lastOpponent == token) return {};
        PlayerRecord& w = tx_.Player(p.lastOpponent);
        if (WaitsIn(w, code) && (w.reservedUntil <= now_ || w.lastOpponent == token)) {
            const std::string partner = p.lastOpponent;
            Dequeue(partner, w);
            return partner;
        }
        return {};
    }
    // The oldest live place of the queue; places left behind (expired, moved) are dropped on the way.
    QueueEntry entry;
    const QueueEntry* after = nullptr;
    QueueEntry last;
    while (tx_.NextInQueue(code, after, entry)) {
        last = entry;
        after = &last;
        if (entry.token == token) continue;
        PlayerRecord& w = tx_.Player(entry.token);
        if (w.waitingSince != entry.since || w.waitCode != code || w.reservedUntil != 0) {
            tx_.ChangeQueue(false, code, entry);
            continue;
        }
        if (Expired(w)) {
            Dequeue(entry.token, w);
            continue;
        }
        Dequeue(entry.token, w);
        return entry.token;
    }
    return {};
}

void Rules::MakeMatch(const std::string& waiter, const std::string& joiner, const Command& c) {
    const std::uint64_t id = c.newMatchId;
    MatchRecord& m = tx_.Match(id);
    const std::int64_t version = m.version;
    m = MatchRecord{};
    m.version = version;
    m.tokens[0] = waiter;
    m.tokens[1] = joiner;
    m.code = c.seed.secretCode;
    m.shift = c.seed.shift;
    m.startedAt = now_;
    m.turnPlayer = c.seed.firstPlayer;
    m.deadline = now_ + Ms(s_.turnSeconds);
    m.lastSeen[0] = m.lastSeen[1] = now_;
    tx_.Touch(id);
    // Every turn lasts at most one turn time, so the match ends by then; a silent leave found
    // only later still counts for the abandonment window.
    const std::int64_t linkUntil = now_ + static_cast<std::int64_t>(s_.maxTurns + 1) * Ms(s_.turnSeconds) +
                                   std::max(Ms(s_.finishedKeepSeconds), WindowMs(s_));
    for (int i = 0; i < 2; ++i) {
        PlayerRecord& p = tx_.Player(m.tokens[i]);
        Dequeue(m.tokens[i], p);
        p.matchId = id;
        p.number = i + 1;
        p.linkUntil = linkUntil;
        tx_.Touch(m.tokens[i]);
    }
}

StoreReply Rules::Check(const Command& c) {
    PlayerRecord& p = tx_.Player(c.token);
    if (p.version == 0) return Report(p, nullptr);
    const std::int64_t previousSeen = p.lastSeen;
    MatchRecord* m = MatchOf(c.token, p);
    if (m == nullptr && p.waitingSince != 0) {
        if (previousSeen + Ms(s_.waitExpireSeconds) <= now_) {
            Dequeue(c.token, p);  // stopped checking for too long: no longer waiting
        } else {
            // A waiting player's checks keep his place: noted at most once a second, and at least
            // four times per wait expiry, so a player who checks is never taken for one who stopped.
            if (now_ - p.lastSeen >= std::min<std::int64_t>(1000, Ms(s_.waitExpireSeconds) / 4)) {
                p.lastSeen = now_;
                tx_.Touch(c.token);
            }
            if (p.reservedUntil != 0 && p.reservedUntil <= now_) {
                // The rematch wait ran out: the place becomes an ordinary one, paired now if it can be.
                const std::int64_t since = p.waitingSince;
                const int code = p.waitCode;
                Dequeue(c.token, p);
                const std::string partner = TakePartner(c.token, p, code);
                if (!partner.empty()) {
                    MakeMatch(partner, c.token, c);
                    m = MatchOf(c.token, p);
                } else {
                    Enqueue(c.token, p, code, since);
                }
            }
        }
    }
    if (m != nullptr && !m->finished && !m->seen[p.number - 1]) {
        m->seen[p.number - 1] = true;
        tx_.Touch(p.matchId);
    }
    return Report(p, m);
}

StoreReply Rules::Join(const Command& c) {
    if (!IsValidPrivateCode(c.privateCode)) return StoreReply::Refused(reasons::INVALID_PRIVATE_CODE);
    PlayerRecord& p = tx_.Player(c.token);
    p.lastSeen = now_;
    tx_.Touch(c.token);
    MatchRecord* m = MatchOf(c.token, p);
    if (m != nullptr && !m->finished) return StoreReply::Refused(reasons::ALREADY_IN_MATCH);
    PruneAbandons(p);
    if (s_.abandonLimit > 0 && static_cast<int>(p.abandons.size()) >= s_.abandonLimit)
        return StoreReply::Refused(reasons::ABANDONED_MATCHES);
    if (m != nullptr) {  // a finished match is no longer reported once its player joins again
        p.matchId = 0;
        p.number = 0;
        p.linkUntil = 0;
    }
    Dequeue(c.token, p);  // a join while waiting replaces the earlier one
    const bool rematch = c.isRematch && !p.lastOpponent.empty() && p.lastOpponentUntil > now_;
    p.reservedUntil = rematch ? now_ + Ms(s_.waitExpireSeconds) : 0;
    const std::string partner = TakePartner(c.token, p, c.privateCode);
    if (!partner.empty()) {
        p.reservedUntil = 0;
        MakeMatch(partner, c.token, c);
    } else {
        Enqueue(c.token, p, c.privateCode, now_);
    }
    return StoreReply::Ok();
}

StoreReply Rules::Cancel(const Command& c) {
    PlayerRecord& p = tx_.Player(c.token);
    if (p.version == 0) return StoreReply::Refused(reasons::NO_MATCH);
    if (p.waitingSince != 0) {
        const bool live = !Expired(p);
        Dequeue(c.token, p);
        if (live) return StoreReply::Ok();
    }
    MatchRecord* m = MatchOf(c.token, p);
    if (m != nullptr && !m->finished && !m->seen[p.number - 1]) {
        // Paired a moment before the cancel arrived, and never told so: the cancel ends the match
        // as left, without counting it against the player.
        Finish(p.matchId, *m, 3 - p.number, true, now_, 0);
        return StoreReply::Ok();
    }
    return StoreReply::Refused(reasons::NO_MATCH);
}

StoreReply Rules::Draft(const Command& c) {
    PlayerRecord& p = tx_.Player(c.token);
    if (p.version == 0) return StoreReply::Refused(reasons::NO_MATCH);
    MatchRecord* m = MatchOf(c.token, p);
    if (m != nullptr && c.hasFinishedTurn && m->lastFinisher == p.number && m->TurnCount() > 0 &&
        m->turns.compare(m->turns.size() - m->code.size(), m->code.size(), c.draft) == 0 &&
        (m->finished ? !m->left : m->turnPlayer != p.number)) {
        // The repeat of the finishing draft that ended the last turn (a retry after a lost reply):
        // answered as the first was, and nothing changes.
        return StoreReply::Ok();
    }
    if (m == nullptr || m->finished) return StoreReply::Refused(reasons::NO_MATCH);
    if (m->turnPlayer != p.number) return StoreReply::Refused(reasons::NOT_YOUR_TURN);
    if (!PegoraServerPalette::IsRoundString(c.draft, m->code.size(), m->shift)) return StoreReply::Refused(reasons::INVALID_DRAFT);
    if (c.hasFinishedTurn) {
        m->timedOutLast[p.number - 1] = false;
        EndTurn(p.matchId, *m, c.draft, now_, p.number);
    } else if (m->draft != c.draft) {
        m->draft = c.draft;
        tx_.Touch(p.matchId);
    }
    return StoreReply::Ok();
}

StoreReply Rules::Exit(const Command& c) {
    PlayerRecord& p = tx_.Player(c.token);
    if (p.version == 0) return StoreReply::Refused(reasons::NO_MATCH);
    MatchRecord* m = MatchOf(c.token, p);
    if (m == nullptr || m->finished) return StoreReply::Refused(reasons::NO_MATCH);
    Finish(p.matchId, *m, 3 - p.number, true, now_, p.number);
    return StoreReply::Ok();
}

StoreReply Rules::TickMatch(const Command& c) {
    MatchRecord& m = tx_.Match(c.matchId);
    if (!m.code.empty()) Advance(c.matchId, m);
    return StoreReply::Ok();
}

StoreReply Rules::TickPlayer(const Command& c) {
    PlayerRecord& p = tx_.Player(c.token);
    if (p.waitingSince != 0 && Expired(p)) Dequeue(c.token, p);
    else if (p.waitingSince == 0) tx_.Touch(c.token);  // written again, so a store drops what indexes it
    return StoreReply::Ok();
}

}  // namespace

bool IsValidToken(std::string_view token) {
    if (token.empty() || token.size() > MAX_TOKEN_LENGTH) return false;
    for (const char c : token) {
        if (c <= ' ' || c > '~') return false;  // printable ASCII without the space
    }
    return true;
}

MatchSeed DrawSeed(std::mt19937_64& random) {
    MatchSeed seed;
    seed.shift = std::uniform_int_distribution<int>(0, PegoraServerPalette::MAX_SHIFT)(random);
    const int length = std::uniform_int_distribution<int>(PegoraServerPalette::MIN_CODE_LENGTH,
                                                          PegoraServerPalette::MAX_CODE_LENGTH)(random);
    std::uniform_int_distribution<int> colour(1, PegoraServerPalette::SIZE);
    for (int i = 0; i < length; ++i) seed.secretCode += PegoraServerPalette::Colour(seed.shift, colour(random));
    seed.firstPlayer = std::uniform_int_distribution<int>(1, 2)(random);
    return seed;
}

Command CommandOf(const StoreOp& op) {
    Command c;
    c.token = op.token;
    c.privateCode = op.privateCode;
    c.isRematch = op.isRematch;
    c.draft = op.draft;
    c.hasFinishedTurn = op.hasFinishedTurn;
    c.seed = op.seed;
    switch (op.kind) {
        case StoreOp::Kind::CHECK: c.kind = Command::Kind::CHECK; break;
        case StoreOp::Kind::JOIN: c.kind = Command::Kind::JOIN; break;
        case StoreOp::Kind::CANCEL: c.kind = Command::Kind::CANCEL; break;
        case StoreOp::Kind::DRAFT: c.kind = Command::Kind::DRAFT; break;
        case StoreOp::Kind::EXIT: c.kind = Command::Kind::EXIT; break;
    }
    return c;
}

Result Apply(const MatchSettings& settings, RecordReader& reader, const Command& command, std::int64_t now) {
    Transaction tx(settings, reader, now);
    Rules rules(tx);
    Result result;
    switch (command.kind) {
        case Command::Kind::CHECK: result.reply = rules.Check(command); break;
        case Command::Kind::JOIN: result.reply = rules.Join(command); break;
        case Command::Kind::CANCEL: result.reply = rules.Cancel(command); break;
        case Command::Kind::DRAFT: result.reply = rules.Draft(command); break;
        case Command::Kind::EXIT: result.reply = rules.Exit(command); break;
        case Command::Kind::TICK_MATCH: result.reply = rules.TickMatch(command); break;
        case Command::Kind::TICK_PLAYER: result.reply = rules.TickPlayer(command); break;
    }
    result.changes = tx.Finish();
    return result;
}

bool IsWaiting(const MatchSettings& settings, const PlayerRecord& p, std::int64_t now) {
    return p.waitingSince != 0 && p.lastSeen + Ms(settings.waitExpireSeconds) > now;
}

std::int64_t PlayerGoneAt(const MatchSettings& settings, const PlayerRecord& p) {
    std::int64_t at = 0;
    if (p.waitingSince != 0) at = std::max(at, p.lastSeen + Ms(settings.waitExpireSeconds));
    if (p.matchId != 0) at = std::max(at, p.linkUntil);
    at = std::max(at, p.lastOpponentUntil);
    for (const std::int64_t a : p.abandons) at = std::max(at, a + WindowMs(settings));
    return at;
}

std::int64_t MatchGoneAt(const MatchSettings& settings, const MatchRecord& m) {
    if (m.finished) return m.keepUntil;
    return m.startedAt + static_cast<std::int64_t>(settings.maxTurns + 1) * Ms(settings.turnSeconds) +
           std::max(Ms(settings.finishedKeepSeconds), WindowMs(settings));
}

}  // namespace pegora_server::rulebook
