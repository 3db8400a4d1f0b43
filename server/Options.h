// The server's options: command line, each also read from an environment variable PEGORA_SERVER_<NAME>.
#pragma once

#include <functional>
#include <string>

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
    int threads = 0;                // 0: one per core
    int maxConnections = 10'000;    // connections beyond it are answered 503 and closed
    int requestTimeoutSeconds = 10; // a request not complete by then is dropped
    int idleTimeoutSeconds = 60;    // an idle keep-alive connection is closed after this
    int storeTimeoutMs = 1000;      // longest wait for the store per command; then STORE_UNAVAILABLE
    LogLevel logLevel = LogLevel::INFO;
    std::string webRoot;            // folder of the browser edition served at "/"; "": none
};

// The outcome of reading the options.
struct OptionsResult {
    enum class Kind { RUN, HELP, ERROR } kind = Kind::RUN;
    ServerOptions options;
    std::string message;  // HELP: the help text; ERROR: what was wrong
};

// Reads the options from the environment (getenv-like lookup, e.g. ::getenv) and then argv, so
// the command line wins. Accepts "--name value" and "--name=value".
OptionsResult ParseOptions(int argc, const char* const* argv, const std::function<const char*(const char*)>& getenv);

// The --help text.
std::string HelpText();

// Parses redis://host:port[/db]; false (with `error`) for anything else.
bool ParseRedisUrl(const std::string& url, RedisAddress& out, std::string& error);

}  // namespace pegora_server
