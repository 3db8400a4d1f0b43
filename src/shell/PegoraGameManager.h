// The hub: the one object that lives for the whole run, owns the plain managers and shared state.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/PegoraPersistenceHost.h"
#include "platform/PreferenceStore.h"
#include "rules/PegoraDifficultyType.h"
#include "shell/PegoraLanguageType.h"
#include "shell/PegoraMatchServerClient.h"
#include "shell/PegoraScreenType.h"

class PegoraCurrentMatch;
class PegoraIntraMatchManager;
class PegoraInterMatchManager;
class PegoraSaveGameManager;
class PegoraPrefsManager;
class PegoraFreePlayRecords;
struct PegoraFreePlaySettings;
class PegoraTranslationManager;
class PegoraTextureManager;
class PegoraMessageManager;
class PegoraSoundManager;
class PegoraSceneLoader;
class PegoraScheduler;
class PegoraHubComponents;

// The store whose page the rating prompt opens (a build setting).
enum class AppStoreType : int32_t { STORE_GOOGLE_PLAY = 0, STORE_AMAZON = 1, STORE_SAMSUNG = 2 };

// Exactly one hub is in use while the app runs (the static pegoraGame); a second one made by a
// reloaded screen layout refuses in Awake() and must be destroyed by its maker. The hub makes the
// plain managers, keeps the state screens share, is the only place that changes screens and the
// only gateway to the analytics services. Main thread only, except the analytics readiness flag.
class PegoraGameManager final : public PegoraPersistenceHost {
public:
    // The one hub in use, or null before the first Awake (and after it is destroyed).
    static PegoraGameManager* pegoraGame;

    // The store the rating prompt opens.
    static constexpr AppStoreType CURRENT_ANDROID_STORE = AppStoreType::STORE_GOOGLE_PLAY;

    // ---- Component managers beside the hub (layout references; not owned, null until wired) ----
    PegoraTextureManager* textureManager = nullptr;
    PegoraMessageManager* messageManager = nullptr;
    PegoraSoundManager* soundManager = nullptr;

    // ---- Plain managers, made by Awake() in this order and owned for the hub's life ----
    std::unique_ptr<PegoraIntraMatchManager> intraMatchManager;
    std::unique_ptr<PegoraInterMatchManager> interMatchManager;
    std::unique_ptr<PegoraSaveGameManager> saveGameManager;
    std::unique_ptr<PegoraPrefsManager> prefsManager;
    std::unique_ptr<PegoraTranslationManager> translationManager;
    // Free play's own records: last setting, game in progress, results (made after the prefs).
    std::unique_ptr<PegoraFreePlayRecords> freePlayRecords;
    // The match server client (PegoraCommManager); null when no factory was installed (tools, tests).
    std::unique_ptr<PegoraMatchServerClient> commManager;
    // Makes commManager in Awake; installed by the program before the hub is built.
    static PegoraMatchServerClientFactory commManagerFactory;

    // ---- Shared state ----
    // The match being played; null when none is open. Read freely; written only by SetCurrentMatch.
    std::unique_ptr<PegoraCurrentMatch> currentMatch;
    // The difficulty whose boards are shown and played; never null. Read freely; written only by
    // SetSelectedDiff.
    const PegoraDifficultyType* selectedDiff = &PegoraDifficultyType::EASY;
    // The language of all texts; set from the device in Awake() and not changed afterwards.
    const PegoraLanguageType* selectedLang = &PegoraLanguageType::EN;
    // Matches finished since the app started; never stored.
    std::int32_t matchCount = 0;
    // The second analytics service passed its readiness check. Written once, false to true, by the
    // check's completion, which may run on another thread.
    std::atomic<bool> analyticsServiceReady{false};
    // Boards whose "finished" star is still to be animated; no duplicates.
    std::vector<std::int32_t> pendingBoardAnimList;
    // Board to return to when the how-to-play pages close; -1 for none.
    std::int32_t OrigenBoardId = -1;

