// The hub: the one-hub rule, creation, screens, how-to-play return, star list, analytics and errors.
#include "shell/PegoraGameManager.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraIntraMatchManager.h"
#include "shell/HubTestSupport.h"
#include "shell/PegoraTranslationManager.h"

namespace {

using hub_test::HubTest;

// The fixture builds the hub without waking it, so the shared pointer is still null until startHub
// runs Awake and Start. The device language has to be set before that call, because the hub
// settles its language while it starts: "es" ends as the ES object. Language and difficulty are
// compared by address, since the hub points at the one shared object of each kind.
TEST_F(HubTest, FirstHubBecomesTheOneAndMakesItsManagers) {
    device.language = "es";
    EXPECT_EQ(PegoraGameManager::pegoraGame, nullptr);
    startHub();
    EXPECT_EQ(PegoraGameManager::pegoraGame, hub.get());
    EXPECT_NE(hub->intraMatchManager, nullptr);
    EXPECT_NE(hub->interMatchManager, nullptr);
    EXPECT_NE(hub->saveGameManager, nullptr);
    EXPECT_NE(hub->prefsManager, nullptr);
    ASSERT_NE(hub->translationManager, nullptr);
    EXPECT_EQ(hub->translationManager->pegoraGame, hub.get());
    EXPECT_EQ(hub->selectedLang, &PegoraLanguageType::ES);
    EXPECT_EQ(hub->selectedDiff, &PegoraDifficultyType::EASY);
    EXPECT_EQ(hub->currentMatch, nullptr);
    EXPECT_EQ(hub->OrigenBoardId, -1);
    EXPECT_EQ(hub->matchCount, 0);
    EXPECT_FALSE(hub->analyticsServiceReady.load());
}

// The first hub is given a match, a difficulty other than the starting EASY, a pending star and a
// count of 1, so that a second hub overwriting or resetting any of them would show. The match is
// compared by address, which also catches one replaced by an equal copy.
TEST_F(HubTest, SecondHubRefusesAndLeavesTheFirstUntouched) {
    startHub();
    ASSERT_TRUE(hub->interMatchManager->startOrResumeMatch(1));
    hub->SetSelectedDiff(PegoraDifficultyType::HARD);
    PegoraCurrentMatch* match = hub->currentMatch.get();
    ASSERT_NE(match, nullptr);
    hub->SetBoardStarAnimAsPending(7);
    hub->IncrementSessionMatchCount();
    {
        // The inner scope makes the refused hub's destructor run before the checks below. That
        // destructor may clear the shared pointer only when it points at the hub being destroyed.
        PegoraGameManager second(&scenes, &scheduler);
        EXPECT_FALSE(second.Awake());
        EXPECT_EQ(second.prefsManager, nullptr) << "a refused hub makes no managers";
        EXPECT_EQ(PegoraGameManager::pegoraGame, hub.get());
    }
    EXPECT_EQ(PegoraGameManager::pegoraGame, hub.get()) << "destroying the refused hub keeps the first";
    EXPECT_EQ(hub->selectedDiff, &PegoraDifficultyType::HARD);
    EXPECT_EQ(hub->currentMatch.get(), match);
    EXPECT_TRUE(hub->IsStarAnimationPending(7));
    EXPECT_EQ(hub->matchCount, 1);
}

// The mark is written even when there is nothing to import, which is what keeps later starts from
// searching again. The log is cleared after startHub so that the last check sees only what the
// second call wrote.
TEST_F(HubTest, StartRunsTheLegacyImportOnce) {
    startHub();
    EXPECT_EQ(store.getInt("MIGRATE_DATABASE", 0), 1) << "no legacy file: marked at once";
    log.clear();
    hub->MigrateDataIfNeeded();
    EXPECT_FALSE(log.contains("BRISKO MIGRATION")) << "an imported install does not look again";
}

TEST_F(HubTest, ScreensAreLoadedByName) {
    startHub();
    // The last two rows are values outside the named screens; they ask the loader for an empty
    // name. Value 8 comes right after FreePlayScene, so it passes only if the loader was really
    // called with "": a skipped call would leave FreePlayScene as the active scene.
    const std::pair<PegoraScreenType, const char*> table[] = {
        {MENU_SCREEN, "MenuScene"},           {SELECTBOARD_SCREEN, "SelectBoardScene"},
        {MATCH_SCREEN, "MatchScene"},         {HOW_TO_PLAY, "HowToPlay"},
        {MULTIPLAYER_SCREEN, "MultiplayerScene"}, {JOINING_MATCH, "JoiningMatchScene"},
        {STATISTICS_SCREEN, "StatisticsScene"},   {FREEPLAY_SCREEN, "FreePlayScene"},
        {static_cast<PegoraScreenType>(8), ""},
        {static_cast<PegoraScreenType>(-1), ""},
    };
    for (const auto& [type, name] : table) {
        hub->SetCurrentScreen(type);
        EXPECT_EQ(scenes.ActiveSceneName(), name) << int(type);
    }
}

TEST_F(HubTest, HowToPlayClosesToTheMenuWithoutOrigin) {
    startHub();
    // An origin of -1 means that no board was left to open the help, so there is no match to
    // resume.
    hub->SetMatchBoardOrigin(-1);
    hub->CloseHowToPlay();
    EXPECT_EQ(scenes.loaded, std::vector<std::string>{"MenuScene"});
    EXPECT_EQ(hub->currentMatch, nullptr);
}

TEST_F(HubTest, HowToPlayResumesTheOriginBoard) {
    startHub();
    PegoraSaveGameManager& saves = *hub->saveGameManager;
    // Board 12 is one of the three boards the fixture provides. One stored round, at index 0, with
    // a round count of 1 comes back as two rounds: the played one and the open one the player
    // continues on.
    saves.SetCurrentBoardTimeInSec(PegoraDifficultyType::EASY, 12, 40);
    saves.SetCurrentBoardRoundCount(PegoraDifficultyType::EASY, 12, 1);
    saves.SetCurrentBoardStr(PegoraDifficultyType::EASY, 12, 0, "ABCE");
    hub->SetMatchBoardOrigin(12);
    EXPECT_EQ(hub->GetMatchBoardOrigin(), 12);
    hub->CloseHowToPlay();
    EXPECT_EQ(scenes.loaded, std::vector<std::string>{"MatchScene"});
    ASSERT_NE(hub->currentMatch, nullptr);
    EXPECT_EQ(hub->currentMatch->GetBoardId(), 12);
    EXPECT_EQ(hub->currentMatch->totalSecondsPlayed, 40);
    EXPECT_EQ(hub->currentMatch->rounds.size(), 2u) << "the stored round and a fresh open one";
    // The origin is used up by closing, so closing the help again would lead to the menu and not
    // back into this board.
    EXPECT_EQ(hub->OrigenBoardId, -1);
}

// The fixture's board data has only ids 1, 2 and 12, so 99 cannot be started. The hub falls back
// to the menu and still resets the origin; otherwise the bad id would be tried again at the next
// close.
TEST_F(HubTest, HowToPlayWithAnUnloadableOriginGoesToTheMenu) {
    startHub();
    hub->SetMatchBoardOrigin(99);
    hub->CloseHowToPlay();
    EXPECT_EQ(scenes.loaded, std::vector<std::string>{"MenuScene"});
    EXPECT_EQ(hub->OrigenBoardId, -1);
}

TEST_F(HubTest, StarListHoldsEachBoardOnceAndClearsAfterTheDelay) {
    startHub();
    hub->SetBoardStarAnimAsPending(7);
    hub->SetBoardStarAnimAsPending(7);
    hub->SetBoardStarAnimAsPending(3);
    // A repeated id is dropped and the order of first insertion is kept: 7, 7, 3 gives 7, 3.
    EXPECT_EQ(hub->pendingBoardAnimList, (std::vector<std::int32_t>{7, 3}));

    // Clearing is a delayed call of 0.3 seconds, not an immediate one: at 0.29 the star is still
    // pending and at 0.30 the list is empty. The scheduler accepts calls due within 1e-9 of the
    // current time, so the rounding of 0.29 + 0.01 does not matter.
    hub->ClearBoardStarAnimList();
    EXPECT_TRUE(hub->IsStarAnimationPending(7));
    scheduler.advance(0.29);
    EXPECT_TRUE(hub->IsStarAnimationPending(7));
    scheduler.advance(0.01);
    EXPECT_FALSE(hub->IsStarAnimationPending(7));
    EXPECT_TRUE(hub->pendingBoardAnimList.empty());
}

// The scheduler outlives the hub and the waiting call works on the hub's list, so the hub must
// cancel its calls by owner when destroyed. A call left behind would run on freed memory at the
// next advance.
TEST_F(HubTest, DestroyedHubDropsItsDelayedCalls) {
    startHub();
    hub->ClearBoardStarAnimList();
    EXPECT_EQ(scheduler.pending(), 1u);
    hub.reset();
    EXPECT_EQ(scheduler.pending(), 0u);
    EXPECT_EQ(PegoraGameManager::pegoraGame, nullptr);
}

TEST_F(HubTest, BackKeyActsAtMostOnceEveryHalfSecondAcrossTheWholeApp) {
    startHub();
    EXPECT_TRUE(hub->TryHandleEscapePress());
    // Frames at 24 fps: the next screen asks again while the key is still down.
    for (int frame = 1; frame < 12; ++frame) {
        // Eleven frames make 11/24, about 0.46 seconds, so each of these presses is refused. A
        // refused press must not restart the interval: if it did, the press on frame twelve would
        // come only 1/24 second after the last one and be refused too.
        scheduler.advance(1.0 / 24.0);
        EXPECT_FALSE(hub->TryHandleEscapePress()) << "frame " << frame;
    }
    scheduler.advance(1.0 / 24.0);  // twelve frames: half a second
    EXPECT_TRUE(hub->TryHandleEscapePress());
    EXPECT_FALSE(hub->TryHandleEscapePress()) << "the action that passed starts the next interval";
    scheduler.advance(3.0);
    EXPECT_TRUE(hub->TryHandleEscapePress());
}

// Two counters move together but start apart: the stored total goes from 500 to 501, while the
// session count starts at 0 and reaches 1. A large stored total alone must not make the session
// look as if a match had been finished.
TEST_F(HubTest, SessionCountIgnoresTheStoredCount) {
    store.setInt("NUMBER_OF_MATCHES_FINISHED", 500);
    startHub();
    EXPECT_FALSE(hub->HasFinishedMatchInSession());
    hub->IncrementNumberOfMatchesFinished();
    EXPECT_TRUE(hub->HasFinishedMatchInSession());
    EXPECT_EQ(hub->matchCount, 1);
    EXPECT_EQ(store.getInt("NUMBER_OF_MATCHES_FINISHED", 0), 501);
}

TEST_F(HubTest, SoundSettingChangeReachesTheSoundComponent) {
    startHub();
    // The setting is changed through the preferences manager, not the hub, so this checks the path
    // from the manager to the hub's components, and that one change gives exactly one notice.
    hub->prefsManager->setSoundEffectsOn(false);
    EXPECT_EQ(components.soundInvalidations, 1);
}

TEST_F(HubTest, ServerErrorShowsItsToast) {
    startHub();
    hub->ShowServerErrorMessage();
    ASSERT_EQ(components.toasts.size(), 1u);
    EXPECT_EQ(components.toasts[0], hub->translationManager->GetToastMessage(TOAST_SERVER_ERROR));
    // Without this check the comparison above would also pass if the translation were missing and
    // both texts were empty.
    EXPECT_FALSE(components.toasts[0].empty());
}

// The hub notices the store's state in Update, so each change is followed by several frames. A
// toast belongs to the change between saved and failing, not to a frame: five frames in the same
// state give one toast, not five.
TEST_F(HubTest, SaveFailuresAreToldOnceWithTheirReasonAndAgainOnRecovery) {
    using SaveState = platform::PreferenceStore::SaveState;
    startHub();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) hub->Update();
    };
    frames(3);
    EXPECT_TRUE(components.toasts.empty());
    struct Case {
        SaveState state;
        PegoraToastMessageType toast;
    };
    // Each case ends in Saved, so the next one starts as a new failure. For DiskFull the toast
    // count goes 1 on failure, still 1 after the switch to ReadOnly, then 2 on recovery.
    for (const Case c : {Case{SaveState::DiskFull, TOAST_SAVE_FAILED_DISK_FULL},
                         Case{SaveState::ReadOnly, TOAST_SAVE_FAILED_READ_ONLY},
                         Case{SaveState::Failed, TOAST_SAVE_FAILED}}) {
        components.toasts.clear();
        store.setSaveState(c.state);
        frames(5);
        ASSERT_EQ(components.toasts.size(), 1u) << int(c.state);
        EXPECT_EQ(components.toasts[0], hub->translationManager->GetToastMessage(c.toast));
        // The failure changing kind is the same failure: no second toast.
        store.setSaveState(c.state == SaveState::DiskFull ? SaveState::ReadOnly : SaveState::DiskFull);
        frames(5);
        EXPECT_EQ(components.toasts.size(), 1u);
        store.setSaveState(SaveState::Saved);
        frames(5);
        ASSERT_EQ(components.toasts.size(), 2u);
        EXPECT_EQ(components.toasts[1], hub->translationManager->GetToastMessage(TOAST_SAVE_RECOVERED));
    }
}

