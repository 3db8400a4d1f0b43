// Analytics services that record what was sent, for tests of the code that sends events.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Analytics.h"

namespace platform {

// Records every custom event with its parameters.
class MemoryEngineAnalytics final : public EngineAnalytics {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> params;
    };

    void customEvent(std::string_view name, const std::map<std::string, std::string>& params) override {
        events.push_back({std::string(name), params});
    }

    // Every event sent so far, oldest first.
    std::vector<Event> events;
};

// Records named events; the readiness answer is immediate or held until the test releases it.
class MemoryEventAnalytics final : public EventAnalytics {
public:
    struct Event {
        std::string name;
        std::optional<std::string> paramName;   // none for an event without parameter
        std::optional<std::string> paramValue;
    };

    // When set, logEvent throws std::runtime_error (plays a failing service) and records nothing.
    bool throwOnLog = false;
    // When true, checkReadiness answers at once with readyAnswer; otherwise the answer waits for
    // completeReadiness().
    bool answerImmediately = true;
    bool readyAnswer = true;

    std::string shortName() const override { return "memory"; }
    void logEvent(std::string_view name) override {
        if (throwOnLog) throw std::runtime_error("analytics service failed");
        events.push_back({std::string(name), std::nullopt, std::nullopt});
    }
    void logEvent(std::string_view name, std::string_view paramName, std::string_view paramValue) override {
        if (throwOnLog) throw std::runtime_error("analytics service failed");
        events.push_back({std::string(name), std::string(paramName), std::string(paramValue)});
    }
    void checkReadiness(std::function<void(bool ready)> done) override {
        ++readinessChecks;
        if (answerImmediately) {
            done(readyAnswer);
        } else {
            pending_ = std::move(done);
        }
    }
    // Delivers a held readiness answer; returns false when none was waiting.
    bool completeReadiness(bool ready) {
        if (!pending_) return false;
        auto done = std::move(pending_);
        pending_ = nullptr;
        done(ready);
        return true;
    }

    // Every event recorded so far, oldest first.
    std::vector<Event> events;
    // How often checkReadiness was called.
    int readinessChecks = 0;

private:
    std::function<void(bool)> pending_;
};

}  // namespace platform
