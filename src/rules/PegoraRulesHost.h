// What the match model needs from the hub that owns it.
#pragma once

#include <exception>
#include <memory>
#include <string_view>

#include "rules/PegoraAnalyticsEventType.h"
#include "rules/PegoraBoardProgress.h"
#include "rules/PegoraDifficultyType.h"

class PegoraCurrentMatch;
class PegoraIntraMatchManager;

// The hub as seen from the rules library. The hub (PegoraGameManager) implements it; the rules keep a
// non-owning reference to it in their pegoraGame fields. All calls run on the main thread.
class PegoraRulesHost {
public:
    virtual ~PegoraRulesHost() = default;

    // The match being played (currentMatch), or nullptr when none is open.
    virtual PegoraCurrentMatch* GetCurrentMatch() = 0;
    // Replaces currentMatch; the previous match object is destroyed. nullptr clears it.
    virtual void SetCurrentMatch(std::unique_ptr<PegoraCurrentMatch> match) = 0;
    // The difficulty whose boards are shown and played (selectedDiff).
    virtual const PegoraDifficultyType& GetSelectedDiff() = 0;

    // The board progress records (the save-game manager).
    virtual PegoraBoardProgress& GetBoardProgress() = 0;
    // The rules of a match (the hub's intraMatchManager).
    virtual PegoraIntraMatchManager& GetIntraMatchManager() = 0;

    // Remembers boardId as the level's selection board number (board grid opens at its page).
    virtual void SetSelectionBoardNumber(const PegoraDifficultyType& diff, int boardId) = 0;
    // Adds one to the stored count of finished matches (and to the session count).
    virtual void IncrementNumberOfMatchesFinished() = 0;
    // Marks the board's star animation as pending for the board grid; no duplicates are kept.
    virtual void SetBoardStarAnimAsPending(int boardId) = 0;

    // Sends an analytics event without parameter.
    virtual void SendEvent(PegoraAnalyticsEventType analyticEvent) = 0;
    // Sends an analytics event with one string parameter.
    virtual void SendEvent(PegoraAnalyticsEventType analyticEvent, std::string_view paramName,
                           std::string_view paramValue) = 0;

    // Error report with a code only.
    virtual void ReportError(std::string_view errorCode) = 0;
    // Error report with a code and the failure that caused it.
    virtual void ReportError(std::string_view errorCode, const std::exception& e) = 0;
    // Error report with a code and a message.
    virtual void ReportError(std::string_view errorCode, std::string_view message) = 0;

    // The engine's game time now: seconds since start, fixed within a frame.
    virtual float GetGameTimeNow() = 0;
};
