// Analytics services that write each event as one JSON line to a file in the data folder.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "platform/Analytics.h"
#include "platform/DateTime.h"
#include "platform/SystemClock.h"

namespace platform {

// Both files are private to the user (0600) and bounded like the log: once a file would pass
// kMaxFileBytes it becomes <file>.1 (older ones move up to .kGenerations, the oldest is dropped),
// and every name and value is cut to kMaxValueBytes.
inline constexpr long kAnalyticsMaxFileBytes = 1 << 20;
inline constexpr int kAnalyticsGenerations = 3;
inline constexpr std::size_t kAnalyticsMaxValueBytes = 1024;

// Whether a service's file was refused: its path held a symbolic link, a FIFO or anything but a
// regular file. Then the service goes on without the file (events are dropped, not errors); the
// refusal is logged once. Set from the readiness thread too, hence atomic.
struct AnalyticsFileState {
    std::atomic<bool> refused{false};
};

// Appends {"time":"yyyy-MM-dd HH:mm:ss","event":name[,"params":{...}]} per custom event. The file
// is opened for each event and closed again, and the line goes out in one write(2) with O_APPEND,
// so lines never interleave. A failed write is logged (the service must not disturb the game).
class JsonlEngineAnalytics final : public EngineAnalytics {
public:
    // The file name inside the data folder.
    static constexpr const char* kFileName = "analytics-engine.jsonl";

    // clock gives the time stamps; null means the system clock. Not owned.
    explicit JsonlEngineAnalytics(std::string path, const Clock* clock = nullptr);

    void customEvent(std::string_view name, const std::map<std::string, std::string>& params) override;

private:
    std::string path_;
    SystemClock systemClock_;
    const Clock* clock_;
    AnalyticsFileState state_;
};

// Appends {"time":...,"event":name[,"params":{paramName:value}]} per named event (error reports
// are named events with a parameter). logEvent throws std::runtime_error when the line could not
// be written. The readiness check runs on its own thread, which checks that the file can be opened
// for appending and then calls done once; the destructor waits for that thread.
class JsonlEventAnalytics final : public EventAnalytics {
public:
    // The file name inside the data folder.
    static constexpr const char* kFileName = "analytics-events.jsonl";

    explicit JsonlEventAnalytics(std::string path, const Clock* clock = nullptr);
    ~JsonlEventAnalytics() override;
    JsonlEventAnalytics(const JsonlEventAnalytics&) = delete;
    JsonlEventAnalytics& operator=(const JsonlEventAnalytics&) = delete;

    std::string shortName() const override { return "eventlog"; }
    void logEvent(std::string_view name) override;
    void logEvent(std::string_view name, std::string_view paramName, std::string_view paramValue) override;
    void checkReadiness(std::function<void(bool ready)> done) override;

private:
    std::string path_;
    SystemClock systemClock_;
    const Clock* clock_;
    AnalyticsFileState state_;
    std::thread readiness_;
};

}  // namespace platform
