// The Redis store: every command is one Lua function run atomically by FCALL, so any number of
// nodes on one Redis act as one server. Connections are pooled per store and re-made on failure;
// a command that cannot reach Redis answers STORE_UNAVAILABLE and changes nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/MatchStore.h"
#include "server/Options.h"
#include "server/RedisScripts.h"

struct redisContext;
struct redisReply;

namespace pegora_server {

class RedisStore final : public MatchStore {
public:
    RedisStore(RedisAddress address, MatchSettings settings);
    ~RedisStore() override;
    RedisStore(const RedisStore&) = delete;
    RedisStore& operator=(const RedisStore&) = delete;

    StoreReply Check(const std::string& token, const MatchSeed& seed) override;
    StoreReply Join(const std::string& token, int privateCode, bool isRematch, const MatchSeed& seed) override;
    StoreReply Cancel(const std::string& token) override;
    StoreReply SendDraft(const std::string& token, const std::string& draft, bool hasFinishedTurn) override;
    StoreReply Exit(const std::string& token) override;
    // Sends the whole batch in one round trip (pipelined FCALL), each script still atomic.
    void RunBatch(std::vector<StoreOp*>& ops) override;
    bool Healthy() override;
    StoreStats Stats() override;
    // Drops stale entries of the counting sets (the same script as Stats), so they stay bounded
    // even when nobody reads /metrics; everything else expires by its TTL.
    void Housekeeping() override { Stats(); }

private:
    using Script = redis_scripts::Script;
    // A pooled connection, or nullptr when Redis cannot be reached now.
    redisContext* Acquire();
    // Back to the pool, or freed when it failed.
    void Release(redisContext* context, bool broken);
    // Runs a script with the common arguments and `extra`; nullptr when Redis failed (logged).
    redisReply* Run(Script script, const std::string& token, const std::vector<std::string>& extra);
    StoreReply Command(Script script, const std::string& token, const std::vector<std::string>& extra);
    // FCALL and its arguments (the function name filled in by the caller).
    std::vector<std::string> Arguments(const std::string& token, const std::vector<std::string>& extra) const;
    // The script and own arguments of a batched command.
    static Script ScriptOf(const StoreOp& op);
    static std::vector<std::string> ExtraOf(const StoreOp& op);
    StoreReply Parse(redisReply* reply);
    // The script's function name, or "" while the library is not known to be loaded.
    std::string Function(Script script) const;
    // Loads (or replaces) the function library; false when Redis refused or failed (logged).
    bool Load(redisContext* context);
    void NoteFailure(const std::string& what);

    const RedisAddress address_;
    // The settings as the functions take them: one text, sent with every command.
    const std::string settingsText_;
    const std::string library_ = redis_scripts::Library();
    std::atomic<bool> loaded_{false};
    std::mutex poolMutex_;
    std::vector<redisContext*> pool_;
    // After a failed connect, commands fail at once until then (ms, steady clock), so a Redis that
    // is down costs no connect attempt per request.
    std::atomic<std::int64_t> retryAfter_{0};
    std::atomic<bool> up_{false};
    std::atomic<std::int64_t> lastFailureLog_{0};
};

}  // namespace pegora_server