    // ---- Settings and engine seams (not owned; may be set before or after Awake) ----
    // Where an older edition may have left its database (on Android the activity's files folder);
    // empty when the platform has no such place.
    std::string legacyDatabaseAlternativeFolder;
    PegoraSceneLoader* sceneLoader = nullptr;
    PegoraScheduler* scheduler = nullptr;
    PegoraHubComponents* components = nullptr;

    PegoraGameManager(PegoraSceneLoader* sceneLoader = nullptr, PegoraScheduler* scheduler = nullptr);
    ~PegoraGameManager() override;
    PegoraGameManager(const PegoraGameManager&) = delete;
    PegoraGameManager& operator=(const PegoraGameManager&) = delete;

    // ---- Engine callbacks ----
    // On creation: becomes pegoraGame and makes the managers, or returns false (and does nothing)
    // when another hub is already in use; the maker then destroys this object.
    bool Awake();
    // Once before the first frame: the legacy import if it has not run yet.
    void Start();
    // Every frame: the server client's per-frame work (one queued reply at most).
    void Update();

    // ---- Screens ----
    // Asks the scene loader for the screen's scene; all hub state stays.
    void SetCurrentScreen(PegoraScreenType newScreenType);
    // The how-to-play close button (and back key): to the menu without an origin board, else the
    // origin board is started or resumed and the match screen loaded (the origin is cleared).
    void CloseHowToPlay();
    void SetMatchBoardOrigin(std::int32_t boardId);
    std::int32_t GetMatchBoardOrigin() const;
    // Shows the server error toast (the two-player match is no longer running).
    void ShowServerErrorMessage();
    // Tells the player, by toast, when the store starts failing to save (with the reason) and when
    // it saves again. Each failure is told once, not at every failed write; run every frame.
    void ShowSaveStateChangeIfAny();
    // The window lost the focus (the player may not come back): writes that failed are tried again
    // at once, and when they still fail the player is told again why progress is not saved.
    void SavePendingWritesNow();
    // Messages the player must see once (saved progress set aside at start), shown one after
    // the other as toasts, each when the toast before it has faded; run every frame.
    void ShowNoticesIfAny();
    // Queues a message for ShowNoticesIfAny.
    void AddNotice(std::string text);

    // ---- Back key ----
    // Shortest time between two actions of the back key, in seconds of game time.
    static constexpr double BACK_KEY_REPEAT_SEC = 0.5;
    // The back key's guard for the whole app: true when no back-key action ran in the last
    // BACK_KEY_REPEAT_SEC (and records that one runs now), false otherwise. Screens ask it before
    // acting on the key, so a key still held when the next screen opens does not act there before
    // the interval has passed: one press walks back one screen, a long hold one screen each 0.5 s.
    bool TryHandleEscapePress();

    // ---- Free play (PegoraGameManagerFreePlay.cpp) ----
    // Remembers the setting as the last choice and makes a new free-play game of it the current
    // match (a game in progress it replaces counts as not won). False for a setting no code
    // satisfies; the caller then stays where it is.
    bool StartFreePlay(const PegoraFreePlaySettings& settings);
    // Makes the stored free-play game the current match; false when there is none to resume.
    bool ResumeFreePlay();
    // A free-play game is stored in progress.
    bool HasFreePlayInProgress() const;

    // ---- Session and legacy import ----
    void IncrementSessionMatchCount() override;
    // A match was finished since the app started.
    bool HasFinishedMatchInSession() const;
    // Runs the legacy import synchronously unless it already ran.
    void MigrateDataIfNeeded();

    // ---- Star animation list ----
    bool IsStarAnimationPending(std::int32_t boardId) const;
    void SetBoardStarAnimAsPending(int boardId) override;
    // Empties the list 0.3 seconds of game time from now, so the tiles filled meanwhile still see it.
    void ClearBoardStarAnimList();
    // Empties the list at once.
    void ClearPendingBoardList();

