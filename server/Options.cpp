// Option table (on CLI11), environment forms, parsing and help text of pegora-server.
#include "server/Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>
#include <string_view>

#include "PegoraVersion.h"
#include "server/ClientAddress.h"

namespace pegora_server {

namespace {

// Also serves as argv[0] when ParseOptions feeds the parser one environment variable at a time.
const char* const kProgram = "pegora-server";

// "--turn-seconds" -> "PEGORA_SERVER_TURN_SECONDS".
std::string EnvName(std::string_view option) {
    while (!option.empty() && option.front() == '-') option.remove_prefix(1);
    std::string name = "PEGORA_SERVER_";
    // Subtracting 32 turns an ASCII lower-case letter into its capital ('t', 116, becomes 'T', 84)
    // whatever the locale; digits pass unchanged.
    for (const char c : option) name += c == '-' ? '_' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return name;
}

// True only if the whole text is one decimal int. from_chars takes no leading blank or '+', stops
// early at "12x" (so p != end) and reports a number too large for int. `out` may already be
// written when this returns false, as with "12x", so callers use it only after true.
bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseListen(const std::string& text, ServerOptions& o, std::string& error) {
    // The last colon splits host from port, so the colons inside an IPv6 address stay with the
    // host: "[::1]:8787" splits at index 5 into "[::1]" and "8787".
    const auto colon = text.rfind(':');
    int port = 0;
    if (colon == std::string::npos || colon == 0 || !ParseInt(std::string_view(text).substr(colon + 1), port) ||
        port < 0 || port > 65535) {
        error = "--listen wants HOST:PORT (port 0-65535), got \"" + text + "\"";
        return false;
    }
    // Nothing in `o` is touched before this point, so a refused text leaves it as it was.
    o.listenHost = text.substr(0, colon);
    // The brackets only mark off an IPv6 address from its port and are dropped: "[::1]" is stored
    // as "::1".
    if (o.listenHost.size() > 2 && o.listenHost.front() == '[' && o.listenHost.back() == ']')
        o.listenHost = o.listenHost.substr(1, o.listenHost.size() - 2);
    o.listenPort = port;
    return true;
}

// An error of the parsers below without its leading option name (CLI11 puts the name in front).
std::string WithoutName(std::string error) {
    // "--listen wants HOST:PORT ..." becomes "wants HOST:PORT ..."; a text that does not start
    // with "--" comes back unchanged.
    const std::size_t space = error.find(' ');
    if (error.rfind("--", 0) == 0 && space != std::string::npos) error.erase(0, space + 1);
    return error;
}

// A whole number from min to max, with the option's name and the range in the error.
CLI::Validator Between(int min, int max) {
    // CLI11 takes an empty string from a validator as success and other text as the error. The
    // range is captured by value because the validator outlives this call. The two empty strings
    // are its description and name, so it adds nothing to the help text.
    return CLI::Validator(
        [min, max](std::string& text) {
            int v = 0;
            if (ParseInt(text, v) && v >= min && v <= max) return std::string();
            return "wants a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got \"" +
                   text + "\"";
        },
        "", "");
}

// The parser, every option bound to a field of `o`.
std::unique_ptr<CLI::App> MakeParser(ServerOptions& o) {
    // The options keep references into `o`, so `o` must outlive the parser and stay where it is
    // while parsing.
    auto app = std::make_unique<CLI::App>("pegora-server: the Pegora match server (pairing, timed turns, match reports).",
                                          kProgram);
    app->get_formatter()->column_width(34);
    // Unrecognised words are collected in remaining() instead of raising an error; ParseOptions
    // has to look there after the last parse.
    app->allow_extras();  // told apart below: an unknown option, or a word that is no option
    // CLI11 copies these defaults into an option when it is added, so this must come before the
    // add_option calls below. With it, "--threads 2 --threads 4" gives 4 instead of an error.
    app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);  // a later value wins
    app->set_help_flag("-h,--help", "this text");
    app->set_version_flag("--version", std::string(kProgram) + " " + PEGORA_VERSION, "print the version and exit");
    app->footer(
        "Every option can also be set by the environment variable PEGORA_SERVER_<NAME> (upper case,\n"
        "'-' as '_'; e.g. PEGORA_SERVER_TURN_SECONDS=30, PEGORA_SERVER_TRUSTED_PROXY=10.0.0.1,10.0.0.2).\n"
        "The command line wins.\n"
        "\n"
        "Endpoints: POST /drovikapi/PegoraAPI (the five commands), GET /healthz, GET /metrics, and with\n"
        "--web-root the files of the browser edition at /.\n"
        "Signals: SIGTERM or SIGINT stops accepting, answers the requests already read and exits within\n"
        "--drain-seconds; SIGHUP reopens --log-file (for log rotation; a unit's ExecReload).");

