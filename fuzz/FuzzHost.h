// The hub as the rules and persistence see it, for the fuzz targets: real preference and board
// progress managers over the installed store, a match slot, and no-op events and reports.
#pragma once

#include <memory>
#include <string_view>

#include "persistence/PegoraPersistenceHost.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraIntraMatchManager.h"

namespace pegora_fuzz {

// Joins the preference, save and match managers into one host, so each can reach the others
// through the interface it was given. Settings and progress calls go to the real managers, while
// sounds, events and error reports are dropped. A target steers a run by writing the public
// fields, which the getters read afresh on every call.
class FuzzHost final : public PegoraPersistenceHost {
public:
    // The managers receive this host while it is still being built, when the members declared
    // below them are not yet initialised.
    PegoraPrefsManager prefs{this};
    PegoraSaveGameManager saves{this};
    std::unique_ptr<PegoraCurrentMatch> currentMatch;
    PegoraIntraMatchManager intraMatchManager{*this};
    // Not owned and dereferenced unchecked by GetSelectedDiff, so it must never be null.
    const PegoraDifficultyType* selectedDiff = &PegoraDifficultyType::EASY;
    // Game time stands still until a target changes this.
    float now = 0.0f;
    int boardCount = 10;

    PegoraPrefsManager& GetPrefsManager() override { return prefs; }
    PegoraSaveGameManager& GetSaveGameManager() override { return saves; }
    int GetBoardCount() override { return boardCount; }
    void IncrementSessionMatchCount() override {}
    void OnSoundSettingChanged() override {}
    PegoraCurrentMatch* GetCurrentMatch() override { return currentMatch.get(); }
    // Takes ownership and destroys the previous match, so pointers from GetCurrentMatch go stale;
    // passing null empties the slot.
    void SetCurrentMatch(std::unique_ptr<PegoraCurrentMatch> match) override { currentMatch = std::move(match); }
    const PegoraDifficultyType& GetSelectedDiff() override { return *selectedDiff; }
    // The same object as GetSaveGameManager, so progress written through one is visible through
    // the other.
    PegoraBoardProgress& GetBoardProgress() override { return saves; }
    PegoraIntraMatchManager& GetIntraMatchManager() override { return intraMatchManager; }
    void SetSelectionBoardNumber(const PegoraDifficultyType& diff, int boardId) override {
        prefs.SetSelectionBoardNumber(diff, boardId);
    }
    void IncrementNumberOfMatchesFinished() override { prefs.IncrementNumberOfMatchesFinished(); }
    void SetBoardStarAnimAsPending(int) override {}
    void SendEvent(PegoraAnalyticsEventType) override {}
    void SendEvent(PegoraAnalyticsEventType, std::string_view, std::string_view) override {}
    void ReportError(std::string_view) override {}
    void ReportError(std::string_view, const std::exception&) override {}
    void ReportError(std::string_view, std::string_view) override {}
    float GetGameTimeNow() override { return now; }
};

}  // namespace pegora_fuzz
