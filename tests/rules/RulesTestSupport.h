// In-memory stand-ins for the hub, board progress and platform services used by the rules tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Services.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraIntraMatchManager.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraRulesHost.h"
#include "rules/PegoraStaticBoardRawData.h"

namespace rules_test {

// Keeps every line so tests can check what was logged.
class MemoryLog final : public platform::Log {
public:
    std::vector<std::string> infos;
    std::vector<std::string> errors;
    void info(std::string_view line) override { infos.emplace_back(line); }
    void error(std::string_view line) override { errors.emplace_back(line); }
    // Looks for the text inside single lines of both lists, so a match tells neither the severity
    // nor how often the line was logged. Tests that need either read the lists directly.
    bool Contains(std::string_view text) const {
        for (const auto* list : {&infos, &errors}) {
            for (const std::string& line : *list) {
                if (line.find(text) != std::string::npos) return true;
            }
        }
        return false;
    }
};

// Resource texts by name; counts loads so the cache can be observed.
class MemoryResources final : public platform::TextResources {
public:
    // The transparent comparator lets loadText search with a string_view without building a string
    // first.
    std::map<std::string, std::string, std::less<>> texts;
    int loads = 0;
    std::optional<std::string> loadText(std::string_view name) override {
        // Counted before the lookup, so a request for a missing name is a load too. A missing name
        // gives nullopt, which differs from a resource whose text is empty.
        ++loads;
        auto it = texts.find(name);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
};

// Board progress records in maps, with the store's absent values (-1, "").
class MemoryBoardProgress final : public PegoraBoardProgress {
public:
    using Key = std::pair<std::string, int>;
    using RoundKey = std::tuple<std::string, int, int>;
    std::map<Key, int> times;
    std::map<Key, int> counts;
    // Round texts have the round number as a third key part, while time and count exist once per
    // level and board.
    std::map<RoundKey, std::string> strs;
    // Write batches: how deep one is open now, how many have ended, and how many writes were made
    // outside any batch.
    int batchDepth = 0;
    int batchesEnded = 0;
    int unbatchedWrites = 0;
    void BeginWriteBatch() override { ++batchDepth; }
    void EndWriteBatch() override {
        // Only the end that brings the depth back to 0 counts as a finished batch, so nested
        // batches count as one.
        if (--batchDepth == 0) ++batchesEnded;
    }
    // Each method that changes a record calls this first. A new one must do so too, or its writes
    // outside a batch would go unnoticed.
    void wrote() {
        if (batchDepth == 0) ++unbatchedWrites;
    }

    static Key K(const PegoraDifficultyType& d, int b) { return {std::string(d.diffCode), b}; }
    static RoundKey R(const PegoraDifficultyType& d, int b, int r) { return {std::string(d.diffCode), b, r}; }

    // A stored time of 0 is treated like an absent one (-1): a board counts as in progress only
    // once some time has been saved for it.
    bool HasOnGoingBoard(const PegoraDifficultyType& d, int b) override { return GetCurrentBoardTimeInSec(d, b) > 0; }
    int GetCurrentBoardTimeInSec(const PegoraDifficultyType& d, int b) override {
        auto it = times.find(K(d, b));
        return it == times.end() ? -1 : it->second;
    }
    void SetCurrentBoardTimeInSec(const PegoraDifficultyType& d, int b, int t) override {
        wrote();
        times[K(d, b)] = t;
    }
    int GetCurrentBoardRoundCount(const PegoraDifficultyType& d, int b) override {
        auto it = counts.find(K(d, b));
        return it == counts.end() ? -1 : it->second;
    }
    void SetCurrentBoardRoundCount(const PegoraDifficultyType& d, int b, int c) override {
        wrote();
        counts[K(d, b)] = c;
    }
    std::string GetCurrentBoardStr(const PegoraDifficultyType& d, int b, int r) override {
        auto it = strs.find(R(d, b, r));
        // An absent round and a stored empty text look the same to the caller.
        return it == strs.end() ? std::string() : it->second;
    }
    void SetCurrentBoardStr(const PegoraDifficultyType& d, int b, int r, const std::string& s) override {
        wrote();
        strs[R(d, b, r)] = s;
    }
    void DeleteBoardStr(const PegoraDifficultyType& d, int b, int r) override {
        // A deletion counts as a write even when there is no such record.
        wrote();
        strs.erase(R(d, b, r));
    }
};

// A hub that records what the rules asked of it.
class FakeHost final : public PegoraRulesHost {
public:
    struct Event {
        PegoraAnalyticsEventType type;
        std::string name;
        std::string value;
    };
    std::unique_ptr<PegoraCurrentMatch> currentMatch;
    // A pointer so that a test can switch levels. It must never be null, because GetSelectedDiff
    // dereferences it.
    const PegoraDifficultyType* selectedDiff = &PegoraDifficultyType::EASY;
    MemoryBoardProgress progress;
    // This is the real manager, bound to this host. It is constructed before the members below it,
    // such as the clock and the event lists, so its constructor must not call back into the host
    // for them.
    PegoraIntraMatchManager intraMatchManager{*this};
    // Time stands still unless a test changes it, which makes the limits of the one-second guard
    // exact.
    float now = 100.0f;
    std::vector<Event> events;
    std::vector<std::string> errors;  // "CODE" or "CODE|message"
    std::vector<std::pair<std::string, int>> selectionNumbers;
    std::vector<int> starAnims;
    int matchesFinished = 0;