    app->add_option_function<std::string>(
           "--listen",
           [&o](const std::string& v) {
               std::string error;
               // CLI11 runs the check below before this callback, so the text is known to parse
               // and the result and error can be dropped.
               ParseListen(v, o, error);
           },
           "address to serve on (default 127.0.0.1:8787; port 0: a free one)")
        ->type_name("HOST:PORT")
        ->check(CLI::Validator(
            [](std::string& v) {
                // Parses into a scratch object so that checking a value never changes the real
                // options.
                ServerOptions scratch;
                std::string error;
                return ParseListen(v, scratch, error) ? std::string() : WithoutName(error);
            },
            "", ""));
    app->add_option_function<std::string>(
           "--redis",
           [&o](const std::string& v) {
               o.redisUrl = v;
               // An empty value selects the in-memory store. The address in o.redis is then left
               // as it was, so useRedis must be read first.
               o.useRedis = !v.empty();
               std::string error;
               if (o.useRedis) ParseRedisUrl(v, o.redis, error);
           },
           "redis://host:port[/db]: players and matches in Redis, so several\n"
           "nodes act as one server (default: the in-memory store)")
        ->type_name("URL")
        ->check(CLI::Validator(
            [](std::string& v) {
                RedisAddress scratch;
                std::string error;
                // Empty is tested first because ParseRedisUrl refuses an empty text, while here it
                // is a valid choice.
                return v.empty() || ParseRedisUrl(v, scratch, error) ? std::string() : WithoutName(error);
            },
            "", ""));

