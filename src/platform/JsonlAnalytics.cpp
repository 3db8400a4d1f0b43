// The JSON-lines analytics services: line building, appending and the readiness thread.
#include "platform/JsonlAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <sys/stat.h>

#include "platform/BoundedFiles.h"
#include "platform/Services.h"

namespace platform {
namespace {

// Keys keep their insertion order, so every line reads time, event, params (as documented).
using json = nlohmann::ordered_json;

// One compact line. Texts that are not valid UTF-8 get U+FFFD in place of bad bytes instead of
// making the writer throw: an event is never lost to an odd byte in a parameter.
std::string toLine(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"; }

std::string cut(std::string_view text) { return cutText(text, kAnalyticsMaxValueBytes); }

json baseRecord(const Clock& clock, std::string_view name) {
    json j = json::object();
    j["time"] = clock.now().toInvariantText();
    j["event"] = cut(name);
    return j;
}

// Opens the file for one line; a path that holds no regular file is refused once for good (said
// once in the log, which goes to stderr too) and the service goes on without its file.
int openForAppend(const std::string& path, AnalyticsFileState& state) {
    if (state.refused.load()) return -1;
    std::string why;
    const int fd = openRegularForAppend(path, &why);
    if (fd < 0 && (why == "is a symbolic link" || why == "is not a regular file") && !state.refused.exchange(true))
        platform::log().error("analytics file " + path + " " + why + "; going on without it");
    return fd;
}

// Appends one line; false when it could not be written (a refused file is not written, but true).
bool appendLine(const std::string& path, const std::string& line, AnalyticsFileState& state) {
    int fd = openForAppend(path, state);
    if (fd < 0) return state.refused.load();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size + off_t(line.size()) > kAnalyticsMaxFileBytes) {
        ::close(fd);
        shiftGenerations(path, kAnalyticsGenerations);
        fd = openForAppend(path, state);
        if (fd < 0) return state.refused.load();
    }
    // One write per line: with O_APPEND the kernel places it at the end as a whole.
    ssize_t n;
    while ((n = ::write(fd, line.data(), line.size())) < 0 && errno == EINTR) {
    }
    const bool ok = n == ssize_t(line.size());
    return ::close(fd) == 0 && ok;
}

// Says at start, once, that a link or a FIFO holds the file's place.
void refuseIfPlanted(const std::string& path, AnalyticsFileState& state) {
    if (!isPlantedNonRegular(path)) return;
    state.refused.store(true);
    platform::log().error("analytics file " + path + " is not a regular file; going on without it");
}

}  // namespace

JsonlEngineAnalytics::JsonlEngineAnalytics(std::string path, const Clock* clock)
    : path_(std::move(path)), clock_(clock ? clock : &systemClock_) {
    boundOldGenerations(path_, {kAnalyticsMaxFileBytes, kAnalyticsGenerations});
    refuseIfPlanted(path_, state_);
}

void JsonlEngineAnalytics::customEvent(std::string_view name, const std::map<std::string, std::string>& params) {
    json j = baseRecord(*clock_, name);
    if (!params.empty()) {
        json p = json::object();
        for (const auto& [k, v] : params) p[cut(k)] = cut(v);
        j["params"] = std::move(p);
    }
    if (!appendLine(path_, toLine(j), state_))
        platform::log().error("analytics: could not write event " + std::string(name) + " to " + path_);
}

JsonlEventAnalytics::JsonlEventAnalytics(std::string path, const Clock* clock)
    : path_(std::move(path)), clock_(clock ? clock : &systemClock_) {
    boundOldGenerations(path_, {kAnalyticsMaxFileBytes, kAnalyticsGenerations});
    refuseIfPlanted(path_, state_);
}

JsonlEventAnalytics::~JsonlEventAnalytics() {
    if (readiness_.joinable()) readiness_.join();
}

void JsonlEventAnalytics::logEvent(std::string_view name) {
    if (!appendLine(path_, toLine(baseRecord(*clock_, name)), state_))
        throw std::runtime_error("eventlog: could not write to " + path_);
}

void JsonlEventAnalytics::logEvent(std::string_view name, std::string_view paramName, std::string_view paramValue) {
    json j = baseRecord(*clock_, name);
    j["params"] = json::object({{cut(paramName), cut(paramValue)}});
    if (!appendLine(path_, toLine(j), state_)) throw std::runtime_error("eventlog: could not write to " + path_);
}

void JsonlEventAnalytics::checkReadiness(std::function<void(bool ready)> done) {
    // A second check waits for the first one's thread, which only opens and closes a file.
    if (readiness_.joinable()) readiness_.join();
    readiness_ = std::thread([path = path_, state = &state_, done = std::move(done)] {
        const int fd = openForAppend(path, *state);
        const bool ok = fd >= 0;
        if (ok) ::close(fd);
        if (done) done(ok);
    });
}

}  // namespace platform
