// Redis store: connection pool, pipelined reads, the rule book run here, compare-and-set writes.
#include "server/RedisStore.h"

#include <hiredis.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "server/Log.h"
#include "server/RuleBook.h"
#include "server/RedisRecords.h"

namespace pegora_server {

namespace {

namespace keys = redis_records;

// Acquire takes the smaller of this and the store's own timeout, so with a timeout of 200 ms a
// connect waits 200 ms, not 500.
constexpr int kConnectTimeoutMs = 500;
// After a failed connect Acquire returns null for this long without trying, so requests during an
// outage fail at once instead of each waiting for a connect of its own.
constexpr std::int64_t kReconnectPauseMs = 200;
// Bounds the idle connections kept, not the open ones: Acquire opens another whenever the pool is
// empty, and Release closes what does not fit.
constexpr std::size_t kMaxPooled = 64;
// A command that meets this many conflicts in a row gives up (STORE_UNAVAILABLE). Each round of
// conflicting commands lets at least one through, so only the deadline matters in practice.
constexpr int kMaxAttempts = 1000;
// Queue entries fetched by the first read of a queue; later reads double it.
constexpr int kQueuePage = 8;
// A record lives this long past the time it stops mattering, so Redis's own expiry never takes one
// a command is still deciding on (the rule book judges gone records by their fields anyway). With
// an injected clock Redis expires keys on another clock than the commands', hence the long one.
constexpr std::int64_t kExpirySlackMs = 1'000;
constexpr std::int64_t kInjectedClockSlackMs = 600'000;
// Expired queue places taken out per housekeeping call.
constexpr int kExpiredPerCall = 500;

// Compare-and-set over versioned records, knowing nothing of what they hold. KEYS: the keys to
// check, then one key per operation. ARGV: the number of checks, a deadline in ms on Redis's
// clock (0: none), the expected versions (a record's text starts with a letter and its version;
// 0 stands for no such key), then the operations: SET value px | DEL | ZADD score member px (px 0:
// no expiry) | ZREM member. Answers 1 when applied, 0 when a checked key has changed, -1 when
// the deadline has passed.
const char* const kCompareAndSet = R"LUA(
local n = tonumber(ARGV[1])
local deadline = tonumber(ARGV[2])
if deadline > 0 then
  local t = redis.call('TIME')
  if tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000) > deadline then return -1 end
end
for i = 1, n do
  local v = redis.pcall('GET', KEYS[i])
  local version = '0'
  if type(v) == 'string' then version = string.match(v, '^%a (%d+)') or '0' end
  if version ~= ARGV[2 + i] then return 0 end
end
local a, k = 3 + n, n + 1
while a <= #ARGV do
  local op = ARGV[a]
  if op == 'SET' then
    redis.call('SET', KEYS[k], ARGV[a + 1], 'PX', ARGV[a + 2])
    a = a + 3
  elseif op == 'DEL' then
    redis.call('DEL', KEYS[k])
    a = a + 1
  elseif op == 'ZADD' then
    redis.call('ZADD', KEYS[k], ARGV[a + 1], ARGV[a + 2])
    if ARGV[a + 3] ~= '0' then redis.call('PEXPIRE', KEYS[k], ARGV[a + 3]) end
    a = a + 4
  elseif op == 'ZREM' then
    redis.call('ZREM', KEYS[k], ARGV[a + 1])
    a = a + 2
  else
    return redis.error_reply('unknown operation ' .. tostring(op))
  end
  k = k + 1
end
return 1
)LUA";

// Local monotonic time for deadlines and pauses. It has no relation to Redis's clock, so RunAll
// converts the time left before it hands a deadline to the script.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Copies by length, so the bytes survive as sent. Error replies give their message, which RunAll
// relies on to recognise NOSCRIPT; a nil reply gives an empty text.
std::string Text(const redisReply* r) {
    if (r == nullptr) return {};
    if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS || r->type == REDIS_REPLY_ERROR)
        return std::string(r->str, r->len);
    if (r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
    return {};
}

// TIME answers with decimal strings while ZCARD and ZCOUNT answer with integers, hence both forms;
// everything else counts as 0.
long long Number(const redisReply* r) {
    if (r == nullptr) return 0;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    if (r->type == REDIS_REPLY_STRING) return std::atoll(r->str);
    return 0;
}

// Redis's TIME in ms; 0 for a reply that is not one.
std::int64_t TimeMs(const redisReply* r) {
    // TIME is a pair of seconds and microseconds: "1700000000" and "123456" give 1700000000123.
    if (r == nullptr || r->type != REDIS_REPLY_ARRAY || r->elements != 2) return 0;
    return static_cast<std::int64_t>(Number(r->element[0])) * 1000 + Number(r->element[1]) / 1000;
}

