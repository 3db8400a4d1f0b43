// The two analytics event services: the engine's custom-event service and the event/error service.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The engine's analytics service: custom events with an optional parameter dictionary.
class EngineAnalytics {
public:
    virtual ~EngineAnalytics() = default;
    // Sends a custom event; params may be empty (an event without data).
    virtual void customEvent(std::string_view name, const std::map<std::string, std::string>& params) = 0;
};

// The second service: named events with an optional string parameter, used for error reports too.
// Its methods may throw std::exception on failure; callers catch and log.
class EventAnalytics {
public:
    virtual ~EventAnalytics() = default;
    // Short lower-case name used in log lines about this service.
    virtual std::string shortName() const = 0;
    // Logs an event without parameter.
    virtual void logEvent(std::string_view name) = 0;
    // Logs an event with one string parameter.
    virtual void logEvent(std::string_view name, std::string_view paramName, std::string_view paramValue) = 0;
    // Starts the readiness check off the main thread; done(true) is called once, from any thread,
    // when the service can be used (done(false) when it cannot).
    virtual void checkReadiness(std::function<void(bool ready)> done) = 0;
};

}  // namespace platform