TEST_F(HubTest, SaveToastsExistInEveryLanguageAndDiffer) {
    startHub();
    for (const PegoraLanguageType* lang : {&PegoraLanguageType::EN, &PegoraLanguageType::ES, &PegoraLanguageType::PT}) {
        hub->selectedLang = lang;
        std::set<std::string> seen;
        for (auto t : {TOAST_SAVE_FAILED_DISK_FULL, TOAST_SAVE_FAILED_READ_ONLY, TOAST_SAVE_FAILED, TOAST_SAVE_RECOVERED})
            seen.insert(std::string(hub->translationManager->GetToastMessage(t)));
        // A set drops duplicates, so a size of 4 proves four different texts; the next line rules
        // out that one of them is an empty, untranslated entry.
        EXPECT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen.count(""), 0u);
    }
}

// ---- Analytics ----

TEST_F(HubTest, EventsReachTheSecondServiceOnlyOnceItIsReady) {
    startHub();
    // An event sent before readiness goes to the engine's service alone and is not kept for later:
    // after readiness the second service holds exactly the two events sent from then on, while the
    // engine's service holds all three.
    hub->SendEvent(PegoraAnalyticsEventType::START_NEW_MATCH, "BOARD_ID", "12");
    ASSERT_EQ(engineAnalytics.events.size(), 1u);
    EXPECT_EQ(engineAnalytics.events[0].name, "START_NEW_MATCH");
    EXPECT_EQ(engineAnalytics.events[0].params, (std::map<std::string, std::string>{{"BOARD_ID", "12"}}));
    EXPECT_TRUE(eventAnalytics.events.empty());

    hub->StartAnalyticsReadinessCheck();
    EXPECT_TRUE(hub->analyticsServiceReady.load());
    hub->SendEvent(PegoraAnalyticsEventType::START_NEW_MATCH, "BOARD_ID", "12");
    hub->SendEvent(PegoraAnalyticsEventType::SCREEN_MAIN_MENU);
    ASSERT_EQ(eventAnalytics.events.size(), 2u);
    EXPECT_EQ(eventAnalytics.events[0].name, "START_NEW_MATCH");
    EXPECT_EQ(eventAnalytics.events[0].paramName, "BOARD_ID");
    EXPECT_EQ(eventAnalytics.events[0].paramValue, "12");
    EXPECT_EQ(eventAnalytics.events[1].name, "SCREEN_MAIN_MENU");
    // An event without a parameter reaches the second service with no parameter name at all, not
    // an empty one, and the engine's service with an empty map.
    EXPECT_FALSE(eventAnalytics.events[1].paramName.has_value());
    EXPECT_TRUE(engineAnalytics.events[2].params.empty());
}

