// Shared fixtures of the persistence tests: in-memory services and a recording stand-in for the hub.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "persistence/PegoraPersistenceHost.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/FixedClock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/ScriptedRandom.h"
#include "platform/Services.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraIntraMatchManager.h"

namespace pegora_test {

// Files on the real disk under a fresh temporary folder: SQLite needs real paths.
class DiskFileSystem final : public platform::FileSystem {
public:
    // The folder is stored as given and is not created here, so a test has to hand in one that
    // exists before files are written below it.
    explicit DiskFileSystem(std::filesystem::path data) : data_(std::move(data)) {}
    std::string dataFolder() const override { return data_.string(); }
    // The error_code overload turns a missing path or a denied lookup into false instead of an
    // exception. A folder gives false too, because the check asks for a regular file.
    bool exists(std::string_view path) const override {
        std::error_code ec;
        return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
    }
    bool copy(std::string_view from, std::string_view to) override {
        std::error_code ec;
        // Without this option copy_file reports an error when the target exists, and a second copy
        // onto the same backup name would return false.
        std::filesystem::copy_file(std::filesystem::path(from), std::filesystem::path(to),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        return !ec;
    }
    // False covers two cases, nothing at the path and a removal that failed, because the error
    // code is not passed on.
    bool remove(std::string_view path) override {
        std::error_code ec;
        return std::filesystem::remove(std::filesystem::path(path), ec);
    }
    // Binary mode keeps line endings and zero bytes as they are, and trunc drops the old text. If
    // the file can't be opened, the stream is already in a failed state, the write does nothing
    // and the result is false.
    bool createTextFile(std::string_view path, std::string_view text) override {
        std::ofstream out{std::string(path), std::ios::binary | std::ios::trunc};
        out << text;
        return bool(out);
    }
    // Nullopt means the file could not be opened; an empty file gives an empty string, so callers
    // can tell the two apart.
    std::optional<std::string> readTextFile(std::string_view path) const override {
        std::ifstream in{std::string(path), std::ios::binary};
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path data_;
};

// The hub as the persistence managers see it, recording what they ask of it.
class RecordingHost final : public PegoraPersistenceHost {
public:
    struct SentEvent {
        PegoraAnalyticsEventType type;
        std::string paramName, paramValue;
    };
    struct Report {
        std::string code, message;
    };

    // The managers receive this host while it is still being built. Fields are set up in
    // declaration order, so a manager constructor that called back into the host would reach
    // fields declared further down before they exist.
    PegoraPrefsManager prefs{this};
    PegoraSaveGameManager saves{this};
    // A match played on the real records, for tests that finish rounds through the rules.
    std::unique_ptr<PegoraCurrentMatch> currentMatch;
    // Declared after the match and the two managers, so it is destroyed before them; the match in
    // turn goes before the records in saves and prefs.
    PegoraIntraMatchManager intraMatchManager{*this};
    float now = 0.0f;
    // A pointer, so that a test can switch the difficulty midway. It must not be null, because
    // GetSelectedDiff dereferences it unchecked.
    const PegoraDifficultyType* selectedDiff = &PegoraDifficultyType::EASY;
    int boardCount = 0;
    int sessionMatchCount = 0;
    int soundSettingChanges = 0;
    std::vector<int> starAnimRequests;
    std::vector<SentEvent> events;
    std::vector<Report> reports;

    PegoraPrefsManager& GetPrefsManager() override { return prefs; }
    PegoraSaveGameManager& GetSaveGameManager() override { return saves; }
    int GetBoardCount() override { return boardCount; }
    void IncrementSessionMatchCount() override { ++sessionMatchCount; }
    void OnSoundSettingChanged() override { ++soundSettingChanges; }

    PegoraCurrentMatch* GetCurrentMatch() override { return currentMatch.get(); }
    // Installing a match destroys the previous one, so a pointer taken earlier from
    // GetCurrentMatch dangles after this call.
    void SetCurrentMatch(std::unique_ptr<PegoraCurrentMatch> match) override { currentMatch = std::move(match); }
    const PegoraDifficultyType& GetSelectedDiff() override { return *selectedDiff; }
    // The same object as GetSaveGameManager returns: progress made through the rules lands in the
    // records that a test reads from saves.
    PegoraBoardProgress& GetBoardProgress() override { return saves; }
    PegoraIntraMatchManager& GetIntraMatchManager() override { return intraMatchManager; }
    // Passed on to the real preferences, like the finished-match counter below, so tests check the
    // stored value. Star animations and events are just recorded.
    void SetSelectionBoardNumber(const PegoraDifficultyType& diff, int boardId) override {
        prefs.SetSelectionBoardNumber(diff, boardId);
    }
    void IncrementNumberOfMatchesFinished() override { prefs.IncrementNumberOfMatchesFinished(); }
    void SetBoardStarAnimAsPending(int boardId) override { starAnimRequests.push_back(boardId); }
    // An event without a parameter is stored with two empty strings, which looks the same in the
    // list as one sent with an empty name and value.
    void SendEvent(PegoraAnalyticsEventType e) override { events.push_back({e, "", ""}); }
    // The views are copied into strings because the text they point to may be gone by the time a
    // test looks at events.
    void SendEvent(PegoraAnalyticsEventType e, std::string_view n, std::string_view v) override {
        events.push_back({e, std::string(n), std::string(v)});
    }
    void ReportError(std::string_view code) override { reports.push_back({std::string(code), ""}); }
    void ReportError(std::string_view code, const std::exception& e) override {
        reports.push_back({std::string(code), e.what()});
    }
    void ReportError(std::string_view code, std::string_view message) override {
        reports.push_back({std::string(code), std::string(message)});
    }
    // Time stands still until a test assigns now, so waits and durations can be stepped exactly.
    float GetGameTimeNow() override { return now; }
};

// Installs in-memory services for one test and restores the previous table afterwards.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole table is copied before the first pointer changes. Entries not assigned below
        // keep the value they had. The fakes are members, so they exist before SetUp and outlive
        // TearDown, and the table does not point at a destroyed one.
        saved_ = platform::services();
        auto& s = platform::services();
        s.log = &log;
        s.prefs = &store;
        s.clock = &clock;
        s.random = &random;
        s.files = &files;
        s.engineAnalytics = &engineAnalytics;
        s.eventAnalytics = &eventAnalytics;
    }
    void TearDown() override { platform::services() = saved_; }

    platform::MemoryLog log;
    platform::MemoryPreferenceStore store;
    // A fixed moment, 10 March 2026 at 09:30:00, so results that depend on the date are the same
    // on each run.
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    platform::ScriptedRandom random;
    platform::MemoryFileSystem files;
    platform::MemoryEngineAnalytics engineAnalytics;
    platform::MemoryEventAnalytics eventAnalytics;

private:
    platform::Services saved_;
};

}  // namespace pegora_test
