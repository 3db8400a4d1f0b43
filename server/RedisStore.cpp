// Redis store: connection pool, function library loading (again when Redis lost it), replies into StoreReply.
#include "server/RedisStore.h"

#include <hiredis.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

#include "server/Log.h"
#include "server/MatchRules.h"

namespace pegora_server {

namespace {

// Limits how long one request can hang on Redis: up to 500 ms to connect, then up to 2 s per wait
// on the socket. After a failed connect, new attempts pause for 200 ms, so requests in that gap
// fail at once rather than each waiting out the connect timeout.
constexpr int kConnectTimeoutMs = 500;
constexpr int kCommandTimeoutMs = 2000;
constexpr std::int64_t kReconnectPauseMs = 200;
// Caps idle connections only, not open ones: under load more may be borrowed at once, and
// Release() frees those that come back to a full pool.
constexpr std::size_t kMaxPooled = 64;

// Steady rather than wall clock: the values are compared only with each other, for the log limit
// and the reconnect pause, and a change of system time must not stretch either.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes status replies as well as strings, since PING answers with a status while the Lua
// functions' texts arrive as strings. The length comes from the reply, so embedded zero bytes
// survive. Null, nil and array replies give an empty text.
std::string Text(const redisReply* r) {
    if (r == nullptr) return {};
    if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS || r->type == REDIS_REPLY_ERROR)
        return std::string(r->str, r->len);
    if (r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
    return {};
}

// Anything that is neither an integer nor a string counts as 0, so a field of an unexpected type
// doesn't stop the parsing of a report.
long long Number(const redisReply* r) {
    if (r == nullptr) return 0;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    if (r->type == REDIS_REPLY_STRING) return std::atoll(r->str);
    return 0;
}

// True for FCALL's answer when Redis does not have the function (restarted empty, flushed).
bool FunctionMissing(const redisReply* r) { return Text(r).find("Function not found") != std::string::npos; }

// True when the server has closed this idle connection (e.g. Redis restarted): a peek sees EOF.
bool ClosedByPeer(redisContext* c) {
    char byte;
    const ssize_t n = ::recv(c->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // EAGAIN means open with nothing to read, the normal state of an idle connection; zero bytes
    // is an orderly close and any other error a dead socket. MSG_PEEK leaves waiting data for
    // hiredis, and MSG_DONTWAIT matters because Acquire() calls this while holding the pool lock.
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

}  // namespace

// Builds the settings text once, in the order begin() reads it in Lua: turn, turn limit, abandon
// limit, abandon window, wait expiry, keep time. Durations become milliseconds, the two limits
// stay plain counts. The casts come before the multiplication because a window of 597 hours is
// 2,149,200,000 ms, already too large for a 32-bit int.
RedisStore::RedisStore(RedisAddress address, MatchSettings settings)
    : address_(std::move(address)),
      settingsText_(std::to_string(static_cast<long long>(settings.turnSeconds) * 1000) + " " +
                    std::to_string(settings.maxTurns) + " " + std::to_string(settings.abandonLimit) + " " +
                    std::to_string(static_cast<long long>(settings.abandonWindowHours) * 3'600'000) + " " +
                    std::to_string(static_cast<long long>(settings.waitExpireSeconds) * 1000) + " " +
                    std::to_string(static_cast<long long>(settings.finishedKeepSeconds) * 1000)) {
    // Load the functions now when Redis is up; otherwise on first use.
    if (redisContext* c = Acquire()) Release(c, !Load(c));
}

// Frees only the connections lying in the pool, so no call may still hold a borrowed one when the
// store is destroyed.
RedisStore::~RedisStore() {
    for (redisContext* c : pool_) redisFree(c);
}

void RedisStore::NoteFailure(const std::string& what) {
    // Set on every failure, even one whose log line is suppressed, so that the next successful
    // connect in Acquire() logs the recovery.
    up_ = false;
    // At most one line a second however many requests fail.
    const std::int64_t now = SteadyMs();
    std::int64_t last = lastFailureLog_.load();
    // The exchange lets one thread win when several fail together. With a line logged at 5000, a
    // failure at 5400 stays silent and one at 6000 is logged.
    if (now - last >= 1000 && lastFailureLog_.compare_exchange_strong(last, now))
        PEGORA_LOG(ERROR, "redis " + address_.host + ":" + std::to_string(address_.port) + ": " + what);
}

// Hands out a connection that the caller must give back through Release(), or null when Redis
// can't be reached. The newest pooled connection is tried first, and closed ones are freed on the
// way until a live one turns up or the pool is empty. Connecting happens outside the lock, so a
// slow connect doesn't block threads returning connections.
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
    // Checked after the pool, so the pause holds back new connects but never the use of a
    // connection that still works.
    if (SteadyMs() < retryAfter_.load()) return nullptr;
    // timeval wants seconds and microseconds apart: 500 ms becomes 0 s and 500,000 µs.
    timeval connectTimeout{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
    redisContext* c = redisConnectWithTimeout(address_.host.c_str(), address_.port, connectTimeout);
    // hiredis reports most connect failures through a context with err set, which still has to be
    // freed; null means it couldn't allocate one.
    if (c == nullptr || c->err) {
        NoteFailure(std::string("cannot connect: ") + (c ? c->errstr : "out of memory"));
        if (c) redisFree(c);
        retryAfter_ = SteadyMs() + kReconnectPauseMs;
        return nullptr;
    }
    timeval commandTimeout{kCommandTimeoutMs / 1000, (kCommandTimeoutMs % 1000) * 1000};
    redisSetTimeout(c, commandTimeout);
    // A new connection starts on database 0. Selecting before the connection is handed out means
    // each pooled one is already on the right database and needs no SELECT when reused.
    if (address_.db != 0) {
        auto* r = static_cast<redisReply*>(redisCommand(c, "SELECT %d", address_.db));
        const bool ok = r != nullptr && r->type != REDIS_REPLY_ERROR;
        if (!ok) NoteFailure("SELECT " + std::to_string(address_.db) + " failed: " + (r ? Text(r) : c->errstr));
        if (r) freeReplyObject(r);
        if (!ok) {
            redisFree(c);
            return nullptr;
        }
    }
    // exchange() returns the old state, so the line appears only when the store goes from down to
    // up, not for each connection added to the pool.
    if (!up_.exchange(true)) PEGORA_LOG(INFO, "redis " + address_.host + ":" + std::to_string(address_.port) + " connected");
    return c;
}

void RedisStore::Release(redisContext* c, bool broken) {
    if (c == nullptr) return;
    // hiredis can't reuse a context once err is set, so it is dropped even when the caller reports
    // it as sound.
    if (broken || c->err) {
        redisFree(c);
        return;
    }
    std::lock_guard lock(poolMutex_);
    if (pool_.size() < kMaxPooled) pool_.push_back(c);
    else redisFree(c);
}

// An empty name tells Run() that the library has to be loaded before the call.
std::string RedisStore::Function(Script script) const {
    return loaded_ ? redis_scripts::FunctionName(script) : std::string();
}

bool RedisStore::Load(redisContext* c) {
    // %b passes the source as one argument with its length, so its spaces, newlines and percent
    // signs aren't read as part of the command. REPLACE makes loading repeatable: without it Redis
    // refuses a library name it already has, for instance one loaded by another node.
    auto* r = static_cast<redisReply*>(redisCommand(c, "FUNCTION LOAD REPLACE %b", library_.data(), library_.size()));
    // On success Redis answers with the library's name as a string; errors have their own reply
    // type.
    const bool ok = r != nullptr && r->type == REDIS_REPLY_STRING;
    if (ok) loaded_ = true;
    else NoteFailure("FUNCTION LOAD failed: " + (r ? Text(r) : std::string(c->errstr)));
    if (r) freeReplyObject(r);
    return ok;
}

// Slot 1 stays empty for the caller to fill with the function name. The "0" says that no keys are
// passed, so all that follows reaches Lua as args: the token as args[1], the settings as args[2]
// and the command's own values from args[3] on.
std::vector<std::string> RedisStore::Arguments(const std::string& token, const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {"FCALL",
                                     "",
                                     "0",
                                     token,
                                     settingsText_};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Returns a reply the caller must free, or null after any failure, with the connection already
// given back. Only a missing function leads to a second attempt, because then nothing has run. A
// lost reply isn't retried: the function may have changed the match before the connection broke.
redisReply* RedisStore::Run(Script script, const std::string& token, const std::vector<std::string>& extra) {
    redisContext* c = Acquire();
    if (c == nullptr) return nullptr;
    std::vector<std::string> args = Arguments(token, extra);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Functions lost by Redis (restarted without its data, or flushed) are loaded again, then
        // the command is run once more.
        if (Function(script).empty() && !Load(c)) {
            Release(c, true);
            return nullptr;
        }
        // Set before the pointers below are collected, since assigning a string can move its
        // buffer.
        args[1] = Function(script);
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        auto* r = static_cast<redisReply*>(
            redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        if (r == nullptr) {
            NoteFailure(std::string("command failed: ") + c->errstr);
            Release(c, true);
            return nullptr;
        }
        if (r->type == REDIS_REPLY_ERROR && FunctionMissing(r) && attempt == 0) {
            freeReplyObject(r);
            if (!Load(c)) {
                Release(c, true);
                return nullptr;
            }
            continue;
        }
        if (r->type == REDIS_REPLY_ERROR) {
            NoteFailure("script error: " + Text(r));
            freeReplyObject(r);
            // A script error arrives as a complete reply, so the connection is still in step and
            // goes back to the pool.
            Release(c, false);
            return nullptr;
        }
        Release(c, false);
        up_ = true;
        return r;
    }
    Release(c, false);
    return nullptr;
}

StoreReply RedisStore::Command(Script script, const std::string& token, const std::vector<std::string>& extra) {
    return Parse(Run(script, token, extra));
}

// Takes ownership of the reply and frees it on each path. An array {"ERR", reason} becomes a
// refusal, {"OK"} alone has no report, and {"OK", type} gives a report with only the type set, as
// for a player who is waiting or idle.
StoreReply RedisStore::Parse(redisReply* r) {
    if (r == nullptr) return StoreReply::Unavailable();
    StoreReply reply;
    if (r->type != REDIS_REPLY_ARRAY || r->elements < 1) {
        NoteFailure("unexpected script reply");
        freeReplyObject(r);
        return StoreReply::Unavailable();
    }
    const std::string status = Text(r->element[0]);
    if (status == "ERR") {
        reply = StoreReply::Refused(r->elements > 1 ? Text(r->element[1]) : std::string("ERROR"));
    } else if (r->elements >= 2) {
        reply.hasReport = true;
        auto& rep = reply.report;
        rep.matchInfoType = static_cast<int>(Number(r->element[1]));
        // The indexes follow the list returned by report() in the Lua prelude; a change of order
        // there has to be made here too.
        if (r->elements >= 12) {
            rep.matchTotalTime = static_cast<int>(Number(r->element[2]));
            rep.turnTimeLeft = static_cast<int>(Number(r->element[3]));
            rep.currentTurnNumber = static_cast<int>(Number(r->element[4]));
            rep.secretCode = Text(r->element[5]);
            rep.availablePinsShift = static_cast<int>(Number(r->element[6]));
            rep.finishedVictoryPlayerNum = static_cast<int>(Number(r->element[7]));
            rep.localPlayerNumber = static_cast<int>(Number(r->element[8]));
            rep.currentTurnPlayerNumber = static_cast<int>(Number(r->element[9]));
            rep.currentTurnDraft = Text(r->element[10]);
            const std::string turns = Text(r->element[11]);
            const std::size_t len = rep.secretCode.size();
            // Turns arrive joined in one text, each as long as the secret code: with a code of 4
            // and a text of 8, the pieces start at 0 and 4. The len > 0 test keeps an empty code
            // from looping forever.
            for (std::size_t i = 0; len > 0 && i + len <= turns.size(); i += len) rep.previousTurns.push_back(turns.substr(i, len));
        }
    }
    freeReplyObject(r);
    return reply;
}

RedisStore::Script RedisStore::ScriptOf(const StoreOp& op) {
    switch (op.kind) {
        case StoreOp::Kind::CHECK: return redis_scripts::CHECK;
        case StoreOp::Kind::JOIN: return redis_scripts::JOIN;
        case StoreOp::Kind::CANCEL: return redis_scripts::CANCEL;
        case StoreOp::Kind::DRAFT: return redis_scripts::DRAFT;
        case StoreOp::Kind::EXIT: return redis_scripts::EXIT;
    }
    return redis_scripts::CHECK;
}

// The order must match the ARGV positions in the Lua bodies: a check reads its seed from 3..5,
// while a join has the private code at 3, the rematch flag at 4 and the seed at 5..7. Cancel and
// exit read nothing beyond the token.
std::vector<std::string> RedisStore::ExtraOf(const StoreOp& op) {
    const std::vector<std::string> seed = {op.seed.secretCode, std::to_string(op.seed.shift),
                                           std::to_string(op.seed.firstPlayer)};
    switch (op.kind) {
        case StoreOp::Kind::CHECK: return seed;
        case StoreOp::Kind::JOIN: {
            std::vector<std::string> extra = {std::to_string(op.privateCode), op.isRematch ? "1" : "0"};
            extra.insert(extra.end(), seed.begin(), seed.end());
            return extra;
        }
        case StoreOp::Kind::DRAFT: return {op.draft, op.hasFinishedTurn ? "1" : "0"};
        default: return {};
    }
}

// The seed comes along on each check because a waiting player's check may find a partner and make
// the match itself; otherwise Lua ignores it.
StoreReply RedisStore::Check(const std::string& token, const MatchSeed& seed) {
    StoreOp op;
    op.kind = StoreOp::Kind::CHECK;
    op.seed = seed;
    return Command(redis_scripts::CHECK, token, ExtraOf(op));
}

StoreReply RedisStore::Join(const std::string& token, int privateCode, bool isRematch, const MatchSeed& seed) {
    // The join function doesn't check the code's range, so it is refused here; RunBatch() repeats
    // the test because its joins don't pass through this method.
    if (!rules::IsValidPrivateCode(privateCode)) return StoreReply::Refused(reasons::INVALID_PRIVATE_CODE);
    StoreOp op;
    op.kind = StoreOp::Kind::JOIN;
    op.privateCode = privateCode;
    op.isRematch = isRematch;
    op.seed = seed;
    return Command(redis_scripts::JOIN, token, ExtraOf(op));
}

StoreReply RedisStore::Cancel(const std::string& token) { return Command(redis_scripts::CANCEL, token, {}); }

StoreReply RedisStore::SendDraft(const std::string& token, const std::string& draft, bool hasFinishedTurn) {
    return Command(redis_scripts::DRAFT, token, {draft, hasFinishedTurn ? "1" : "0"});
}

StoreReply RedisStore::Exit(const std::string& token) { return Command(redis_scripts::EXIT, token, {}); }

// Fills in the reply of each op, sending several commands over one connection for a single round
// trip. Each command is still atomic by itself, but the batch is not: other nodes' commands may
// run between two of them.
void RedisStore::RunBatch(std::vector<StoreOp*>& ops) {
    // Refusals that need no script, and batches of one, take the plain path.
    std::vector<StoreOp*> scripted;
    for (StoreOp* op : ops) {
        if (op->kind == StoreOp::Kind::JOIN && !rules::IsValidPrivateCode(op->privateCode))
            op->reply = StoreReply::Refused(reasons::INVALID_PRIVATE_CODE);
        else
            scripted.push_back(op);
    }
    if (scripted.size() <= 1) {
        for (StoreOp* op : scripted) op->reply = RunOne(*op);
        return;
    }
    redisContext* c = Acquire();
    if (c == nullptr) {
        for (StoreOp* op : scripted) op->reply = StoreReply::Unavailable();
        return;
    }
    if (!loaded_ && !Load(c)) {
        Release(c, true);
        for (StoreOp* o : scripted) o->reply = StoreReply::Unavailable();
        return;
    }
    // All commands out in one write, then every reply in order.
    for (StoreOp* op : scripted) {
        std::vector<std::string> args = Arguments(op->token, ExtraOf(*op));
        // Named directly rather than through Function(), which gives an empty name whenever
        // loaded_ is false.
        args[1] = redis_scripts::FunctionName(ScriptOf(*op));
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        // Only queues the command: hiredis copies it into its output buffer, so args may go out of
        // scope after each round. The first redisGetReply() below sends everything.
        redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data());
    }
    bool broken = false;
    std::vector<StoreOp*> again;  // function missing: not run; run once more after loading the library
    for (StoreOp* op : scripted) {
        void* raw = nullptr;
        // Replies carry no id and are matched to ops by order alone, so after one failed read the
        // rest can't be assigned and are answered as unavailable without reading further.
        if (broken || redisGetReply(c, &raw) != REDIS_OK || raw == nullptr) {
            if (!broken) NoteFailure(std::string("command failed: ") + c->errstr);
            broken = true;
            op->reply = StoreReply::Unavailable();
            continue;
        }
        auto* r = static_cast<redisReply*>(raw);
        if (r->type == REDIS_REPLY_ERROR && FunctionMissing(r)) {
            loaded_ = false;
            freeReplyObject(r);
            again.push_back(op);
            continue;
        }
        if (r->type == REDIS_REPLY_ERROR) {
            NoteFailure("script error: " + Text(r));
            freeReplyObject(r);
            op->reply = StoreReply::Unavailable();
            continue;
        }
        up_ = true;
        op->reply = Parse(r);
    }
    // Given back before the repeats, so that RunOne() can pick this same connection from the pool.
    Release(c, broken);
    for (StoreOp* op : again) op->reply = RunOne(*op);  // Run() loads the library again first
}

bool RedisStore::Healthy() {
    redisContext* c = Acquire();
    if (c == nullptr) return false;
    auto* r = static_cast<redisReply*>(redisCommand(c, "PING"));
    const bool ok = r != nullptr && Text(r) == "PONG";
    if (!ok) NoteFailure("PING failed");
    if (r) freeReplyObject(r);
    // A connection that fails its PING is freed, not pooled, so the next call doesn't pick it up
    // again.
    Release(c, !ok);
    up_ = ok;
    return ok;
}

StoreStats RedisStore::Stats() {
    StoreStats stats;
    // The stats function never uses the token, but the argument must be there because begin()
    // reads the settings from the position after it.
    redisReply* r = Run(redis_scripts::STATS, "-", {});
    if (r == nullptr) {
        stats.ok = false;
        return stats;
    }
    if (r->type == REDIS_REPLY_ARRAY && r->elements == 2) {
        stats.playersWaiting = Number(r->element[0]);
        stats.matchesRunning = Number(r->element[1]);
    }
    freeReplyObject(r);
    return stats;
}

}  // namespace pegora_server