    struct IntOption {
        const char* name;
        int* field;
        // Both bounds are allowed values; Between enforces them.
        int min, max;
        const char* help;
    };
    // One row makes one option, and its environment variable follows from the name. The defaults
    // in the help are plain text, not read from the fields, so a changed initial value needs its
    // help changed too. A field whose 0 means "work it out", such as threads or
    // maxConnectionsPerAddress, has a minimum of 1 here: 0 is reached only by not giving the
    // option.
    const IntOption ints[] = {
        {"--turn-seconds", &o.match.turnSeconds, 1, 86'400, "length of one turn (default 45)"},
        {"--max-turns", &o.match.maxTurns, 1, 10'000, "finished turns without the code that make a draw (default 20)"},
        {"--abandon-limit", &o.match.abandonLimit, 0, 1'000'000,
         "a join is refused once the player left this many matches\nwithin the window (default 3; 0: never)"},
        {"--abandon-window-hours", &o.match.abandonWindowHours, 1, 24 * 365, "how far back left matches count (default 24)"},
        {"--wait-expire-seconds", &o.match.waitExpireSeconds, 1, 86'400,
         "a waiting player who stops checking leaves the queue\n(default 30)"},
        {"--finished-keep-seconds", &o.match.finishedKeepSeconds, 1, 86'400,
         "how long a finished match is still reported (default 300)"},
        {"--threads", &o.threads, 1, 256, "worker threads (default: one per CPU this process may use)"},
        {"--max-connections", &o.maxConnections, 1, 1'000'000, "open connections; more are answered 503 (default 10000)"},
        {"--max-connections-per-address", &o.maxConnectionsPerAddress, 1, 1'000'000,
         "open connections of one IPv4 address or IPv6 /64; more are\n"
         "answered 503 (default: a quarter of --max-connections, at most\n"
         "256; trusted proxies have no cap)"},
        {"--request-timeout-seconds", &o.requestTimeoutSeconds, 1, 3'600,
         "a request not complete within this, counted from accept or\nfrom its first byte, gets 408 (default 10)"},
        {"--idle-timeout-seconds", &o.idleTimeoutSeconds, 1, 86'400, "idle keep-alive connections are closed after this (default 60)"},
        {"--write-timeout-seconds", &o.writeTimeoutSeconds, 1, 3'600,
         "a client that takes no bytes of its replies this long is\ndropped (default 10)"},
        {"--store-timeout-ms", &o.storeTimeoutMs, 10, 60'000,
         "longest wait for Redis per command; a command not done by then is\n"
         "answered STORE_UNAVAILABLE and never applied later (default 1000)"},
        {"--drain-seconds", &o.drainSeconds, 0, 3'600,
         "on SIGTERM, how long the requests already read may take\nbefore the rest are cut (default 5)"},
        {"--joins-per-minute-per-token", &o.joins.perTokenPerMinute, 0, 1'000'000,
         "joins one token may make a minute, also as a burst; more get\nHTTP 429, reason RATE_LIMITED (default 10; 0: no limit)"},
        {"--joins-per-minute-per-address", &o.joins.perAddressPerMinute, 0, 1'000'000,
         "the same for one client address (default 60; 0: no limit)"},
    };
    // The table is gone once this function returns, but the parser keeps only the reference to the
    // field in `o`, a copy of the help and the copied bounds.
    for (const IntOption& opt : ints)
        app->add_option(opt.name, *opt.field, opt.help)->type_name("N")->check(Between(opt.min, opt.max));

    app->add_option("--trusted-proxy", o.trustedProxies,
                    "a proxy whose X-Forwarded-For names the client: an address or\n"
                    "CIDR block, repeated or comma-separated (default: none)")
        ->type_name("ADDR")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->delimiter(',')
        ->check(CLI::Validator(
            [](std::string& v) {
                // Add is used here only to test the syntax; the scratch list is thrown away and
                // the option stores the text itself.
                TrustedProxies scratch;
                std::string error;
                return scratch.Add(v, error) ? std::string() : WithoutName(error);
            },
            "", ""));
    app->add_option_function<std::string>(
           "--log-level",
           [&o](const std::string& v) { ParseLogLevel(v, o.logLevel); },
           "error, warn, info or debug (default info)")
        ->type_name("LEVEL")
        ->check(CLI::Validator(
            [](std::string& v) {
                LogLevel scratch;
                return ParseLogLevel(v, scratch) ? std::string()
                                                 : "wants error, warn, info or debug, got \"" + v + "\"";
            },
            "", ""));
    app->add_option("--log-file", o.logFile,
                    "append the log to FILE, reopened on SIGHUP (default: stderr)")
        ->type_name("FILE");
    app->add_option("--web-root", o.webRoot,
                    "serve the browser edition's files in DIR at / (GET, HEAD; a\n"
                    "FILE.gz beside FILE goes to clients that take gzip; names with\n"
                    "a hash of 8+ hex digits, app.3f9a0c1b.js, are cached a year,\n"
                    "others revalidated) (default: none, only the endpoints)")
        ->type_name("DIR");
    return app;
}

}  // namespace

int ServerOptions::EffectivePerAddress() const {
    // 0 is the field's initial value and means no cap was given.
    if (maxConnectionsPerAddress > 0) return maxConnectionsPerAddress;
    // A limit of 10000 gives 2500, cut to 256; a limit of 400 gives 100; a limit of 3 gives 0,
    // raised to 1 so that an address can still connect at all.
    return std::max(1, std::min(256, maxConnections / 4));
}

bool ParseRedisUrl(const std::string& url, RedisAddress& out, std::string& error) {
    const std::string prefix = "redis://";
    // The message is set up front so that each early return below already carries it; success
    // clears it at the end.
    error = "--redis wants redis://host:port[/db], got \"" + url + "\"";
    if (url.compare(0, prefix.size(), prefix) != 0) return false;
    std::string rest = url.substr(prefix.size());
    // Filled in place of `out`, which changes only on success. The defaults of RedisAddress, port
    // 6379 and database 0, stand for parts the URL leaves out.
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
    // A URL with user information before an '@' is refused, as is one without a host.
    if (rest.empty() || rest.find('@') != std::string::npos) return false;
    a.host = rest;
    out = a;
    error.clear();
    return true;
}

OptionsResult ParseOptions(int argc, const char* const* argv, const std::function<const char*(const char*)>& getenv,
                           const std::vector<std::string>& environmentNames) {
    OptionsResult result;
    // The parser writes straight into result.options, so each successful parse below adds to the
    // same settings.
    const std::unique_ptr<CLI::App> app = MakeParser(result.options);
    // The environment first, one variable at a time so an error names it; then the command line,
    // whose options overwrite what the environment set.
    std::set<std::string> known;
    for (const CLI::Option* opt : app->get_options()) {
        // The variable's name is built from the long name, so an option without one has no
        // environment form.
        if (opt->get_lnames().empty()) continue;
        const std::string option = "--" + opt->get_lnames().front();
        // These two are requests, not settings. They also stay out of `known`, so
        // PEGORA_SERVER_HELP is warned about like any unknown name.
        if (option == "--help" || option == "--version") continue;
        const std::string env = EnvName(option);
        known.insert(env);
        // An empty function object is allowed and means that no variable is looked up.
        const char* value = getenv ? getenv(env.c_str()) : nullptr;
        if (value == nullptr) continue;
        // The joined form, such as "--threads=4", ties the value to its option even if the value
        // starts with a dash.
        const std::string arg = option + "=" + value;
        const char* args[] = {kProgram, arg.c_str()};
        try {
            app->parse(2, args);
        } catch (const CLI::ParseError& e) {
            result.kind = OptionsResult::Kind::ERROR;
            result.message = env + ": " + e.what();
            return result;
        }
        // Drops what this parse collected but not the fields it wrote. The next parse therefore
        // runs callbacks only for the options it is given, and the command line replaces just the
        // settings it names.
        app->clear();
    }
    try {
        // The handlers for help and version must come before the one for ParseError: both
        // exceptions derive from it and would otherwise be reported as errors.
        app->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.kind = OptionsResult::Kind::HELP;
        result.message = app->help();
        return result;
    } catch (const CLI::CallForVersion&) {
        result.kind = OptionsResult::Kind::VERSION;
        result.message = std::string(kProgram) + " " + PEGORA_VERSION;
        return result;
    } catch (const CLI::ParseError& e) {
        result.kind = OptionsResult::Kind::ERROR;
        result.message = e.what();
        return result;
    }
    // Only the first leftover is reported. "--turn-second=5" gives "unknown option --turn-second",
    // without its value, and "foo" gives an unexpected argument.
    if (!app->remaining().empty()) {
        const std::string first = app->remaining().front();
        result.kind = OptionsResult::Kind::ERROR;
        result.message = first.rfind('-', 0) == 0 ? "unknown option " + first.substr(0, first.find('='))
                                                  : "unexpected argument \"" + first + "\"";
        return result;
    }
    // The service unit's variable for further command-line options: the unit expands it onto the
    // command line, so it is known without being an option.
    known.insert("PEGORA_SERVER_ARGS");
    // Reached only when the server is to run, as the other outcomes have returned by now. With the
    // default empty list there are no warnings.
    for (const std::string& name : environmentNames)
        if (name.rfind("PEGORA_SERVER_", 0) == 0 && known.count(name) == 0)
            result.warnings.push_back("the environment variable " + name +
                                      " names no option and is ignored (see --help)");
    return result;
}

std::string HelpText() {
    // The parser needs fields to bind to even though nothing is parsed.
    ServerOptions scratch;
    return MakeParser(scratch)->help();
}

}  // namespace pegora_server