// The answer is held back, so the second check finds one already under way and must not ask again.
// Joining the worker before reading the flag makes the result certain; the flag is read with
// load() because the service may set it from a thread other than the game's.
TEST_F(HubTest, ReadinessAnswerFromAnotherThreadIsSeenAndAskedOnce) {
    eventAnalytics.answerImmediately = false;
    startHub();
    hub->StartAnalyticsReadinessCheck();
    hub->StartAnalyticsReadinessCheck();
    EXPECT_EQ(eventAnalytics.readinessChecks, 1);
    EXPECT_FALSE(hub->analyticsServiceReady.load());
    std::thread worker([this] { eventAnalytics.completeReadiness(true); });
    worker.join();
    EXPECT_TRUE(hub->analyticsServiceReady.load());
}

// A negative answer ends the check without settling it, so the next call asks again and the count
// becomes 2. A positive answer settles it, and the count stays at 2 afterwards.
TEST_F(HubTest, NotReadyAnswerIsLoggedAndTheNextMenuOpeningAsksAgain) {
    eventAnalytics.readyAnswer = false;
    startHub();
    hub->StartAnalyticsReadinessCheck();
    EXPECT_FALSE(hub->analyticsServiceReady.load());
    hub->Update();
    EXPECT_TRUE(log.contains("memory: not all analytics dependencies could be resolved"));
    eventAnalytics.readyAnswer = true;
    hub->StartAnalyticsReadinessCheck();
    EXPECT_EQ(eventAnalytics.readinessChecks, 2);
    EXPECT_TRUE(hub->analyticsServiceReady.load());
    hub->StartAnalyticsReadinessCheck();  // ready: not asked again
    EXPECT_EQ(eventAnalytics.readinessChecks, 2);
}

