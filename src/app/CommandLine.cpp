// Usage-error form, version line and CLI11 failure messages of the pegora program.
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include "PegoraVersion.h"

std::string usageErrorText(std::string_view program, std::string_view message) {
    std::string text;
    text.append(program).append(": ").append(message).append("\n");
    text.append("Try '").append(program).append(" --help' for more information.\n");
    return text;
}

std::string versionText(std::string_view program) { return std::string(program) + " " + PEGORA_VERSION + "\n"; }

std::string describeParseError(const CLI::ParseError& error) {
    // CLI11 (2.x) words these as "--x: 1 required TEXT missing", "x was given a disallowed flag
    // override" and "--x: At Most 1 required but received 2". A CLI11 whose wording differs keeps
    // its own text, which is still right, only less plain.
    const std::string text = error.what();
    const std::string_view view = text;
    if (const auto colon = view.find(": "); colon != std::string_view::npos && view.substr(0, 2) == "--") {
        const std::string_view name = view.substr(0, colon);
        const std::string_view rest = view.substr(colon + 2);
        if (rest.ends_with(" missing") && rest.find(" required ") != std::string_view::npos)
            return "option '" + std::string(name) + "' needs a value";
        if (rest.starts_with("At Most 1 required but received"))
            return "option '" + std::string(name) + "' given twice";
    }
    if (const auto at = view.find(" was given a disallowed flag override"); at != std::string_view::npos)
        return "option '--" + std::string(view.substr(0, at)) + "' takes no value";
    return text;
}

std::string findEmptyInlineValue(int argc, const char* const* argv, int first) {
    for (int i = first; i < argc; ++i) {
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (arg.size() > 3 && arg.starts_with("--") && arg.back() == '=' && arg.find('=') == arg.size() - 1)
            return "option '" + std::string(arg.substr(0, arg.size() - 1)) + "' needs a value";
    }
    return {};
}

std::string describeExtras(const std::vector<std::string>& extras) {
    if (extras.empty()) return {};
    const std::string& first = extras.front();
    if (first.size() > 1 && first[0] == '-') {
        // "--name=value" names the option without its value.
        const std::string name = first.substr(0, first.find('='));
        return "unknown option '" + name + "'";
    }
    return "unexpected argument '" + first + "'";
}
