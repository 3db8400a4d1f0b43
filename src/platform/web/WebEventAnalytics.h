// The second analytics service in the browser: the data folder's event log, checked without a thread.
#pragma once

#include <memory>
#include <string>

#include "platform/Analytics.h"

namespace platform::web {

// Forwards events to the desktop's JSON-lines event log and answers the readiness check on the
// main thread (a page without threads cannot start the desktop log's checking thread): the check
// opens the log for appending and calls done with the outcome before it returns.
class WebEventAnalytics final : public EventAnalytics {
public:
    WebEventAnalytics(EventAnalytics& inner, std::string path);

    std::string shortName() const override { return inner_.shortName(); }
    void logEvent(std::string_view name) override { inner_.logEvent(name); }
    void logEvent(std::string_view name, std::string_view paramName, std::string_view paramValue) override {
        inner_.logEvent(name, paramName, paramValue);
    }
    void checkReadiness(std::function<void(bool ready)> done) override;

private:
    EventAnalytics& inner_;
    std::string path_;
};

}  // namespace platform::web