// The service still holds the hub's callback after the hub is gone, so the callback must be able
// to tell that its hub has died before it sets anything on it.
TEST_F(HubTest, ReadinessAnswerAfterTheHubDiedIsIgnored) {
    eventAnalytics.answerImmediately = false;
    startHub();
    hub->StartAnalyticsReadinessCheck();
    hub.reset();
    EXPECT_TRUE(eventAnalytics.completeReadiness(true));  // must not touch the dead hub
}

TEST_F(HubTest, FailingSecondServiceIsLoggedNotRaised) {
    startHub();
    hub->StartAnalyticsReadinessCheck();
    // Throwing is switched on only after readiness, since before it this event would not reach the
    // second service and nothing would be thrown. Both SendEvent and ReportError have to contain
    // the exception, or a failing service would break the game action that reported to it.
    eventAnalytics.throwOnLog = true;
    EXPECT_NO_THROW(hub->SendEvent(PegoraAnalyticsEventType::HELP_BUTTON_CLICK));
    EXPECT_NO_THROW(hub->ReportError("SOME_CODE", std::string_view("boom")));
    EXPECT_TRUE(log.contains("ERROR memory: analytics service failed"));
}

// Names are cut to 30 characters and messages to 95, so the 40-character code loses its last 10
// and the 120-character message its last 25; the 12-character code passes whole. The three calls
// cover the forms with a code only, with a text and with an exception, whose what() text becomes
// the message.
TEST_F(HubTest, ErrorReportsCutNameAndMessage) {
    startHub();
    hub->StartAnalyticsReadinessCheck();
    const std::string code40 = "ABCDEFGHIJ_ABCDEFGHIJ_ABCDEFGHIJ_ABCDEFG";
    ASSERT_EQ(code40.size(), 40u);
    const std::string longMessage(120, 'm');
    hub->ReportError(code40);
    hub->ReportError("SHORT_CODE12", std::string_view(longMessage));
    hub->ReportError("JSON_CLOUD_PARSE_ERROR", std::runtime_error(longMessage));
    ASSERT_EQ(eventAnalytics.events.size(), 3u);
    EXPECT_EQ(eventAnalytics.events[0].name, code40.substr(0, 30));
    EXPECT_FALSE(eventAnalytics.events[0].paramName.has_value());
    EXPECT_EQ(eventAnalytics.events[1].name, "SHORT_CODE12");
    EXPECT_EQ(eventAnalytics.events[1].paramName, "MESSAGE");
    EXPECT_EQ(eventAnalytics.events[1].paramValue, std::string(95, 'm'));
    EXPECT_EQ(eventAnalytics.events[2].paramValue, std::string(95, 'm'));
    EXPECT_TRUE(engineAnalytics.events.empty()) << "error reports never go to the engine's service";
}

