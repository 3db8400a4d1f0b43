// The server's own rules beside the app's (one palette mapping for both) and its option parsing.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"
#include "multiplayer/protocol/PegoraServerPalette.h"
#include "server/RuleBook.h"
#include "server/Options.h"

namespace {

using namespace pegora_server;

// Calls the rule and option functions directly, without starting a server. The rule tests compare
// the server's palette strings with the app's own pin table, then hold drawn seeds, draft strings
// and tokens to their limits. The option tests hand ParseOptions an argument array, a lookup
// function in the place of getenv and sometimes a list of variable names, then check the kind of
// the result before its details.
TEST(ServerRulesTest, PaletteIsTheAppsMediumPaletteForEveryShift) {
    for (int shift = 0; shift <= PegoraServerPalette::MAX_SHIFT; ++shift) {
        std::string app;
        // Ordinals start at 1, so shift 3 asks for ordinal 4 first, and that palette begins with
        // D. The order of the letters counts too, because whole strings are compared.
        for (int i = 1; i <= PegoraDifficultyType::MEDIUM.diffColorNumber; ++i)
            app += PegoraGuessColorType::GetValidPinByOrdinalSeq(shift + i, &PegoraDifficultyType::MEDIUM)->colorCharCode;
        EXPECT_EQ(PegoraServerPalette::Colours(shift), app) << "shift " << shift;
    }
}

TEST(ServerRulesTest, DrawnMatchesUseOnlyTheirPaletteAndDraftsAreCheckedAgainstIt) {
    std::mt19937_64 random(42);
    std::map<int, int> lengths, firsts;
    for (int n = 0; n < 2000; ++n) {
        const MatchSeed seed = rulebook::DrawSeed(random);
        ++lengths[static_cast<int>(seed.secretCode.size())];
        ++firsts[seed.firstPlayer];
        // The secret's own size is passed as the wanted length, so this line tests the characters
        // alone; the lengths map deals with the size.
        ASSERT_TRUE(PegoraServerPalette::IsRoundString(seed.secretCode, seed.secretCode.size(), seed.shift)) << seed.secretCode;
        // IsRoundString accepts '0', as DA0B below shows, so a secret needs this extra check to
        // prove that every place holds a colour.
        EXPECT_EQ(seed.secretCode.find('0'), std::string::npos);
        EXPECT_GE(seed.shift, 0);
        EXPECT_LE(seed.shift, 8);
    }
    EXPECT_EQ(lengths.size(), 3u);  // 4, 5 and 6 all occur
    EXPECT_EQ(firsts.size(), 2u);
    // Shift 3: D..H, A, B; C is the colour left out.
    EXPECT_TRUE(PegoraServerPalette::IsRoundString("DA0B", 4, 3));
    // Each refused string breaks one rule for length 4 and shift 3: DACB uses the colour left out,
    // DA0 is one short, DA0BB one long, DAIB has a letter outside the palette and daab is in lower
    // case.
    EXPECT_FALSE(PegoraServerPalette::IsRoundString("DACB", 4, 3));
    EXPECT_FALSE(PegoraServerPalette::IsRoundString("DA0", 4, 3));
    EXPECT_FALSE(PegoraServerPalette::IsRoundString("DA0BB", 4, 3));
    EXPECT_FALSE(PegoraServerPalette::IsRoundString("DAIB", 4, 3));
    EXPECT_FALSE(PegoraServerPalette::IsRoundString("daab", 4, 3));
}

TEST(ServerRulesTest, TokensArePrintableAsciiWithoutSpaces) {
    EXPECT_TRUE(rulebook::IsValidToken("a"));
    // 128 characters are still accepted and 129 are refused below; '!' is the first printable
    // character after the space, so it tests the lower end of the character range too.
    EXPECT_TRUE(rulebook::IsValidToken(std::string(128, '!')));
    EXPECT_FALSE(rulebook::IsValidToken(""));
    EXPECT_FALSE(rulebook::IsValidToken(std::string(129, 'a')));
    EXPECT_FALSE(rulebook::IsValidToken("a b"));
    EXPECT_FALSE(rulebook::IsValidToken("a\x7f"));
    EXPECT_FALSE(rulebook::IsValidToken("\xc3\xa9"));
    // The explicit length 3 keeps the zero byte in the string; without it the constructor would
    // stop there and test the valid token "a".
    EXPECT_FALSE(rulebook::IsValidToken(std::string("a\0b", 3)));
}

TEST(ServerOptionsTest, DefaultsEnvironmentAndCommandLine) {
    const char* none[] = {"pegora-server"};
    const auto defaults = ParseOptions(1, none, {});
    ASSERT_EQ(defaults.kind, OptionsResult::Kind::RUN);
    EXPECT_EQ(defaults.options.listenHost, "127.0.0.1");
    EXPECT_EQ(defaults.options.listenPort, 8787);
    EXPECT_FALSE(defaults.options.useRedis);
    EXPECT_EQ(defaults.options.match.turnSeconds, 45);
    EXPECT_EQ(defaults.options.match.maxTurns, 20);
    EXPECT_EQ(defaults.options.match.abandonLimit, 3);
    EXPECT_EQ(defaults.options.match.abandonWindowHours, 24);
    EXPECT_EQ(defaults.options.match.waitExpireSeconds, 30);
    EXPECT_EQ(defaults.options.match.finishedKeepSeconds, 300);
    EXPECT_EQ(defaults.options.maxConnections, 10000);
    EXPECT_EQ(defaults.options.storeTimeoutMs, 1000);
    // A quarter of the 10000 connections would be 2500, so the derived limit stops at 256 here;
    // with 100 connections the next test gets 25.
    EXPECT_EQ(defaults.options.EffectivePerAddress(), 256);
    EXPECT_EQ(defaults.options.requestTimeoutSeconds, 10);
    EXPECT_EQ(defaults.options.idleTimeoutSeconds, 60);
    EXPECT_EQ(defaults.options.writeTimeoutSeconds, 10);
    EXPECT_EQ(defaults.options.drainSeconds, 5);
    EXPECT_EQ(defaults.options.joins.perTokenPerMinute, 10);
    EXPECT_EQ(defaults.options.joins.perAddressPerMinute, 60);
    EXPECT_TRUE(defaults.options.trustedProxies.empty());
    EXPECT_EQ(defaults.options.webRoot, "");
    EXPECT_EQ(defaults.options.logFile, "");
    EXPECT_EQ(defaults.options.threads, 0);

    const std::map<std::string, std::string> env = {{"PEGORA_SERVER_TURN_SECONDS", "30"},
                                                    {"PEGORA_SERVER_MAX_TURNS", "9"},
                                                    {"PEGORA_SERVER_REDIS", "redis://10.1.2.3:6400/2"},
                                                    {"PEGORA_SERVER_LOG_LEVEL", "debug"}};
    // Like the C getenv, this returns null for an unset name. The pointers lead into env, which
    // must therefore outlive the ParseOptions call.
    auto getenv = [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    // Both spellings are used, the value as a separate argument and after an equals sign.
    // --turn-seconds is also set to 30 in the environment, which lets the test see which source
    // wins.
    const char* args[] = {"pegora-server", "--turn-seconds", "12", "--listen=0.0.0.0:9000", "--threads", "3"};
    const auto r = ParseOptions(6, args, getenv);
    ASSERT_EQ(r.kind, OptionsResult::Kind::RUN) << r.message;
    EXPECT_EQ(r.options.match.turnSeconds, 12);  // the command line wins
    EXPECT_EQ(r.options.match.maxTurns, 9);
    EXPECT_TRUE(r.options.useRedis);
    EXPECT_EQ(r.options.redis.host, "10.1.2.3");
    EXPECT_EQ(r.options.redis.port, 6400);
    EXPECT_EQ(r.options.redis.db, 2);
    EXPECT_EQ(r.options.logLevel, LogLevel::DEBUG);
    EXPECT_EQ(r.options.listenHost, "0.0.0.0");
    EXPECT_EQ(r.options.listenPort, 9000);
    EXPECT_EQ(r.options.threads, 3);
}

TEST(ServerOptionsTest, NewerOptionsTheirEnvironmentFormsAndUnknownVariables) {
    const std::map<std::string, std::string> env = {{"PEGORA_SERVER_TRUSTED_PROXY", "10.0.0.1,fd00::/8"},
                                                    {"PEGORA_SERVER_DRAIN_SECONDS", "9"},
                                                    {"PEGORA_SERVER_WEB_ROOT", "/srv/pegora"},
                                                    {"PEGORA_SERVER_TRUN_SECONDS", "3"}};
    auto getenv = [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    // The lookup can only answer for names it is asked about, so finding a misspelt variable takes
    // this list. PATH and PEGORA_JOBS lack the PEGORA_SERVER_ prefix and PEGORA_SERVER_ARGS has
    // it, yet none of the three may cause a warning.
    const std::vector<std::string> names = {"PATH", "PEGORA_SERVER_ARGS", "PEGORA_SERVER_TRUSTED_PROXY", "PEGORA_SERVER_DRAIN_SECONDS",
                                            "PEGORA_SERVER_WEB_ROOT", "PEGORA_SERVER_TRUN_SECONDS", "PEGORA_JOBS"};
    const char* args[] = {"pegora-server",
                          "--max-connections", "100",
                          "--write-timeout-seconds=3",
                          "--joins-per-minute-per-token", "0",
                          "--log-file", "/var/log/pegora/server.log",
                          "--drain-seconds", "2", "--drain-seconds", "4"};  // the last one wins
    const auto r = ParseOptions(static_cast<int>(std::size(args)), args, getenv, names);
    ASSERT_EQ(r.kind, OptionsResult::Kind::RUN) << r.message;
    EXPECT_EQ(r.options.trustedProxies, (std::vector<std::string>{"10.0.0.1", "fd00::/8"}));
    EXPECT_EQ(r.options.drainSeconds, 4);
    EXPECT_EQ(r.options.webRoot, "/srv/pegora");
    EXPECT_EQ(r.options.writeTimeoutSeconds, 3);
    // Zero is a valid value here, unlike for --turn-seconds, where the bad-value test expects an
    // error.
    EXPECT_EQ(r.options.joins.perTokenPerMinute, 0);
    EXPECT_EQ(r.options.logFile, "/var/log/pegora/server.log");
    EXPECT_EQ(r.options.EffectivePerAddress(), 25);  // a quarter of --max-connections
    // An unknown variable gives a warning and leaves the kind at RUN. ASSERT guards the index into
    // the vector on the next line.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find("PEGORA_SERVER_TRUN_SECONDS"), std::string::npos);

    // The command line's list replaces the environment's.
    const char* proxyArgs[] = {"pegora-server", "--trusted-proxy", "192.0.2.1", "--trusted-proxy", "192.0.2.2"};
    // Repeating this option adds to the list, whereas a repeated --drain-seconds keeps only its
    // last value. The lookup still offers the two environment proxies, and neither may remain.
    EXPECT_EQ(ParseOptions(5, proxyArgs, getenv).options.trustedProxies,
              (std::vector<std::string>{"192.0.2.1", "192.0.2.2"}));
    const char* version[] = {"pegora-server", "--version"};
    const auto v = ParseOptions(2, version, {});
    EXPECT_EQ(v.kind, OptionsResult::Kind::VERSION);
    EXPECT_EQ(v.message.rfind("pegora-server ", 0), 0u);
}

TEST(ServerOptionsTest, HelpListsEveryOptionAndBadValuesAreErrors) {
    const char* help[] = {"pegora-server", "--help"};
    const auto h = ParseOptions(2, help, {});
    ASSERT_EQ(h.kind, OptionsResult::Kind::HELP);
    for (const char* name : {"--listen", "--redis", "--turn-seconds", "--max-turns", "--abandon-limit",
                             "--abandon-window-hours", "--wait-expire-seconds", "--finished-keep-seconds",
                             "--threads", "--log-level", "--max-connections", "--store-timeout-ms",
                             "--max-connections-per-address", "--request-timeout-seconds", "--idle-timeout-seconds",
                             "--write-timeout-seconds", "--drain-seconds", "--trusted-proxy",
                             "--joins-per-minute-per-token", "--joins-per-minute-per-address", "--log-file",
                             "--web-root", "--version", "PEGORA_SERVER_", "SIGHUP", "SIGTERM"})
        EXPECT_NE(h.message.find(name), std::string::npos) << name;

    // The rows cover a missing value, an unknown name, a stray argument, malformed values and
    // values out of range: port 99999 is above 65535, and a /40 prefix is longer than the 32 bits
    // of an IPv4 address.
    const std::vector<std::vector<const char*>> bad = {
        {"pegora-server", "--turn-seconds", "0"},   {"pegora-server", "--turn-seconds", "x"},
        {"pegora-server", "--turn-seconds"},        {"pegora-server", "--listen", "8787"},
        {"pegora-server", "--listen", "h:99999"},   {"pegora-server", "--redis", "http://x:1"},
        {"pegora-server", "--redis", "redis://"},   {"pegora-server", "--redis", "redis://h:0"},
        {"pegora-server", "--log-level", "loud"},   {"pegora-server", "--frobnicate", "1"},
        {"pegora-server", "stray"},                 {"pegora-server", "--threads", "-2"},
        {"pegora-server", "--store-timeout-ms", "5"},
        {"pegora-server", "--trusted-proxy", "10.0.0.0/40"}, {"pegora-server", "--drain-seconds", "-1"},
        {"pegora-server", "--max-connections-per-address", "0"}, {"pegora-server", "--write-timeout-seconds", "x"},
    };
    for (const auto& argv : bad) {
        const auto r = ParseOptions(static_cast<int>(argv.size()), argv.data(), {});
        EXPECT_EQ(r.kind, OptionsResult::Kind::ERROR) << argv[1];
        EXPECT_FALSE(r.message.empty());
    }
    // The argument list holds only the program name, so the error can come only from the
    // environment, and the message has to name the variable for the user to find it.
    auto badEnv = [](const char* name) -> const char* {
        return std::string(name) == "PEGORA_SERVER_MAX_TURNS" ? "many" : nullptr;
    };
    const char* none[] = {"pegora-server"};
    const auto r = ParseOptions(1, none, badEnv);
    EXPECT_EQ(r.kind, OptionsResult::Kind::ERROR);
    EXPECT_NE(r.message.find("PEGORA_SERVER_MAX_TURNS"), std::string::npos);
}

}  // namespace