    PegoraCurrentMatch* GetCurrentMatch() override { return currentMatch.get(); }
    // Takes ownership and destroys the match held before, so references to the old match become
    // invalid.
    void SetCurrentMatch(std::unique_ptr<PegoraCurrentMatch> match) override { currentMatch = std::move(match); }
    const PegoraDifficultyType& GetSelectedDiff() override { return *selectedDiff; }
    PegoraBoardProgress& GetBoardProgress() override { return progress; }
    PegoraIntraMatchManager& GetIntraMatchManager() override { return intraMatchManager; }
    void SetSelectionBoardNumber(const PegoraDifficultyType& d, int b) override {
        selectionNumbers.emplace_back(std::string(d.diffCode), b);
    }
    void IncrementNumberOfMatchesFinished() override { ++matchesFinished; }
    void SetBoardStarAnimAsPending(int b) override { starAnims.push_back(b); }
    void SendEvent(PegoraAnalyticsEventType e) override { events.push_back({e, "", ""}); }
    void SendEvent(PegoraAnalyticsEventType e, std::string_view n, std::string_view v) override {
        // The views are copied into strings because the records are read after the call, when the
        // caller's text may be gone.
        events.push_back({e, std::string(n), std::string(v)});
    }
    void ReportError(std::string_view code) override { errors.emplace_back(code); }
    void ReportError(std::string_view code, const std::exception& e) override {
        errors.push_back(std::string(code) + "|" + e.what());
    }
    void ReportError(std::string_view code, std::string_view m) override {
        errors.push_back(std::string(code) + "|" + std::string(m));
    }
    float GetGameTimeNow() override { return now; }
};

// Installs the memory log and resources for one test and restores the previous services after.
class RulesTest : public ::testing::Test {
protected:
    MemoryLog log;
    MemoryResources resources;
    FakeHost host;

    void SetUp() override {
        saved_ = platform::services();
        platform::services().log = &log;
        platform::services().resources = &resources;
        // The board text cache outlives a single test, so text kept from an earlier one could
        // otherwise answer for this test's resources. It is cleared again in TearDown for whatever
        // runs next.
        PegoraStaticBoardRawData::ClearBoardDataCache();
    }
    void TearDown() override {
        // The match goes first, while the host it refers to and the test services are still in
        // place. The saved services must be back before the fixture is destroyed, or the global
        // pointers would refer to its dead log and resources.
        host.currentMatch.reset();
        PegoraStaticBoardRawData::ClearBoardDataCache();
        platform::services() = saved_;
    }

    // A match on a board with the given code (round strings use the colour codes).
    PegoraCurrentMatch& StartMatch(const PegoraDifficultyType& diff, std::string_view code, int boardId = 1) {
        // Kept in step with the board's own level, since the host reports the selected level
        // separately from the match.
        host.selectedDiff = &diff;
        // The length is taken from the code and the shift is 0. The board is constructed directly,
        // without the checks made on board lines, so a test can use HHHH on EASY.
        auto board = std::make_shared<const PegoraStaticBoardRawData>(boardId, &diff, int(code.size()), 0, code);
        host.currentMatch = std::make_unique<PegoraCurrentMatch>(host, board);
        // Opens round 0, which Guess fills. Errors, progress, clock and the manager's last finish
        // time carry over from an earlier match in the same test.
        host.currentMatch->StartNewRound();
        // The reference is valid until the next StartMatch or TearDown replaces or destroys the
        // match.
        return *host.currentMatch;
    }

    // Fills the open round from a round string.
    void Guess(std::string_view roundString) { host.currentMatch->getCurrentRound()->UpdateRoundPins(roundString); }

    // The hint pins of a round as text: B black, W white, - empty.
    static std::string Hints(const PegoraMatchRoundGuess& round) {
        std::string out;
        for (const PegoraHintColorType* h : round.guessHint) {
            // Pin colours are compared by address, and anything that is neither BLACK nor WHITE
            // becomes a dash. The text has one character per slot, so it also shows the number of
            // slots.
            out += h == &PegoraHintColorType::BLACK ? 'B' : h == &PegoraHintColorType::WHITE ? 'W' : '-';
        }
        return out;
    }

private:
    platform::Services saved_;
};

}  // namespace rules_test
