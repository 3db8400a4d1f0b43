// The process-wide service table and the stderr fallback log.
#include "platform/Services.h"

#include <cstdio>

namespace platform {
namespace {

// Used before main() installs a real log, and in tools that need no log file.
class StderrLog final : public Log {
public:
    void info(std::string_view line) override { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); }
    void error(std::string_view line) override { std::fprintf(stderr, "ERROR %.*s\n", int(line.size()), line.data()); }
};

}  // namespace

Services& services() {
    static Services table;
    return table;
}

Log& log() {
    static StderrLog fallback;
    if (Log* installed = services().log) return *installed;
    return fallback;
}

}  // namespace platform
