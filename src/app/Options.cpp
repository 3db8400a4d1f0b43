// Option parsing: "--name value" and "--name=value", sizes as WxH, bounded values.
#include "app/Options.h"

#include <charconv>
#include <string_view>

namespace {

// Splits at the first lower-case 'x' and needs both halves to be whole numbers, so "540x960" gives
// 540 and 960, while "540x960x2" fails because its second half leaves "x2" unread. The outputs may
// already be written when this returns false, so a caller must not use them then.
bool parseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto num = [](std::string_view t, int& out) {
        if (t.empty()) return false;
        // from_chars does not throw: overflow shows in ec, and trailing text shows as ptr stopping
        // short of the end. It takes a minus sign but no plus sign or leading space, so "-540"
        // parses here and is turned away by the range check.
        auto r = std::from_chars(t.data(), t.data() + t.size(), out);
        return r.ec == std::errc() && r.ptr == t.data() + t.size();
    };
    // Short-circuiting matters: the bounds are tested only once both numbers have parsed. Both
    // limits are inclusive.
    return num(text.substr(0, x), w) && num(text.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

}  // namespace

// One pass from left to right that stops at the first bad argument. A repeated option overwrites
// the earlier value, and error is left untouched on success.
std::optional<AppOptions> parseOptions(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view name = arg, value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--data-dir=a=b" yields the value "a=b". A single-dash
        // argument is never split, which makes "-h=1" an unknown option.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        // An inline value counts even when empty, so "--lang=" does not consume the next argument.
        // Otherwise the captured i moves forward, which keeps the loop from reading the value as
        // an option; the next argument is taken whatever it looks like.
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                error = "option " + std::string(name) + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Switches can only be turned on: "--headless=1" is an error rather than a way to set
        // them.
        auto flag = [&](bool& field) {
            if (inlineValue) {
                error = "option " + std::string(name) + " takes no value";
                return false;
            }
            field = true;
            return true;
        };
        if (name == "--help" || name == "-h") {
            if (!flag(o.help)) return std::nullopt;
        } else if (name == "--headless") {
            if (!flag(o.headless)) return std::nullopt;
        } else if (name == "--automation") {
            if (!flag(o.automation)) return std::nullopt;
            // Set here so the rest of the program can test headless alone, wherever the option
            // stands on the line.
            o.headless = true;
        } else if (name == "--generator") {
            if (!flag(o.generator)) return std::nullopt;
        } else if (name == "--test-screen") {
            if (!flag(o.testScreen)) return std::nullopt;
        } else if (name == "--startup-probe") {
            if (!flag(o.startupProbe)) return std::nullopt;
        } else if (name == "--screenshot") {
            if (!takeValue()) return std::nullopt;
            // The comma expression stores the message and then returns the empty optional. The
            // test catches both "--screenshot=" and an empty argument.
            if (value.empty()) return error = "--screenshot needs a file name", std::nullopt;
            o.screenshotPath = value;
            // Saving the frame is part of the probe, so the one option is enough.
            o.startupProbe = true;
        } else if (name == "--data-dir") {
            if (!takeValue()) return std::nullopt;
            if (value.empty()) return error = "--data-dir needs a folder", std::nullopt;
            o.dataDir = value;
        } else if (name == "--lang") {
            if (!takeValue()) return std::nullopt;
            // An empty code is accepted and means the same as leaving the option out.
            o.language = value;
        } else if (name == "--size") {
            if (!takeValue()) return std::nullopt;
            // The size is parsed straight into o, which is dropped on failure, so a half-written
            // size never reaches the caller.
            if (!parseSize(value, o.width, o.height))
                return error = "--size wants WIDTHxHEIGHT between 64 and 8192, got \"" + std::string(value) + "\"",
                       std::nullopt;
        } else if (name == "--server-url") {
            if (!takeValue()) return std::nullopt;
            // Only the prefix is checked, in lower case. An empty value fails too, so the built-in
            // URL is chosen by omitting the option.
            if (!(value.starts_with("http://") || value.starts_with("https://")))
                return error = "--server-url must start with http:// or https://", std::nullopt;
            o.serverUrl = value;
        } else if (name == "--legacy-db-dir") {
            if (!takeValue()) return std::nullopt;
            if (value.empty()) return error = "--legacy-db-dir needs a folder", std::nullopt;
            o.legacyDatabaseDir = value;
        } else if (name == "--assets") {
            if (!takeValue()) return std::nullopt;
            o.assetDir = value;
        } else {
            // Quotes the whole argument, including any "=value" part. Plain words without dashes
            // end up here as well.
            error = "unknown option \"" + std::string(arg) + "\"";
            return std::nullopt;
        }
    }
    // Help does not end parsing early, so a bad option after --help still gives an error.
    return o;
}

// Written by hand: the size default shown must be kept in step with AppOptions, and the option
// names with parseOptions.
std::string usageText() {
    return "usage: pegora [options]\n"
           "       pegora generate|show|count|verify ...   (board catalogue commands)\n"
           "\n"
           "options:\n"
           "  --data-dir DIR     folder for preferences, logs and analytics (default: XDG data folder)\n"
           "  --lang CODE        language instead of the device's (en, es, pt)\n"
           "  --size WxH         window size in pixels (default 540x960)\n"
           "  --server-url URL   match server URL (http:// or https://; default\n"
           "                     http://127.0.0.1:8787/drovikapi/PegoraAPI)\n"
           "  --assets DIR       packaged assets folder (default: found next to the program)\n"
           "  --legacy-db-dir DIR  other folder to look in for the older edition's database (pegoradyn)\n"
           "  --headless         run without a window (software rendering, virtual clock)\n"
           "  --automation       headless, reading one JSON command per line on stdin\n"
           "  --generator        open the board generator screen\n"
           "  --test-screen      open the engine test screen instead of the game\n"
           "  --startup-probe    quit after the first drawn frame, printing the time it took\n"
           "  --screenshot PNG   like --startup-probe, saving the first drawn frame as PNG\n"
           "  --help             this text\n";
}
