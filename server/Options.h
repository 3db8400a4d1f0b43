// The server's options: command line, each also read from an environment variable PEGORA_SERVER_<NAME>.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "server/JoinLimiter.h"
#include "server/Log.h"
#include "server/MatchStore.h"

namespace pegora_server {

// Where a Redis store lives (from redis://host:port[/db]).
struct RedisAddress {
    std::string host;
    int port = 6379;
    int db = 0;
};

struct ServerOptions {
    std::string listenHost = "127.0.0.1";
    int listenPort = 8787;
    bool useRedis = false;          // false: the in-memory store inside the process
    std::string redisUrl;
    RedisAddress redis;
    MatchSettings match;
    int threads = 0;                // 0: one per CPU this process may run on
    int maxConnections = 10'000;    // connections beyond it are answered 503 and closed
    int maxConnectionsPerAddress = 0;  // 0: a quarter of maxConnections, at most 256 (EffectivePerAddress)
    int requestTimeoutSeconds = 10; // a request not complete by then (counted from accept) is dropped
    int idleTimeoutSeconds = 60;    // an idle keep-alive connection is closed after this
    int writeTimeoutSeconds = 10;   // a client that takes no reply bytes this long is dropped
    int storeTimeoutMs = 1000;      // longest wait for the store per command; then STORE_UNAVAILABLE
    int drainSeconds = 5;           // on SIGTERM, how long requests already read may take
    std::vector<std::string> trustedProxies;  // addresses or CIDR blocks whose X-Forwarded-For is believed
    JoinLimits joins;
    LogLevel logLevel = LogLevel::INFO;
    std::string logFile;            // "": stderr; else appended to, and reopened on SIGHUP
    std::string webRoot;            // folder of the browser edition served at "/"; "": none

    // The per-address connection cap in force.
    int EffectivePerAddress() const;
};

// The outcome of reading the options.
struct OptionsResult {
    enum class Kind { RUN, HELP, VERSION, ERROR } kind = Kind::RUN;
    ServerOptions options;
    std::string message;                // HELP: the help text; VERSION: "pegora-server <version>"; ERROR: what was wrong
    std::vector<std::string> warnings;  // RUN: what to log (unknown PEGORA_SERVER_* variables)
};

// Reads the options from the environment (getenv-like lookup, e.g. ::getenv) and then argv, so
// the command line wins. Accepts "--name value" and "--name=value". `environmentNames` are the
// names of the variables set (from environ): a PEGORA_SERVER_* name no option has is warned about.
OptionsResult ParseOptions(int argc, const char* const* argv, const std::function<const char*(const char*)>& getenv,
                           const std::vector<std::string>& environmentNames = {});

// The --help text.
std::string HelpText();

// Parses redis://host:port[/db]; false (with `error`) for anything else.
bool ParseRedisUrl(const std::string& url, RedisAddress& out, std::string& error);

}  // namespace pegora_server