// True when the server has closed this idle connection (e.g. Redis restarted): a peek sees EOF.
bool ClosedByPeer(redisContext* c) {
    // A pooled connection has no reply outstanding, so a quiet open one answers EAGAIN. The peek
    // neither blocks nor takes bytes out of the stream.
    char byte;
    const ssize_t n = ::recv(c->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

std::uint64_t NewMatchId() {
    // One generator per thread, seeded on first use, so drawing an id needs no lock.
    thread_local std::mt19937_64 random{std::random_device{}()};
    return (random() >> 1) | 1;  // positive as a signed 64-bit number, never 0
}

std::string Decimal(std::int64_t n) { return std::to_string(n); }

// The compare-and-set command for a command's changes, read at `now` (Redis ms).
std::vector<std::string> CasCommand(const std::string& sha, const MatchSettings& s, const rulebook::Changes& ch,
                                    std::int64_t now, std::int64_t deadline, std::int64_t slack) {
    // Both lists are filled in step with the script's layout: first every checked key with its
    // expected version, then one key per operation with that operation's arguments. No operation
    // may be added before the checks are counted.
    std::vector<std::string> keyList;
    std::vector<std::string> args;
    auto check = [&](std::string key, std::int64_t version) {
        keyList.push_back(std::move(key));
        args.push_back(Decimal(version));
    };
    for (const auto& [t, v] : ch.playersRead) check(keys::PlayerKey(t), v);
    for (const auto& [id, v] : ch.matchesRead) check(keys::MatchKey(id), v);
    for (const auto& [t, v] : ch.reservationsRead) check(keys::ReservationKey(t), v);
    for (const auto& [code, v] : ch.queuesRead) check(keys::QueueVersionKey(code), v);
    const std::size_t checks = keyList.size();
    // A record already gone at `now` is deleted, as SET refuses an expiry of 0 or less. Otherwise
    // the time to live is the remaining time plus the slack: 5000 ms left and a slack of 1000 give
    // PX 6000.
    auto put = [&](std::string key, const std::string& text, std::int64_t goneAt) {
        keyList.push_back(std::move(key));
        if (goneAt <= now) {
            args.push_back("DEL");
            return;
        }
        args.push_back("SET");
        args.push_back(text);
        args.push_back(Decimal(goneAt - now + slack));
    };
    // A px of 0 leaves the key's expiry as it is; the waiting and running sets use that, while a
    // queue renews its expiry with every addition.
    auto zadd = [&](std::string key, std::int64_t score, const std::string& member, std::int64_t px) {
        keyList.push_back(std::move(key));
        args.insert(args.end(), {"ZADD", Decimal(score), member, Decimal(px)});
    };
    auto zrem = [&](std::string key, const std::string& member) {
        keyList.push_back(std::move(key));
        args.insert(args.end(), {"ZREM", member});
    };
    // Twice the wait expiry plus a minute: 30 seconds give 120000 ms. The queue and its version
    // key share it.
    const std::int64_t queueTtl = 2 * static_cast<std::int64_t>(s.waitExpireSeconds) * 1000 + 60'000;
    // Writing a player also puts him into the waiting set or takes him out, in the same atomic
    // step, so the count follows the record. His score is his last check, which Stats and
    // Housekeeping compare with the wait expiry.
    for (const auto& [t, p] : ch.players) {
        put(keys::PlayerKey(t), keys::EncodePlayer(p), rulebook::PlayerGoneAt(s, p));
        if (rulebook::IsWaiting(s, p, now)) zadd(keys::WaitingKey(), p.lastSeen, t, 0);
        else zrem(keys::WaitingKey(), t);
    }
    // The score of a running match is the time of this write, so a low score marks a match nobody
    // has touched lately; Housekeeping finds its work that way.
    for (const auto& [id, m] : ch.matches) {
        put(keys::MatchKey(id), keys::EncodeMatch(m), rulebook::MatchGoneAt(s, m));
        if (m.finished) zrem(keys::RunningKey(), Decimal(static_cast<std::int64_t>(id)));
        else zadd(keys::RunningKey(), now, Decimal(static_cast<std::int64_t>(id)), 0);
    }
    for (const auto& [t, r] : ch.reservations)
        put(keys::ReservationKey(t), keys::EncodeReservation(r), r.waiter.empty() ? 0 : r.until);
    // The score is the join time and the member the token, so Redis itself orders equal times by
    // token, the order NextInQueue depends on.
    for (const auto& change : ch.queue) {
        if (change.add) zadd(keys::QueueKey(change.code), change.entry.since, change.entry.token, queueTtl);
        else zrem(keys::QueueKey(change.code), change.entry.token);
    }
    for (const auto& [code, v] : ch.queueVersions) put(keys::QueueVersionKey(code), keys::EncodeQueueVersion(v), now + queueTtl);

    // Example: a waiting player t read at version 4 and rewritten gives 3 keys (p:t to check, p:t
    // to set, waiting), then 1, the deadline, 4, SET with text and expiry, and ZADD with score, t
    // and 0. The script then starts its operations at argument 4 and key 2.
    std::vector<std::string> command = {"EVALSHA", sha, Decimal(static_cast<std::int64_t>(keyList.size()))};
    command.insert(command.end(), keyList.begin(), keyList.end());
    command.push_back(Decimal(static_cast<std::int64_t>(checks)));
    command.push_back(Decimal(deadline));
    for (std::size_t i = 0; i < checks; ++i) command.push_back(args[i]);
    command.insert(command.end(), args.begin() + static_cast<std::ptrdiff_t>(checks), args.end());
    return command;
}

}  // namespace

// The records one command has fetched so far; reading one not fetched yet asks for it.
class RedisStore::Fetched final : public rulebook::RecordReader {
public:
    // Thrown by a read of something not fetched yet, after noting it in wantKeys or wantQueues.
    // RunAll catches it, fetches what is noted in the next round and runs Apply again from the
    // start with the larger set.
    struct Miss {};
    // The front part of a queue in Redis's order. `complete` means that the last page came back
    // short, so there is nothing behind these entries.
    struct Queue {
        std::vector<rulebook::QueueEntry> entries;
        bool complete = false;
    };

    Fetched(std::string token, std::uint64_t newMatchId) : token_(std::move(token)) {
        values[keys::MatchKey(newMatchId)] = std::nullopt;  // a new id is taken as free; the write checks it
    }

    // A missing key gives a default record. The version of an unreadable text is kept because the
    // write must name the version the script finds there, or it would conflict on every attempt.
    rulebook::PlayerRecord ReadPlayer(const std::string& token) override {
        const auto& v = Value(keys::PlayerKey(token));
        rulebook::PlayerRecord record;
        if (v) {
            if (auto decoded = keys::DecodePlayer(*v)) record = std::move(*decoded);
            else record.version = keys::VersionOf(*v);  // unreadable: an empty record, replaced when written
        }
        // Noted for RunAll, which corrects this node's match cache from it.
        if (token == token_) matchOfToken = record.matchId;
        return record;
    }
    rulebook::MatchRecord ReadMatch(std::uint64_t id) override {
        const auto& v = Value(keys::MatchKey(id));
        rulebook::MatchRecord record;
        if (v) {
            if (auto decoded = keys::DecodeMatch(*v)) record = std::move(*decoded);
            else record.version = keys::VersionOf(*v);
        }
        return record;
    }
    rulebook::ReservationRecord ReadReservation(const std::string& awaited) override {
        const auto& v = Value(keys::ReservationKey(awaited));
        rulebook::ReservationRecord record;
        if (v) {
            if (auto decoded = keys::DecodeReservation(*v)) record = std::move(*decoded);
            else record.version = keys::VersionOf(*v);
        }
        return record;
    }
    // 0 for a missing key, the same value the script assumes for one, so the first write to a
    // queue passes its check.
    std::int64_t ReadQueueVersion(int code) override {
        const auto& v = Value(keys::QueueVersionKey(code));
        return v ? keys::VersionOf(*v) : 0;
    }
    // Gives the first fetched entry greater than `after`, or the front one when `after` is null.
    // With 8 entries fetched and `after` the eighth, it asks for the next page unless the queue is
    // complete. This needs the entries sorted as QueueEntry compares them.
    bool NextInQueue(int code, const rulebook::QueueEntry* after, rulebook::QueueEntry& out) override {
        auto it = queues.find(code);
        if (it != queues.end()) {
            for (const auto& e : it->second.entries) {
                if (after == nullptr || *after < e) {
                    out = e;
                    return true;
                }
            }
            if (it->second.complete) return false;
        }
        wantQueues.push_back(code);
        throw Miss{};
    }

    std::unordered_map<std::string, std::optional<std::string>> values;  // nullopt: no such key
    std::unordered_map<int, Queue> queues;
    // What the next round fetches. RunAll matches replies to these lists by position, so they must
    // not change between sending and reading.
    std::vector<std::string> wantKeys;
    std::vector<int> wantQueues;
    std::uint64_t matchOfToken = 0;  // the match id in the command's own player record

private:
    // No map entry means not fetched yet and throws; an entry holding nullopt means Redis was
    // asked and had no such key. Confusing the two would either loop or treat an existing record
    // as missing.
    const std::optional<std::string>& Value(const std::string& key) {
        auto it = values.find(key);
        if (it == values.end()) {
            wantKeys.push_back(key);
            throw Miss{};
        }
        return it->second;
    }
    const std::string token_;
};

// One command on its way through RunAll. In a round it either has reads to fetch or a write to
// send, not both. `op` is borrowed: the caller keeps the StoreOp alive and in place until RunAll
// returns.
struct RedisStore::Pending {
    StoreOp* op = nullptr;
    rulebook::Command command;
    std::unique_ptr<Fetched> fetched;
    rulebook::Result result;
    std::vector<std::string> cas;  // the write to send, when the command has one
    bool done = false;
    int attempts = 0;
};

// Without a clock, commands take their time from Redis's TIME. An injected clock replaces it,
// switches off the script's deadline check and lengthens the expiry slack.
RedisStore::RedisStore(RedisAddress address, MatchSettings settings, int timeoutMs, Clock clock)
    : address_(std::move(address)), settings_(settings), timeoutMs_(timeoutMs), clock_(std::move(clock)) {
    // Load the script and note whether Redis answers now; otherwise on first use.
    if (redisContext* c = Acquire()) Release(c, !LoadScript(c));
}

// Frees pooled connections only, so commands that still hold one must have finished before the
// store is destroyed.
RedisStore::~RedisStore() {
    for (redisContext* c : pool_) redisFree(c);
}

void RedisStore::NoteFailure(const std::string& what) {
    up_ = false;
    // At most one line a second however many requests fail.
    const std::int64_t now = SteadyMs();
    // Threads that fail together read the same `last`; the exchange succeeds for one of them, and
    // that one logs. With the last line at 5000, two failures at 6200 write one line.
    std::int64_t last = lastFailureLog_.load();
    if (now - last >= 1000 && lastFailureLog_.compare_exchange_strong(last, now))
        PEGORA_LOG(ERROR, "redis " + address_.host + ":" + std::to_string(address_.port) + ": " + what);
}

// The caller owns the returned connection and must give it back through Release; null means Redis
// cannot be reached now. The most recently released connection is tried first, and those the
// server has closed are dropped on the way.
redisContext* RedisStore::Acquire() {
    {
        std::lock_guard lock(poolMutex_);
        while (!pool_.empty()) {
            redisContext* c = pool_.back();
            pool_.pop_back();
            if (!ClosedByPeer(c)) return c;
            redisFree(c);
        }
    }
    // Checked after the pool, so connections that still work are handed out during the pause too.
    // The pool's lock is already released here, so a slow connect does not hold up other threads.
    if (SteadyMs() < retryAfter_.load()) return nullptr;
    const int connectMs = std::min(kConnectTimeoutMs, timeoutMs_);
    // Whole seconds and the rest in microseconds: 500 ms become 0 and 500000.
    timeval connectTimeout{connectMs / 1000, (connectMs % 1000) * 1000};
    redisContext* c = redisConnectWithTimeout(address_.host.c_str(), address_.port, connectTimeout);
    if (c == nullptr || c->err) {
        NoteFailure(std::string("cannot connect: ") + (c ? c->errstr : "out of memory"));
        if (c) redisFree(c);
        retryAfter_ = SteadyMs() + kReconnectPauseMs;
        return nullptr;
    }
    timeval commandTimeout{timeoutMs_ / 1000, (timeoutMs_ % 1000) * 1000};
    redisSetTimeout(c, commandTimeout);
    // A new connection starts on database 0. Pooled ones have made their selection already, so
    // this is needed once per connection.
    if (address_.db != 0) {
        auto* r = static_cast<redisReply*>(redisCommand(c, "SELECT %d", address_.db));
        const bool ok = r != nullptr && r->type != REDIS_REPLY_ERROR;
        if (!ok) NoteFailure("SELECT " + std::to_string(address_.db) + " failed: " + (r ? Text(r) : c->errstr));
        if (r) freeReplyObject(r);
        // Without the selected database the connection would read and write the wrong keys, so it
        // is closed rather than returned.
        if (!ok) {
            redisFree(c);
            return nullptr;
        }
    }
    // The exchange logs the connect only when the store counted as down before, not for every
    // connection added to the pool.
    if (!up_.exchange(true)) PEGORA_LOG(INFO, "redis " + address_.host + ":" + std::to_string(address_.port) + " connected");
    return c;
}

// A connection is broken when replies may still be on their way: pooled again, it would give the
// next command the answer to an earlier one. Null is accepted, so callers need not test a failed
// Acquire.
void RedisStore::Release(redisContext* c, bool broken) {
    if (c == nullptr) return;
    if (broken || c->err) {
        redisFree(c);
        return;
    }
    std::lock_guard lock(poolMutex_);
    if (pool_.size() < kMaxPooled) pool_.push_back(c);
    else redisFree(c);
}

// Redis answers with the script's SHA1, which EVALSHA names from then on. The %s passes the whole
// source as one argument, spaces and line breaks included.
bool RedisStore::LoadScript(redisContext* c) {
    auto* r = static_cast<redisReply*>(redisCommand(c, "SCRIPT LOAD %s", kCompareAndSet));
    const bool ok = r != nullptr && r->type == REDIS_REPLY_STRING;
    if (ok) {
        std::lock_guard lock(scriptMutex_);
        scriptSha_ = Text(r);
    } else {
        NoteFailure("SCRIPT LOAD failed: " + (r ? Text(r) : std::string(c->errstr)));
    }
    if (r) freeReplyObject(r);
    return ok;
}

// Sends all commands at once and reads one reply for each, in order. On true the caller owns the
// replies and must free them; on false they are freed here and the caller must release the
// connection as broken. Replies still in the vector at the start are dropped unfreed, so callers
// free them first.
bool RedisStore::Pipeline(redisContext* c, const std::vector<std::vector<std::string>>& commands,
                          std::vector<redisReply*>& replies, std::int64_t deadline) {
    replies.clear();
    const std::int64_t left = deadline - SteadyMs();
    if (left <= 0) {
        NoteFailure("no reply within " + std::to_string(timeoutMs_) + " ms");
        return false;
    }
    // Set anew for each batch from the time left, so later rounds get what earlier ones did not
    // use: 700 ms left become 0 seconds and 700000 microseconds.
    timeval timeout{static_cast<time_t>(left / 1000), static_cast<suseconds_t>((left % 1000) * 1000)};
    redisSetTimeout(c, timeout);
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& command : commands) {
        argv.clear();
        lengths.clear();
        // The pointers refer to the command's own strings. hiredis copies them into its output
        // buffer when appending, so both vectors can be reused for the next command.
        for (const auto& a : command) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data());
    }
    // An error answered by Redis itself still arrives as a reply and counts as success here;
    // callers look at the reply's type.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        if (redisGetReply(c, &raw) != REDIS_OK || raw == nullptr) {
            NoteFailure(std::string("command failed: ") + c->errstr);
            for (redisReply* r : replies) freeReplyObject(r);
            replies.clear();
            return false;
        }
        replies.push_back(static_cast<redisReply*>(raw));
    }
    up_ = true;
    return true;
}