// The three forms differ before readiness. The code-only and the exception form send nothing,
// though the exception is still written to the log, while the form with a text is sent at once.
// The final count of 1 also shows that the two held-back reports are dropped, not queued.
TEST_F(HubTest, ErrorReportsBeforeReadiness) {
    startHub();
    hub->ReportError("CLOUD_WEB_REQUEST_ERROR");
    EXPECT_TRUE(eventAnalytics.events.empty()) << "code-only reports wait for readiness";
    hub->ReportError("ERROR_EXCEPT_UPDATE_HINTS", std::runtime_error("bad round"));
    EXPECT_TRUE(eventAnalytics.events.empty());
    EXPECT_TRUE(log.contains("ERROR: ERROR_EXCEPT_UPDATE_HINTS / bad round"));
    hub->ReportError("MANUAL", std::string_view("sent anyway"));
    ASSERT_EQ(eventAnalytics.events.size(), 1u);
    EXPECT_EQ(eventAnalytics.events[0].paramValue, "sent anyway");
}

// The limit counts characters, not bytes. Each accented letter here takes two bytes in UTF-8, so a
// limit of 2 keeps four bytes; counting bytes would keep only the first letter, and an odd limit
// would split one in half. Text within the limit comes back unchanged.
TEST(HubCutText, CutsWholeUtf8Characters) {
    EXPECT_EQ(PegoraGameManager::CutText("abc", 5), "abc");
    EXPECT_EQ(PegoraGameManager::CutText("abcdef", 3), "abc");
    EXPECT_EQ(PegoraGameManager::CutText("áéíóú", 2), "áé");
    EXPECT_EQ(PegoraGameManager::CutText("", 3), "");
}

}  // namespace
