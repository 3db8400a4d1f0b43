// Option parsing with CLI11: "--name value" and "--name=value", sizes as WxH, bounded values.
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <string_view>

#include "app/CommandLine.h"

namespace {

// Turns the program's arguments into an AppOptions, or into one message naming the first fault
// found. The work runs in stages that each assume the earlier ones passed: a scan for empty "--x="
// values, the CLI11 parse, leftover arguments, then the value checks, and last the options that
// switch on others. CLI11 writes straight into the result's fields, except for the size, which
// stays text until parseSize splits it at the first 'x'. "540x960" gives 540 and 960, while
// "540x960x2" fails because digits must fill each part.
bool parseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto num = [](std::string_view t, int& out) {
        if (t.empty()) return false;
        auto r = std::from_chars(t.data(), t.data() + t.size(), out);
        // The end check refuses trailing characters such as "960px"; a number too big for int
        // fails through the error code.
        return r.ec == std::errc() && r.ptr == t.data() + t.size();
    };
    return num(text.substr(0, x), w) && num(text.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

// The checks CLI11 does not make: values that must not be empty, the size and the URL's scheme.
// Returns the first fault, or "" when the options hold together.
std::string checkValues(const CLI::App& app, AppOptions& o, const std::string& size) {
    // count() tells an option that was given from one left at its default, so an empty path is a
    // fault only when the user typed it, as in --screenshot "".
    if (app.count("--screenshot") && o.screenshotPath.empty()) return "--screenshot needs a file name";
    if (app.count("--data-dir") && o.dataDir.empty()) return "--data-dir needs a folder";
    if (app.count("--legacy-db-dir") && o.legacyDatabaseDir.empty()) return "--legacy-db-dir needs a folder";
    // The width and height are written only here, so without --size the defaults of 540 and 960
    // stand.
    if (app.count("--size") && !parseSize(size, o.width, o.height))
        return "--size wants WIDTHxHEIGHT between 64 and 8192, got \"" + size + "\"";
    if (app.count("--server-url") && !(o.serverUrl.starts_with("http://") || o.serverUrl.starts_with("https://")))
        return "--server-url must start with http:// or https://";
    return {};
}

}  // namespace

std::optional<AppOptions> parseOptions(int argc, char** argv, std::string& error) {
    // The parser keeps references to this and to the size text, so both must outlive the parse.
    AppOptions o;
    std::string size;
    CLI::App app{"Pegora, a code-breaking puzzle game", "pegora"};
    // This also frees the names -h and --help, which CLI11 claims by default, for the flag
    // registered below.
    app.set_help_flag();  // --help prints usageText(), the program's own
    app.allow_extras();   // leftovers are reported in the program's words (describeExtras)
    // With overrides disabled, "--headless=false" is an error instead of quietly setting the flag
    // to false.
    auto flag = [&app](const char* name, bool& field) { app.add_flag(name, field)->disable_flag_override(); };
    flag("-h,--help", o.help);
    flag("--version", o.version);
    flag("--headless", o.headless);
    flag("--automation", o.automation);
    flag("--generator", o.generator);
    flag("--test-screen", o.testScreen);
    flag("--startup-probe", o.startupProbe);
    app.add_option("--screenshot", o.screenshotPath);
    app.add_option("--data-dir", o.dataDir);
    app.add_option("--lang", o.language);
    app.add_option("--size", size);
    app.add_option("--server-url", o.serverUrl);
    app.add_option("--legacy-db-dir", o.legacyDatabaseDir);
    app.add_option("--assets", o.assetDir);
    error = findEmptyInlineValue(argc, argv, 1);
    if (!error.empty()) return std::nullopt;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        error = describeParseError(e);
        return std::nullopt;
    }
    // Unknown arguments are reported ahead of bad values, and a later check never replaces an
    // earlier message.
    error = describeExtras(app.remaining());
    if (error.empty()) error = checkValues(app, o, size);
    if (!error.empty()) return std::nullopt;
    if (o.automation) o.headless = true;
    // An empty path can only mean the option was absent, since checkValues has already refused a
    // given but empty one.
    if (!o.screenshotPath.empty()) o.startupProbe = true;
    return o;
}

// Written by hand, so an option added to parseOptions needs its own line here too.
std::string usageText() {
    return "usage: pegora [options]\n"
           "       pegora generate|show|count|verify|par ...   (board catalogue commands; pegora help)\n"
           "\n"
           "options:\n"
           "  --data-dir DIR     folder for preferences (default: XDG data folder); with it, also\n"
           "                     for logs and analytics (default: XDG state folder)\n"
           "  --lang CODE        language instead of the device's (en, es, pt)\n"
           "  --size WxH         window size in pixels (default 540x960)\n"
           "  --server-url URL   match server URL (http:// or https://; default\n"
           "                     http://127.0.0.1:8787/drovikapi/PegoraAPI)\n"
           "  --assets DIR       packaged assets folder (default: $PEGORA_ASSETS, else found from\n"
           "                     the program's own folder)\n"
           "  --legacy-db-dir DIR  other folder to look in for the older edition's database (pegoradyn)\n"
           "  --headless         run without a window (software rendering, virtual clock)\n"
           "  --automation       headless, reading one JSON command per line on stdin\n"
           "  --generator        open the board generator screen\n"
           "  --test-screen      open the engine test screen instead of the game\n"
           "  --startup-probe    quit after the first drawn frame, printing the time it took\n"
           "  --screenshot PNG   like --startup-probe, saving the first drawn frame as PNG\n"
           "  --version          print the version\n"
           "  --help             this text\n";
}
