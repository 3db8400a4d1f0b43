// WebEventAnalytics: events forwarded, readiness checked in place.
#include "platform/web/WebEventAnalytics.h"

#include <cstdio>
#include <utility>

namespace platform::web {

// Forwards events to the wrapped log, and tests readiness by opening path_ for appending, which
// creates a missing file but keeps the contents of an existing one.
WebEventAnalytics::WebEventAnalytics(EventAnalytics& inner, std::string path) : inner_(inner), path_(std::move(path)) {}

void WebEventAnalytics::checkReadiness(std::function<void(bool ready)> done) {
    std::FILE* f = std::fopen(path_.c_str(), "a");
    const bool ok = f != nullptr;
    if (f) std::fclose(f);
    if (done) done(ok);
}

}  // namespace platform::web