    // ---- Analytics ----
    // Starts the second service's readiness check unless it is ready or a check is running; a
    // "not ready" answer is logged on the next Update and the next call asks again.
    void StartAnalyticsReadinessCheck();
    void SendEvent(PegoraAnalyticsEventType analyticEvent) override;
    void SendEvent(PegoraAnalyticsEventType analyticEvent, std::string_view paramName,
                   std::string_view paramValue) override;
    // Error reports go to the second service only, named by the code's first 30 characters.
    // Code only: dropped while the service is not ready.
    void ReportError(std::string_view errorCode) override;
    // Always logged; sent with "MESSAGE" (first 95 characters of e.what()) once the service is ready.
    void ReportError(std::string_view errorCode, const std::exception& e) override;
    // Sent at once with "MESSAGE" (first 95 characters), ready or not.
    void ReportError(std::string_view errorCode, std::string_view message) override;

    // ---- Rating prompt ----
    // Entry point of the screens: asks only once a match was finished in this run.
    void ShowRateGameIfApplicable();
    // Shows the question when the rule allows; whether it did.
    bool AskForRatingIfApplicable();
    // The rule: open question, enough finished matches and enough hours since the last question.
    bool isAskForRatingPending();
    // YES and NO buttons of the question.
    void AcceptedRateGame();
    void NotAcceptedRateGame();
    // Settles the question as accepted and opens the store page; a failure shows the store toast.
    void userAcceptedToRate();
    // A postponement: the time stamp now, one more postponement.
    void userAskedToRemindLaterRate();
    // Opens the store page of the app; throws std::runtime_error when it cannot be opened.
    void openNativeStoreToRate();
    // The store page URL of a package for a store; "" for a store without one (Samsung).
    static std::string StorePageUrl(AppStoreType store, std::string_view packageId);

    // ---- The match and the difficulty: the one way every caller sets them ----
    // Replaces the match being played (null: none is open); the replaced one is destroyed.
    void SetCurrentMatch(std::unique_ptr<PegoraCurrentMatch> match) override;
    // The difficulty whose boards are shown and played from now on; a match already made keeps
    // the board it was made with.
    void SetSelectedDiff(const PegoraDifficultyType& diff);

    // ---- PegoraRulesHost / PegoraPersistenceHost ----
    PegoraCurrentMatch* GetCurrentMatch() override;
    const PegoraDifficultyType& GetSelectedDiff() override;
    PegoraBoardProgress& GetBoardProgress() override;
    PegoraIntraMatchManager& GetIntraMatchManager() override;
    void SetSelectionBoardNumber(const PegoraDifficultyType& diff, int boardId) override;
    void IncrementNumberOfMatchesFinished() override;
    float GetGameTimeNow() override;
    PegoraPrefsManager& GetPrefsManager() override;
    PegoraSaveGameManager& GetSaveGameManager() override;
    int GetBoardCount() override;
    void OnSoundSettingChanged() override;

    // The first maxChars UTF-8 characters of text (whole text when shorter); never splits a character.
    static std::string_view CutText(std::string_view text, std::size_t maxChars);

private:
    // Sends to the second service, catching and logging its failures.
    void sendToEventService(std::string_view name, std::string_view paramName, std::string_view paramValue,
                            bool withParam);
    // Managers exist only after a successful Awake; a call before it is a programmer error.
    void requireAwake(const char* what) const;

    // Writes the log line of a readiness check that answered "not ready" (main thread only).
    void logReadinessFailureIfAny();

    bool awake_ = false;
    // The store's save state as last told to the player, and whether a failure toast was shown
    // that no recovery toast has answered yet.
    platform::PreferenceStore::SaveState toldSaveState_ = platform::PreferenceStore::SaveState::Saved;
    bool saveFailureShown_ = false;
    // Messages still to be shown by ShowNoticesIfAny, oldest first.
    std::vector<std::string> notices_;
    // Game time of the last back-key action; far in the past before the first.
    double lastEscapeActionTime_ = -1e9;
    // Shared with the readiness completion, which may outlive the hub: the destructor unlinks the
    // hub under the lock, so a late answer never writes into a dead object.
    struct ReadinessLink;
    std::shared_ptr<ReadinessLink> readinessLink_;
};
