// Option table, parsing and help text of pegora-server.
#include "server/Options.h"

#include <charconv>
#include <climits>
#include <string_view>
#include <vector>

namespace pegora_server {

namespace {

struct IntOption {
    const char* name;  // without the leading "--"
    int min;
    int max;
    int ServerOptions::*plain;    // a field of ServerOptions, or
    int MatchSettings::*setting;  // a field of the match settings
};

const IntOption kIntOptions[] = {
    {"turn-seconds", 1, 86'400, nullptr, &MatchSettings::turnSeconds},
    {"max-turns", 1, 10'000, nullptr, &MatchSettings::maxTurns},
    {"abandon-limit", 0, 1'000'000, nullptr, &MatchSettings::abandonLimit},
    {"abandon-window-hours", 1, 24 * 365, nullptr, &MatchSettings::abandonWindowHours},
    {"wait-expire-seconds", 1, 86'400, nullptr, &MatchSettings::waitExpireSeconds},
    {"finished-keep-seconds", 1, 86'400, nullptr, &MatchSettings::finishedKeepSeconds},
    {"threads", 1, 256, &ServerOptions::threads, nullptr},
    {"max-connections", 1, 1'000'000, &ServerOptions::maxConnections, nullptr},
    {"request-timeout-seconds", 1, 3'600, &ServerOptions::requestTimeoutSeconds, nullptr},
    {"idle-timeout-seconds", 1, 86'400, &ServerOptions::idleTimeoutSeconds, nullptr},
    {"store-timeout-ms", 10, 60'000, &ServerOptions::storeTimeoutMs, nullptr},
};

// "turn-seconds" -> "PEGORA_SERVER_TURN_SECONDS".
std::string EnvName(std::string_view option) {
    std::string name = "PEGORA_SERVER_";
    for (const char c : option) name += c == '-' ? '_' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return name;
}

bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseListen(const std::string& text, ServerOptions& o, std::string& error) {
    const auto colon = text.rfind(':');
    int port = 0;
    if (colon == std::string::npos || colon == 0 || !ParseInt(std::string_view(text).substr(colon + 1), port) ||
        port < 0 || port > 65535) {
        error = "--listen wants HOST:PORT (port 0-65535), got \"" + text + "\"";
        return false;
    }
    o.listenHost = text.substr(0, colon);
    if (o.listenHost.size() > 2 && o.listenHost.front() == '[' && o.listenHost.back() == ']')
        o.listenHost = o.listenHost.substr(1, o.listenHost.size() - 2);
    o.listenPort = port;
    return true;
}

// Applies one option; false (with `error`) for an unknown name or a bad value.
bool Apply(std::string_view name, const std::string& value, ServerOptions& o, std::string& error) {
    if (name == "listen") return ParseListen(value, o, error);
    if (name == "redis") {
        o.redisUrl = value;
        o.useRedis = !value.empty();
        return value.empty() || ParseRedisUrl(value, o.redis, error);
    }
    if (name == "web-root") {
        o.webRoot = value;
        return true;
    }
    if (name == "log-level") {
        if (ParseLogLevel(value, o.logLevel)) return true;
        error = "--log-level wants error, warn, info or debug, got \"" + value + "\"";
        return false;
    }
    for (const auto& opt : kIntOptions) {
        if (name != opt.name) continue;
        int v = 0;
        if (!ParseInt(value, v) || v < opt.min || v > opt.max) {
            error = "--" + std::string(name) + " wants a whole number from " + std::to_string(opt.min) + " to " +
                    std::to_string(opt.max) + ", got \"" + value + "\"";
            return false;
        }
        if (opt.plain != nullptr) o.*opt.plain = v;
        else o.match.*opt.setting = v;
        return true;
    }
    error = "unknown option --" + std::string(name) + " (see --help)";
    return false;
}

const char* const kStringOptions[] = {"listen", "redis", "log-level", "web-root"};

}  // namespace

bool ParseRedisUrl(const std::string& url, RedisAddress& out, std::string& error) {
    const std::string prefix = "redis://";
    error = "--redis wants redis://host:port[/db], got \"" + url + "\"";
    if (url.compare(0, prefix.size(), prefix) != 0) return false;
    std::string rest = url.substr(prefix.size());
    RedisAddress a;
    const auto slash = rest.find('/');
    if (slash != std::string::npos) {
        const std::string db = rest.substr(slash + 1);
        if (!db.empty() && (!ParseInt(db, a.db) || a.db < 0)) return false;
        rest = rest.substr(0, slash);
    }
    const auto colon = rest.rfind(':');
    if (colon != std::string::npos) {
        if (!ParseInt(std::string_view(rest).substr(colon + 1), a.port) || a.port < 1 || a.port > 65535) return false;
        rest = rest.substr(0, colon);
    }
    if (rest.empty() || rest.find('@') != std::string::npos) return false;
    a.host = rest;
    out = a;
    error.clear();
    return true;
}

OptionsResult ParseOptions(int argc, const char* const* argv, const std::function<const char*(const char*)>& getenv) {
    OptionsResult result;
    ServerOptions& o = result.options;
    std::vector<std::string> names(std::begin(kStringOptions), std::end(kStringOptions));
    for (const auto& opt : kIntOptions) names.emplace_back(opt.name);
    for (const auto& name : names) {
        const char* value = getenv ? getenv(EnvName(name).c_str()) : nullptr;
        if (value == nullptr) continue;
        if (!Apply(name, value, o, result.message)) {
            result.kind = OptionsResult::Kind::ERROR;
            result.message = EnvName(name) + ": " + result.message;
            return result;
        }
    }
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            result.kind = OptionsResult::Kind::HELP;
            result.message = HelpText();
            return result;
        }
        if (arg.substr(0, 2) != "--") {
            result.kind = OptionsResult::Kind::ERROR;
            result.message = "unexpected argument \"" + std::string(arg) + "\" (see --help)";
            return result;
        }
        arg.remove_prefix(2);
        std::string value;
        const auto eq = arg.find('=');
        if (eq != std::string_view::npos) {
            value = std::string(arg.substr(eq + 1));
            arg = arg.substr(0, eq);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            result.kind = OptionsResult::Kind::ERROR;
            result.message = "--" + std::string(arg) + " needs a value (see --help)";
            return result;
        }
        if (!Apply(arg, value, o, result.message)) {
            result.kind = OptionsResult::Kind::ERROR;
            return result;
        }
    }
    return result;
}

std::string HelpText() {
    return R"(pegora-server: the Pegora match server (pairing, timed turns, match reports).

Usage: pegora-server [options]

Every option can also be set by the environment variable PEGORA_SERVER_<NAME>
(upper case, '-' as '_'; e.g. PEGORA_SERVER_TURN_SECONDS=30). The command line wins.

  --listen HOST:PORT            address to serve on (default 127.0.0.1:8787; port 0 picks a free one)
  --redis URL                   redis://host:port[/db]: keep players and matches in Redis so several
                                nodes act as one server; absent: the in-memory store of this process
  --turn-seconds N              length of one turn (default 45)
  --max-turns N                 finished turns without the code that end a match as a draw (default 20)
  --abandon-limit N             a join is refused once the player left this many matches within the
                                window (default 3; 0 never refuses)
  --abandon-window-hours H      how far back left matches count (default 24)
  --wait-expire-seconds N       a waiting player who stops checking leaves the queue (default 30)
  --finished-keep-seconds N     how long a finished match is still reported (default 300)
  --threads N                   worker threads (default: one per core)
  --max-connections N           open connections; more are answered 503 (default 10000)
  --request-timeout-seconds N   a request not complete within this is dropped (default 10)
  --idle-timeout-seconds N      idle keep-alive connections are closed after this (default 60)
  --store-timeout-ms N          longest wait for Redis per command; a command not done by then is
                                answered STORE_UNAVAILABLE and never applied later (default 1000)
  --log-level LEVEL             error, warn, info or debug (default info)
  --web-root DIR                serve the browser edition's files in DIR at / (GET and HEAD;
                                a FILE.gz beside FILE goes to clients that take gzip; names with a
                                content hash of 8+ hex digits, e.g. app.3f9a0c1b.js, are cached for
                                a year, other files revalidated); absent: only the endpoints below
  --help                        this text

Endpoints: POST /drovikapi/PegoraAPI (the five commands), GET /healthz, GET /metrics.
)";
}

}  // namespace pegora_server
