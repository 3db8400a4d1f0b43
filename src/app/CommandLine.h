// What the pegora program's two option parsers (game options, catalogue commands) share: the
// usage-error form, the version line and CLI11's failures told in the program's own words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class ParseError;
}

// "<program>: <message>" and a pointer to the program's help, the two lines printed on stderr
// (with exit code 2) for any usage error.
std::string usageErrorText(std::string_view program, std::string_view message);

// "<program> <version>", the line --version prints on stdout.
std::string versionText(std::string_view program);

// A CLI11 parse failure as a message: a missing value, a value given to a flag and an option
// given twice are said plainly; anything else keeps CLI11's own text.
std::string describeParseError(const CLI::ParseError& error);

// "option '--x' needs a value" for the first argument of the form "--x=" (an empty value after
// the sign, which CLI11 would read as no value at all and take the next argument instead); ""
// when there is none. Checked before CLI11 parses.
std::string findEmptyInlineValue(int argc, const char* const* argv, int first);

// Arguments CLI11 left over (parsed with extras allowed) as a message naming the first one:
// "unknown option '--x'" or "unexpected argument 'x'"; empty when nothing was left.
std::string describeExtras(const std::vector<std::string>& extras);
