// The hub: creation and the one-hub rule, screens, session state, star list, analytics and errors.
#include "shell/PegoraGameManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>

#include "persistence/PegoraDatabaseMigration.h"
#include "persistence/PegoraFreePlayRecords.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/Services.h"
#include "rules/PegoraAnalyticsEventType.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraIntraMatchManager.h"
#include "shell/PegoraHubComponents.h"
#include "shell/PegoraSceneLoader.h"
#include "shell/PegoraScheduler.h"
#include "shell/PegoraTranslationManager.h"

PegoraGameManager* PegoraGameManager::pegoraGame = nullptr;
PegoraMatchServerClientFactory PegoraGameManager::commManagerFactory;

namespace {

constexpr std::size_t kEventNameCut = 30;
constexpr std::size_t kMessageCut = 95;
constexpr double kStarListClearDelaySec = 0.3;

// "ERROR <service short name in lower case>: <message>", the log line of a failing service.
void logServiceFailure(const platform::EventAnalytics& service, const std::exception& e) {
    std::string shortName = service.shortName();
    std::transform(shortName.begin(), shortName.end(), shortName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    platform::log().error("ERROR " + shortName + ": " + e.what());
}

}  // namespace

struct PegoraGameManager::ReadinessLink {
    std::mutex mutex;
    PegoraGameManager* hub = nullptr;
    bool inFlight = false;       // a check was started and has not answered yet
    bool failedPending = false;  // a check answered "not ready"; the main thread logs it
    std::string serviceName;     // short name of the service being checked, for that log line
};

PegoraGameManager::PegoraGameManager(PegoraSceneLoader* sceneLoader, PegoraScheduler* scheduler)
    : sceneLoader(sceneLoader), scheduler(scheduler), readinessLink_(std::make_shared<ReadinessLink>()) {
    readinessLink_->hub = this;
}

PegoraGameManager::~PegoraGameManager() {
    {
        std::lock_guard<std::mutex> lock(readinessLink_->mutex);
        readinessLink_->hub = nullptr;
    }
    if (scheduler != nullptr) scheduler->CancelDelayedCalls(this);
    if (pegoraGame == this) pegoraGame = nullptr;
}

// ---- Engine callbacks ----

bool PegoraGameManager::Awake() {
    if (pegoraGame != nullptr && pegoraGame != this) return false;
    if (awake_) return true;
    pegoraGame = this;
    awake_ = true;
    intraMatchManager = std::make_unique<PegoraIntraMatchManager>(*this);
    interMatchManager = std::make_unique<PegoraInterMatchManager>(*this);
    saveGameManager = std::make_unique<PegoraSaveGameManager>(this);
    prefsManager = std::make_unique<PegoraPrefsManager>(this);
    translationManager = std::make_unique<PegoraTranslationManager>(this);
    freePlayRecords = std::make_unique<PegoraFreePlayRecords>();
    if (commManagerFactory) commManager = commManagerFactory(*this);
    selectedLang = PegoraLanguageType::GetDeviceLang();
    return true;
}

void PegoraGameManager::Start() {
    if (!awake_) return;
    // A store found unreadable at open was set aside and a fresh one started: the player sees no
    // progress and must hear why, once, and where the old file is.
    if (const platform::PreferenceStore* prefs = platform::services().prefs) {
        const std::string kept = prefs->movedAsidePath();
        if (!kept.empty()) AddNotice(translationManager->GetStoreSetAsideText(kept));
    }
    MigrateDataIfNeeded();
}

void PegoraGameManager::Update() {
    // A failed analytics readiness answer may arrive on another thread; it is logged here.
    logReadinessFailureIfAny();
    ShowSaveStateChangeIfAny();
    ShowNoticesIfAny();
    if (commManager) commManager->Update();
}

void PegoraGameManager::requireAwake(const char* what) const {
    if (!awake_) {
        std::fprintf(stderr, "PegoraGameManager: %s used before Awake() (%s:%d)\n", what, __FILE__, __LINE__);
        std::abort();
    }
}

// ---- Screens ----

void PegoraGameManager::SetCurrentScreen(PegoraScreenType newScreenType) {
    const std::string_view name = PegoraScreenName(newScreenType);
    if (sceneLoader == nullptr) {
        platform::log().error(std::string("PegoraGameManager: no scene loader for screen \"") + std::string(name) +
                              "\"");
        return;
    }
    sceneLoader->LoadScene(name);
}

void PegoraGameManager::CloseHowToPlay() {
    if (OrigenBoardId < 0) {
        SetCurrentScreen(MENU_SCREEN);
        return;
    }
    const std::int32_t boardId = OrigenBoardId;
    OrigenBoardId = -1;
    requireAwake("CloseHowToPlay");
    // The board left for the rules pages is still the match in hand, with its clock, its finished
    // rounds and the pins of its open round (none of which is stored before a round is finished):
    // it goes on as it was. Any other board (or a match already won) is started or resumed.
    const PegoraCurrentMatch* match = currentMatch.get();
    if (match != nullptr && !match->isMultiplayerMatch && !match->finished && match->GetBoardId() == boardId &&
        match->boardRawData != nullptr && match->boardRawData->diffType == selectedDiff) {
        SetCurrentScreen(MATCH_SCREEN);
        return;
    }
    // A board that cannot be loaded leaves no match to show; the menu is the safe place to go.
    SetCurrentScreen(interMatchManager->startOrResumeMatch(boardId) ? MATCH_SCREEN : MENU_SCREEN);
}

void PegoraGameManager::SetMatchBoardOrigin(std::int32_t boardId) { OrigenBoardId = boardId; }

std::int32_t PegoraGameManager::GetMatchBoardOrigin() const { return OrigenBoardId; }

void PegoraGameManager::ShowServerErrorMessage() {
    if (components == nullptr || translationManager == nullptr) return;
    components->ShowToast(translationManager->GetToastMessage(TOAST_SERVER_ERROR));
}

void PegoraGameManager::ShowSaveStateChangeIfAny() {
    using SaveState = platform::PreferenceStore::SaveState;
    const platform::PreferenceStore* prefs = platform::services().prefs;
    if (prefs == nullptr || components == nullptr || translationManager == nullptr) return;
    const SaveState state = prefs->saveState();
    if (state == toldSaveState_) return;
    toldSaveState_ = state;
    if (state == SaveState::Saved) {
        if (!saveFailureShown_) return;
        saveFailureShown_ = false;
        components->ShowToast(translationManager->GetToastMessage(TOAST_SAVE_RECOVERED));
        return;
    }
    // A failure that changes kind (full disk, then read-only) is still the same failure.
    if (saveFailureShown_) return;
    saveFailureShown_ = true;
    const PegoraToastMessageType toast = state == SaveState::DiskFull   ? TOAST_SAVE_FAILED_DISK_FULL
                                         : state == SaveState::ReadOnly ? TOAST_SAVE_FAILED_READ_ONLY
                                                                        : TOAST_SAVE_FAILED;
    components->ShowToast(translationManager->GetToastMessage(toast));
}

void PegoraGameManager::SavePendingWritesNow() {
    platform::PreferenceStore* prefs = platform::services().prefs;
    if (prefs == nullptr || prefs->retryPendingWrites()) return;
    platform::log().error("preference store: " + std::to_string(prefs->pendingWriteCount()) +
                          " values still not saved as the window loses the focus");
    // Told again: this may be the last the player sees of the game before leaving it.
    toldSaveState_ = platform::PreferenceStore::SaveState::Saved;
    saveFailureShown_ = false;
    ShowSaveStateChangeIfAny();
}

void PegoraGameManager::AddNotice(std::string text) { notices_.push_back(std::move(text)); }

void PegoraGameManager::ShowNoticesIfAny() {
    if (notices_.empty() || components == nullptr || components->IsShowingToast()) return;
    components->ShowToast(notices_.front());
    notices_.erase(notices_.begin());
}

// ---- Session and legacy import ----

void PegoraGameManager::IncrementSessionMatchCount() {
    if (matchCount < INT32_MAX) ++matchCount;
}

bool PegoraGameManager::HasFinishedMatchInSession() const { return matchCount > 0; }

void PegoraGameManager::MigrateDataIfNeeded() {
    requireAwake("MigrateDataIfNeeded");
    if (prefsManager->IsDatabaseMigrated()) return;
    try {
        PegoraDatabaseMigration migration(this, legacyDatabaseAlternativeFolder);
        migration.StartDatabaseMigration();
        if (!migration.setAsidePath.empty())
            AddNotice(translationManager->GetLegacySetAsideText(migration.setAsidePath));
    } catch (const std::exception& e) {
        // The import handles its table failures itself; this only keeps a store failure outside
        // them from ending the start. The import stays unmarked and runs again next start.
        platform::log().error(std::string("BRISKO MIGRATION - FAILED: ") + e.what());
    }
}

// ---- Star animation list ----

bool PegoraGameManager::IsStarAnimationPending(std::int32_t boardId) const {
    return std::find(pendingBoardAnimList.begin(), pendingBoardAnimList.end(), boardId) != pendingBoardAnimList.end();
}

void PegoraGameManager::SetBoardStarAnimAsPending(int boardId) {
    if (!IsStarAnimationPending(boardId)) pendingBoardAnimList.push_back(boardId);
}

void PegoraGameManager::ClearBoardStarAnimList() {
    if (scheduler == nullptr) {
        platform::log().error("PegoraGameManager: no scheduler; star list cleared at once");
        ClearPendingBoardList();
        return;
    }
    scheduler->InvokeAfter(this, kStarListClearDelaySec, [this] { ClearPendingBoardList(); });
}

void PegoraGameManager::ClearPendingBoardList() { pendingBoardAnimList.clear(); }

// ---- Analytics ----

std::string_view PegoraGameManager::CutText(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A UTF-8 character starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

void PegoraGameManager::StartAnalyticsReadinessCheck() {
    // Asked each time the main menu opens until the service is ready; a check still running is
    // not started twice.
    if (analyticsServiceReady.load()) return;
    platform::EventAnalytics* service = platform::services().eventAnalytics;
    if (service == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(readinessLink_->mutex);
        if (readinessLink_->inFlight) return;
        readinessLink_->inFlight = true;
        readinessLink_->serviceName = service->shortName();
    }
    std::weak_ptr<ReadinessLink> link = readinessLink_;
    try {
        service->checkReadiness([link](bool ready) {
            if (auto strong = link.lock()) {
                std::lock_guard<std::mutex> lock(strong->mutex);
                strong->inFlight = false;
                if (strong->hub == nullptr) return;
                if (ready) {
                    strong->hub->analyticsServiceReady.store(true);
                } else {
                    strong->failedPending = true;
                }
            }
        });
    } catch (const std::exception& e) {
        {
            std::lock_guard<std::mutex> lock(readinessLink_->mutex);
            readinessLink_->inFlight = false;
        }
        logServiceFailure(*service, e);
    }
}

void PegoraGameManager::logReadinessFailureIfAny() {
    std::string serviceName;
    {
        std::lock_guard<std::mutex> lock(readinessLink_->mutex);
        if (!readinessLink_->failedPending) return;
        readinessLink_->failedPending = false;
        serviceName = readinessLink_->serviceName;
    }
    platform::log().error(serviceName + ": not all analytics dependencies could be resolved, status: unavailable");
}

void PegoraGameManager::sendToEventService(std::string_view name, std::string_view paramName,
                                           std::string_view paramValue, bool withParam) {
    platform::EventAnalytics* service = platform::services().eventAnalytics;
    if (service == nullptr) return;
    try {
        if (withParam) {
            service->logEvent(name, paramName, paramValue);
        } else {
            service->logEvent(name);
        }
    } catch (const std::exception& e) {
        logServiceFailure(*service, e);
    }
}

void PegoraGameManager::SendEvent(PegoraAnalyticsEventType analyticEvent) { SendEvent(analyticEvent, "", ""); }

void PegoraGameManager::SendEvent(PegoraAnalyticsEventType analyticEvent, std::string_view paramName,
                                  std::string_view paramValue) {
    const std::string_view name = PegoraAnalyticsEventName(analyticEvent);
    if (platform::EngineAnalytics* engine = platform::services().engineAnalytics) {
        std::map<std::string, std::string> params;
        if (!paramName.empty()) params.emplace(std::string(paramName), std::string(paramValue));
        try {
            engine->customEvent(name, params);
        } catch (const std::exception& e) {
            // Analytics must never end the app; the engine's service gets the same treatment.
            platform::log().error(std::string("ERROR engine analytics: ") + e.what());
        }
    }
    if (!analyticsServiceReady.load()) return;
    sendToEventService(name, paramName, paramValue, !paramName.empty());
}

void PegoraGameManager::ReportError(std::string_view errorCode) {
    if (!analyticsServiceReady.load()) return;
    sendToEventService(CutText(errorCode, kEventNameCut), "", "", false);
}

void PegoraGameManager::ReportError(std::string_view errorCode, const std::exception& e) {
    const std::string_view message = e.what();
    platform::log().error("ERROR: " + std::string(errorCode) + " / " + std::string(message));
    if (!analyticsServiceReady.load()) return;
    sendToEventService(CutText(errorCode, kEventNameCut), "MESSAGE", CutText(message, kMessageCut), true);
}

void PegoraGameManager::ReportError(std::string_view errorCode, std::string_view message) {
    sendToEventService(CutText(errorCode, kEventNameCut), "MESSAGE", CutText(message, kMessageCut), true);
}

// ---- PegoraRulesHost / PegoraPersistenceHost ----

PegoraCurrentMatch* PegoraGameManager::GetCurrentMatch() { return currentMatch.get(); }

void PegoraGameManager::SetCurrentMatch(std::unique_ptr<PegoraCurrentMatch> match) { currentMatch = std::move(match); }

void PegoraGameManager::SetSelectedDiff(const PegoraDifficultyType& diff) { selectedDiff = &diff; }

const PegoraDifficultyType& PegoraGameManager::GetSelectedDiff() {
    return selectedDiff != nullptr ? *selectedDiff : PegoraDifficultyType::EASY;
}

PegoraBoardProgress& PegoraGameManager::GetBoardProgress() {
    requireAwake("GetBoardProgress");
    return *saveGameManager;
}

PegoraIntraMatchManager& PegoraGameManager::GetIntraMatchManager() {
    requireAwake("GetIntraMatchManager");
    return *intraMatchManager;
}

void PegoraGameManager::SetSelectionBoardNumber(const PegoraDifficultyType& diff, int boardId) {
    requireAwake("SetSelectionBoardNumber");
    prefsManager->SetSelectionBoardNumber(diff, boardId);
}

void PegoraGameManager::IncrementNumberOfMatchesFinished() {
    requireAwake("IncrementNumberOfMatchesFinished");
    prefsManager->IncrementNumberOfMatchesFinished();
}

bool PegoraGameManager::TryHandleEscapePress() {
    if (scheduler == nullptr) return true;  // no clock to measure by; each screen's own guard holds
    const double now = scheduler->GameTimeNow();
    // A hair of slack: twelve 1/24 s frames add up to 0.5 s give or take a rounding error.
    if (now - lastEscapeActionTime_ < BACK_KEY_REPEAT_SEC - 1e-6) return false;
    lastEscapeActionTime_ = now;
    return true;
}

float PegoraGameManager::GetGameTimeNow() {
    return scheduler != nullptr ? static_cast<float>(scheduler->GameTimeNow()) : 0.0f;
}

PegoraPrefsManager& PegoraGameManager::GetPrefsManager() {
    requireAwake("GetPrefsManager");
    return *prefsManager;
}

PegoraSaveGameManager& PegoraGameManager::GetSaveGameManager() {
    requireAwake("GetSaveGameManager");
    return *saveGameManager;
}

int PegoraGameManager::GetBoardCount() {
    requireAwake("GetBoardCount");
    return interMatchManager->GetBoardCount();
}

void PegoraGameManager::OnSoundSettingChanged() {
    if (components != nullptr) components->InvalidateSoundSetting();
}
