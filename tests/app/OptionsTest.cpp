// Command-line parsing: accepted forms, implied flags, and every kind of usage error.
#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the arguments by value because argv needs writable characters that stay alive during the
// call. The program name is inserted before any pointer is collected, since growing the vector
// later could move the strings and leave the pointers dangling.
std::optional<AppOptions> parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "pegora");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

// Mixes "--name value" with "--name=value" in one command line, then covers the defaults and the
// flags that switch on another one.
TEST(Options, AcceptsEveryOptionInBothForms) {
    std::string error;
    auto o = parse({"--data-dir", "/tmp/d", "--lang=pt", "--size", "720x1280", "--server-url",
                    "https://example.org/drovikapi/PegoraAPI", "--generator", "--legacy-db-dir", "/tmp/old"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->language, "pt");
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_EQ(o->serverUrl, "https://example.org/drovikapi/PegoraAPI");
    EXPECT_TRUE(o->generator);
    EXPECT_EQ(o->legacyDatabaseDir, "/tmp/old");
    EXPECT_FALSE(o->headless);

    // No arguments at all is a valid command line and gives the 540x960 window.
    auto defaults = parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->width, 540);
    EXPECT_EQ(defaults->height, 960);

    auto automation = parse({"--automation"}, error);
    ASSERT_TRUE(automation);
    EXPECT_TRUE(automation->headless);  // automation always runs headless

    auto probe = parse({"--screenshot=/tmp/s.png", "--version", "--assets", "/opt/a"}, error);
    ASSERT_TRUE(probe) << error;
    EXPECT_TRUE(probe->startupProbe);  // a screenshot is taken by the start-up probe
    EXPECT_TRUE(probe->version);
    EXPECT_EQ(probe->assetDir, "/opt/a");
}

TEST(Options, RefusesBadInputWithAMessageNamingIt) {
    // Each row holds the arguments and a piece of the expected message. Rows with just an option
    // name leave the rest of the wording free. "--bogus=1" must be reported without its value, and
    // 99999999999 is there because it does not fit a 32-bit integer.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1", "--headless"}, "unknown option '--bogus'"},
        {{"--data-dir"}, "option '--data-dir' needs a value"},
        {{"--lang", "en", "--lang", "es"}, "option '--lang' given twice"},
        {{"--version=2"}, "option '--version' takes no value"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--data-dir="}, "--data-dir"},
        {{"--legacy-db-dir="}, "--legacy-db-dir"},
        {{"--size", "540"}, "--size"},
        {{"--size", "10x10"}, "--size"},
        {{"--size", "540x960x2"}, "--size"},
        {{"--size", "-540x960"}, "--size"},
        {{"--size", "99999999999x960"}, "--size"},
        {{"--server-url", "ftp://x"}, "--server-url"},
        {{"--server-url", "file:///etc/passwd"}, "--server-url"},
        {{"--headless=yes"}, "takes no value"},
        {{"positional"}, "unexpected argument 'positional'"},
        {{"--headless", "-"}, "unexpected argument '-'"},
    };
    for (const auto& [args, fragment] : cases) {
        // Names the row's first argument in a failure, as the expectations below are shared by all
        // rows.
        SCOPED_TRACE(args[0]);
        // A fresh text per row, so a message left by an earlier row cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(parse(args, error));
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

}  // namespace