// A hint that lets RunAll fetch the match along with the player and save a round. An outdated id
// costs one needless GET, since the player's record decides. Tokens are spread over shards so that
// threads seldom wait for the same lock.
std::uint64_t RedisStore::CachedMatch(const std::string& token) {
    auto& shard = matchCache_[std::hash<std::string>{}(token) % matchCache_.size()];
    std::lock_guard lock(shard.mutex);
    auto it = shard.ids.find(token);
    return it == shard.ids.end() ? 0 : it->second;
}

void RedisStore::RememberMatch(const std::string& token, std::uint64_t id) {
    auto& shard = matchCache_[std::hash<std::string>{}(token) % matchCache_.size()];
    std::lock_guard lock(shard.mutex);
    // 0 stands for no match, and a missing entry already reads as 0, so it is erased rather than
    // stored.
    if (id == 0) {
        shard.ids.erase(token);
        return;
    }
    if (shard.ids.size() >= 65'536) shard.ids.clear();  // a hint only: bounded, refilled by the next reads
    shard.ids[token] = id;
}

// Drives all commands together in rounds, one pipeline per round. A join without a partner
// typically reads its player, reservation and queue in round one, is decided by Apply, and sends
// its write in round two. A missing record adds a round, and a conflict starts that command over
// while the others go on.
void RedisStore::RunAll(std::vector<Pending>& pending, std::int64_t deadline) {
    // What a command reads first: its player, the match this node last saw him in, and for a
    // join the places where a partner may wait.
    auto start = [&](Pending& p) {
        // A fresh Fetched drops everything read before, so a retry after a conflict decides on new
        // values. The new match id stays the same.
        p.fetched = std::make_unique<Fetched>(p.command.token, p.command.newMatchId);
        p.cas.clear();
        // A match tick carries no token, so there is no player to start from.
        if (p.command.kind == rulebook::Command::Kind::TICK_MATCH) {
            p.fetched->wantKeys.push_back(keys::MatchKey(p.command.matchId));
            return;
        }
        p.fetched->wantKeys.push_back(keys::PlayerKey(p.command.token));
        if (const std::uint64_t id = CachedMatch(p.command.token)) p.fetched->wantKeys.push_back(keys::MatchKey(id));
        if (p.command.kind == rulebook::Command::Kind::JOIN && rulebook::IsValidPrivateCode(p.command.privateCode)) {
            p.fetched->wantKeys.push_back(keys::ReservationKey(p.command.token));
            p.fetched->wantKeys.push_back(keys::QueueVersionKey(p.command.privateCode));
            p.fetched->wantQueues.push_back(p.command.privateCode);
        }
    };
    for (Pending& p : pending) start(p);

    std::string sha;
    {
        std::lock_guard lock(scriptMutex_);
        sha = scriptSha_;
    }
    redisContext* c = Acquire();
    // The hash is empty when Redis did not answer at construction; the script is then loaded here,
    // on first use.
    if (c == nullptr || (sha.empty() && !LoadScript(c))) {
        Release(c, true);
        for (Pending& p : pending) p.op->reply = StoreReply::Unavailable();
        return;
    }
    if (sha.empty()) {
        std::lock_guard lock(scriptMutex_);
        sha = scriptSha_;
    }

    std::vector<std::vector<std::string>> commands;
    std::vector<redisReply*> replies;
    bool broken = false;
    while (true) {
        // TIME goes first, so its reply is always replies[0]. The order of the commands added
        // below must match the order in which the replies are read further down.
        commands.assign(1, {"TIME"});
        bool any = false;
        for (Pending& p : pending) {
            if (p.done) continue;
            for (const auto& key : p.fetched->wantKeys) commands.push_back({"GET", key});
            for (const int code : p.fetched->wantQueues) {
                // The next page starts behind the entries held and is as long as all of them, at
                // least 8: ranks 0 to 7, then 8 to 15, then 16 to 31.
                const auto& q = p.fetched->queues[code];
                const long long from = static_cast<long long>(q.entries.size());
                const long long count = std::max<long long>(kQueuePage, from);
                commands.push_back({"ZRANGE", keys::QueueKey(code), std::to_string(from), std::to_string(from + count - 1),
                                    "WITHSCORES"});
            }
            if (!p.cas.empty()) commands.push_back(p.cas);
            any = true;
        }
        if (!any) break;
        // A write in a failed batch may have reached Redis or not, so Unavailable does not tell
        // the caller that nothing was changed.
        if (!Pipeline(c, commands, replies, deadline)) {
            broken = true;
            break;
        }
        const std::int64_t now = clock_ ? clock_() : TimeMs(replies[0]);
        // Redis's clock at the deadline: a write arriving later is dropped by the script.
        const std::int64_t redisDeadline = clock_ ? 0 : now + (deadline - SteadyMs());
        // Walks the replies in sending order, starting behind TIME. Every path must take all
        // replies of its command before it moves on, or the following commands would read each
        // other's answers.
        std::size_t at = 1;
        for (Pending& p : pending) {
            if (p.done) continue;
            Fetched& f = *p.fetched;
            for (const auto& key : f.wantKeys) {
                const redisReply* r = replies[at++];
                if (r->type == REDIS_REPLY_STRING) f.values[key] = std::string(r->str, r->len);
                else f.values[key] = std::nullopt;  // none, or a key of another type (an older form)
            }
            f.wantKeys.clear();
            for (const int code : f.wantQueues) {
                const redisReply* r = replies[at++];
                auto& q = f.queues[code];
                const std::size_t before = q.entries.size();
                // Must be the same formula as the count requested above, with the entries held
                // before this page.
                const std::size_t asked = std::max<std::size_t>(kQueuePage, before);
                if (r->type == REDIS_REPLY_ARRAY) {
                    // WITHSCORES alternates member and score, so each step of two makes one entry:
                    // the score is its join time, the member its token.
                    for (std::size_t i = 0; i + 1 < r->elements; i += 2)
                        q.entries.push_back({static_cast<std::int64_t>(std::strtod(r->element[i + 1]->str, nullptr)),
                                             Text(r->element[i])});
                }
                // 5 entries when 8 were asked for end the queue. A full page leaves it open, and
                // if nothing follows, the next page comes back empty and closes it.
                q.complete = q.entries.size() - before < asked;
            }
            f.wantQueues.clear();
            if (!p.cas.empty()) {
                const redisReply* r = replies[at++];
                p.cas.clear();
                // The reply was computed by Apply in an earlier round but is handed over only now,
                // when the changes it describes are in Redis.
                if (r->type == REDIS_REPLY_INTEGER && r->integer == 1) {
                    p.done = true;
                    p.op->reply = std::move(p.result.reply);
                    auto mine = p.result.changes.players.find(p.command.token);
                    if (mine != p.result.changes.players.end()) RememberMatch(p.command.token, mine->second.matchId);
                    continue;
                }
                // The script found the deadline passed before checking or writing anything, so
                // nothing was changed.
                if (r->type == REDIS_REPLY_INTEGER && r->integer == -1) {
                    NoteFailure("write not done within " + std::to_string(timeoutMs_) + " ms");
                    p.done = true;
                    p.op->reply = StoreReply::Unavailable();
                    continue;
                }
                // Redis forgets loaded scripts on a restart or a flush. The script is loaded again
                // and the command takes the same path as a conflict, which counts as an attempt.
                // All replies of the batch have been read by now, so the connection is free for
                // the load.
                if (r->type == REDIS_REPLY_ERROR && Text(r).rfind("NOSCRIPT", 0) == 0) {
                    if (!LoadScript(c)) {
                        broken = true;
                        break;
                    }
                    std::lock_guard lock(scriptMutex_);
                    sha = scriptSha_;
                } else if (r->type == REDIS_REPLY_ERROR) {
                    NoteFailure("write failed: " + Text(r));
                    p.done = true;
                    p.op->reply = StoreReply::Unavailable();
                    continue;
                }
                // Something read has changed meanwhile: read again and run again.
                if (++p.attempts >= kMaxAttempts) {
                    NoteFailure("command gave up after " + std::to_string(kMaxAttempts) + " conflicts");
                    p.done = true;
                    p.op->reply = StoreReply::Unavailable();
                    continue;
                }
                start(p);
                continue;
            }
            try {
                // Apply sees just the fetched values and collects its changes in the result; Redis
                // is not touched until the write goes out in the next round. All commands of a
                // round share one `now`.
                p.result = rulebook::Apply(settings_, f, p.command, now);
            } catch (const Fetched::Miss&) {
                continue;  // fetched in the next round
            }
            // Brings the hint in line with the record just read, also when the command writes
            // nothing. Match ticks have no token and are skipped.
            if (p.command.token.size() > 0 && f.matchOfToken != CachedMatch(p.command.token))
                RememberMatch(p.command.token, f.matchOfToken);
            // Nothing to write means nothing to check, so the command ends with what it read.
            if (p.result.changes.Empty()) {
                p.done = true;
                p.op->reply = std::move(p.result.reply);
            } else {
                p.cas = CasCommand(sha, settings_, p.result.changes, now, redisDeadline,
                                   clock_ ? kInjectedClockSlackMs : kExpirySlackMs);
            }
        }
        for (redisReply* r : replies) freeReplyObject(r);
        // Must follow the freeing, as the loop behind the rounds frees whatever is still listed.
        replies.clear();
        if (broken) break;
    }
    for (redisReply* r : replies) freeReplyObject(r);
    Release(c, broken);
    for (Pending& p : pending)
        if (!p.done) p.op->reply = StoreReply::Unavailable();
}

// Fills in the reply of every op: refused codes here, the others in RunAll. The whole batch shares
// one deadline, so its commands do not add up their timeouts.
void RedisStore::RunBatch(std::vector<StoreOp*>& ops) {
    std::vector<Pending> pending;
    pending.reserve(ops.size());
    for (StoreOp* op : ops) {
        if (op->kind == StoreOp::Kind::JOIN && !rulebook::IsValidPrivateCode(op->privateCode)) {
            op->reply = StoreReply::Refused(reasons::INVALID_PRIVATE_CODE);  // needs no record
            continue;
        }
        Pending p;
        p.op = op;
        p.command = rulebook::CommandOf(*op);
        p.command.newMatchId = NewMatchId();
        pending.push_back(std::move(p));
    }
    if (!pending.empty()) RunAll(pending, SteadyMs() + timeoutMs_);
}

StoreStats RedisStore::Stats() {
    StoreStats stats;
    redisContext* c = Acquire();
    if (c == nullptr) {
        stats.ok = false;
        return stats;
    }
    std::vector<redisReply*> replies;
    const std::int64_t deadline = SteadyMs() + timeoutMs_;
    // The time is needed before the ranges below can be written, hence two pipelines under one
    // deadline.
    if (!Pipeline(c, {{"TIME"}}, replies, deadline)) {
        Release(c, true);
        stats.ok = false;
        return stats;
    }
    const std::int64_t now = clock_ ? clock_() : TimeMs(replies[0]);
    freeReplyObject(replies[0]);
    // The "(" excludes the bound: at 100000 with an expiry of 30000, a last check at 70000 no
    // longer counts and one at 70001 does.
    const std::int64_t expiry = static_cast<std::int64_t>(settings_.waitExpireSeconds) * 1000;
    // Turns of 30 seconds give 120000 ms. This trims the counting set alone; the match records
    // stay.
    const std::int64_t stale = 2 * static_cast<std::int64_t>(settings_.turnSeconds) * 1000 + 60'000;
    // Matches nobody has written for two turns are dropped from the count (they end once read).
    const bool ok = Pipeline(c,
                             {{"ZCOUNT", keys::WaitingKey(), "(" + Decimal(now - expiry), "+inf"},
                              {"ZREMRANGEBYSCORE", keys::RunningKey(), "-inf", "(" + Decimal(now - stale)},
                              {"ZCARD", keys::RunningKey()}},
                             replies, deadline);
    if (ok) {
        // replies[1] is the number of entries removed and is not needed.
        stats.playersWaiting = Number(replies[0]);
        stats.matchesRunning = Number(replies[2]);
        for (redisReply* r : replies) freeReplyObject(r);
    } else {
        stats.ok = false;
    }
    Release(c, !ok);
    return stats;
}

void RedisStore::Housekeeping() {
    redisContext* c = Acquire();
    if (c == nullptr) return;
    std::vector<redisReply*> replies;
    const std::int64_t deadline = SteadyMs() + timeoutMs_;
    const std::int64_t expiry = static_cast<std::int64_t>(settings_.waitExpireSeconds) * 1000;
    // TIME is the second command here, so its reply is replies[1].
    bool ok = Pipeline(c, {{"PING"}, {"TIME"}}, replies, deadline);
    std::vector<std::string> expired, stale;
    if (ok) {
        const std::int64_t now = clock_ ? clock_() : TimeMs(replies[1]);
        for (redisReply* r : replies) freeReplyObject(r);
        // A running match nobody has written for a whole turn has a deadline behind it: its time-outs
        // are applied now (so one both players left ends on time and goes after the keep time).
        const std::int64_t turn = static_cast<std::int64_t>(settings_.turnSeconds) * 1000;
        // Lowest scores come first, so the longest overdue are handled first; what exceeds the
        // limit waits for a later call.
        ok = Pipeline(c,
                      {{"ZRANGEBYSCORE", keys::WaitingKey(), "-inf", Decimal(now - expiry), "LIMIT", "0",
                        std::to_string(kExpiredPerCall)},
                       {"ZRANGEBYSCORE", keys::RunningKey(), "-inf", Decimal(now - turn), "LIMIT", "0",
                        std::to_string(kExpiredPerCall)}},
                      replies, deadline);
        if (ok) {
            for (int k = 0; k < 2; ++k) {
                if (replies[k]->type == REDIS_REPLY_ARRAY)
                    for (std::size_t i = 0; i < replies[k]->elements; ++i)
                        (k == 0 ? expired : stale).push_back(Text(replies[k]->element[i]));
                freeReplyObject(replies[k]);
            }
        }
    }
    // Given back before RunAll, which acquires a connection for itself.
    Release(c, !ok);
    if (expired.empty() && stale.empty()) return;
    // Expired places leave their queues, and stale matches advance, through the rule book.
    std::vector<StoreOp> ops(expired.size() + stale.size());
    // The ops vector has its final size by now, so the pointers taken into it stay valid; the
    // vector of Pending may grow freely.
    std::vector<Pending> pending;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        Pending p;
        p.op = &ops[i];
        // Expired players take the first places and stale matches the rest: with 2 expired, i = 3
        // is stale[1].
        if (i < expired.size()) {
            p.command.kind = rulebook::Command::Kind::TICK_PLAYER;
            p.command.token = expired[i];
        } else {
            // The set is just a list of candidates. The tick reads the match itself, so the rule
            // book decides on its current state.
            p.command.kind = rulebook::Command::Kind::TICK_MATCH;
            p.command.matchId = std::strtoull(stale[i - expired.size()].c_str(), nullptr, 10);
        }
        p.command.newMatchId = NewMatchId();
        pending.push_back(std::move(p));
    }
    // A new deadline, as the searches above had their own. The replies end up in the local ops and
    // are dropped.
    RunAll(pending, SteadyMs() + timeoutMs_);
}

}  // namespace pegora_server
