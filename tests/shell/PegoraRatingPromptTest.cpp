// The rating prompt: when the rule asks, the dialog and its answers, and the store page.
#include <gtest/gtest.h>

#include "persistence/PegoraPrefsManager.h"
#include "shell/HubTestSupport.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraTranslationManager.h"

namespace {

using hub_test::HubTest;

// Follows the rating question from the rule that allows it, through the dialog, to the effects of
// each answer. The rule reads stored postponements, finished matches and the time of the last
// question, so tests write these straight into the store and then ask the hub.
// ShowRateGameIfApplicable also requires a match finished in this run; AskForRatingIfApplicable
// does not. The clock moves only when a test advances it, which makes time stamps and waits exact.
class RatingPromptTest : public HubTest {
protected:
    void SetUp() override {
        // Creates the hub, so it must run first; the prefs manager exists only after startHub.
        HubTest::SetUp();
        startHub();
        prefs = hub->prefsManager.get();
    }
    // Stored state: postponements, finished matches and the hours since the last question.
    void storeState(int postponements, int matches, int hoursAgo) {
        // Written past the prefs manager, although the hub is already running; the rule sees the
        // values because it reads them when asked.
        store.setInt("LAST_COUNT_OF_REMIND_ME_LATER", postponements);
        store.setInt("NUMBER_OF_MATCHES_FINISHED", matches);
        // A separate clock, set to the current test time, is moved back so that the shared one
        // stays put. With hoursAgo 99 it goes back 356400 s.
        platform::FixedClock then(clock.now());
        then.advanceSeconds(-std::int64_t(hoursAgo) * 3600);
        store.setString("LAST_ASKED_RATE_GAME", then.now().toInvariantText());
    }
    int eventCount(std::string_view name) const {
        int n = 0;
        // Adds 1 for each matching event. The engine's service is used because it receives events
        // without a readiness check, which these tests never start.
        for (const auto& e : engineAnalytics.events) n += e.name == name;
        return n;
    }

    // Borrowed from the hub, and valid only until TearDown destroys it.
    PegoraPrefsManager* prefs = nullptr;
};

TEST_F(RatingPromptTest, NothingIsAskedBeforeAMatchIsFinishedInThisRun) {
    // 100 matches and 1000 hours satisfy the stored rule, which leaves the missing match of this
    // run as the only obstacle.
    storeState(0, 100, 1000);
    hub->ShowRateGameIfApplicable();
    EXPECT_EQ(components.dialogsShown, 0);
    hub->IncrementSessionMatchCount();
    hub->ShowRateGameIfApplicable();
    EXPECT_EQ(components.dialogsShown, 1);
}

TEST_F(RatingPromptTest, FreshInstallAsksAtOnceAfterFourMatches) {
    // Nothing else is stored, so there are no postponements and no earlier question: three matches
    // are too few, the fourth is enough without any wait.
    store.setInt("NUMBER_OF_MATCHES_FINISHED", 3);
    EXPECT_FALSE(hub->AskForRatingIfApplicable());
    store.setInt("NUMBER_OF_MATCHES_FINISHED", 4);
    EXPECT_TRUE(hub->AskForRatingIfApplicable());
    ASSERT_TRUE(components.dialog.has_value());
    const PegoraTranslationManager& texts = *hub->translationManager;
    EXPECT_EQ(components.dialog->title, texts.GetRateGameTitle());
    EXPECT_EQ(components.dialog->text, texts.GetRateGameText());
    EXPECT_EQ(components.dialog->positive, texts.GetYesString());
    EXPECT_EQ(components.dialog->negative, texts.GetNoString());
    EXPECT_EQ(eventCount("SHOW_RATE_GAME"), 1);
    EXPECT_GE(components.closes, 1) << "an open dialog is closed first";
    // The stamp is written when the question is shown, before any answer.
    EXPECT_EQ(store.getString("LAST_ASKED_RATE_GAME", ""), "2026-03-10 09:30:00");
}

struct RuleCase {
    int postponements, matches, hoursAgo;
    bool pending;
};

// Inherits the fixture, so each row of the table runs with a fresh store and hub.
class RatingRuleTest : public RatingPromptTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RatingRuleTest, MatchesAndHoursNeededGrowWithPostponements) {
    const RuleCase c = GetParam();
    storeState(c.postponements, c.matches, c.hoursAgo);
    EXPECT_EQ(hub->isAskForRatingPending(), c.pending);
}

// The rows fit 4 matches for each postponement plus 4 more, and 99 hours for each postponement up
// to three. Two postponements need 12 matches and 198 hours; five need 24 matches but still 297
// hours. Both conditions must hold: {1, 7, 500} fails on matches alone, {5, 24, 296} on one hour.
INSTANTIATE_TEST_SUITE_P(Table, RatingRuleTest,
                         ::testing::Values(RuleCase{0, 3, 0, false}, RuleCase{0, 4, 0, true},
                                           RuleCase{1, 8, 98, false}, RuleCase{1, 8, 99, true},
                                           RuleCase{1, 7, 500, false}, RuleCase{2, 12, 197, false},
                                           RuleCase{2, 12, 198, true}, RuleCase{3, 16, 296, false},
                                           RuleCase{3, 16, 297, true}, RuleCase{5, 23, 1000, false},
                                           RuleCase{5, 24, 296, false}, RuleCase{5, 24, 297, true}));

TEST_F(RatingPromptTest, SettledQuestionIsNeverAskedAgain) {
    // Both thresholds are well exceeded, so only the finished flag can produce the refusal.
    storeState(0, 50, 1000);
    prefs->SetRatingFinished(false);
    EXPECT_FALSE(hub->isAskForRatingPending());
}

TEST_F(RatingPromptTest, YesSettlesTheQuestionAndOpensTheStorePage) {
    storeState(0, 4, 0);
    ASSERT_TRUE(hub->AskForRatingIfApplicable());
    // The fake merely runs the stored callback, so the sound, the closing, the event and the flag
    // checked below all come from the hub's handler.
    components.press(true);
    EXPECT_EQ(components.buttonSounds, 1);
    EXPECT_FALSE(components.dialog.has_value());
    EXPECT_EQ(eventCount("ACCEPT_RATE_GAME"), 1);
    EXPECT_EQ(store.getInt("APP_RATE_FINISHED", 0), 1);
    EXPECT_EQ(device.openedUrls,
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.pegora.game"});
    EXPECT_TRUE(components.toasts.empty());
}

TEST_F(RatingPromptTest, YesWithoutAStoreShowsTheErrorToastAndStaysSettled) {
    // Makes opening the page fail. The answer still counts as given, so the player gets a toast
    // and is not asked again, even with 400 matches.
    device.openUrlResult = false;
    storeState(0, 4, 0);
    ASSERT_TRUE(hub->AskForRatingIfApplicable());
    components.press(true);
    EXPECT_EQ(components.toasts,
              std::vector<std::string>{std::string(hub->translationManager->GetToastMessage(TOAST_LAUNCHING_STORE_ERROR))});
    EXPECT_TRUE(prefs->IsRatingFinished());
    store.setInt("NUMBER_OF_MATCHES_FINISHED", 400);
    EXPECT_FALSE(hub->AskForRatingIfApplicable());
}

TEST_F(RatingPromptTest, NoPostponesAndRestartsTheWait) {
    // Eight matches satisfy the rule both before the NO (4) and after it (8), so later only the
    // hours decide.
    storeState(0, 8, 0);
    ASSERT_TRUE(hub->AskForRatingIfApplicable());
    // Separates the moment of the question from that of the answer, so the stamp below shows which
    // one counts.
    clock.advanceSeconds(3600);
    components.press(false);
    EXPECT_EQ(components.buttonSounds, 1);
    EXPECT_FALSE(components.dialog.has_value());
    EXPECT_EQ(eventCount("REFUSE_RATE_GAME"), 1);
    EXPECT_EQ(prefs->GetRemindMeLaterCount(), 1);
    EXPECT_EQ(store.getString("LAST_ASKED_RATE_GAME", ""), "2026-03-10 10:30:00");
    EXPECT_FALSE(prefs->IsRatingFinished());

    // 98 hours after the NO are 99 after the question was shown. The refusal here proves that the
    // wait starts at the answer; one more hour completes it.
    clock.advanceSeconds(98 * 3600);
    EXPECT_FALSE(hub->isAskForRatingPending());
    clock.advanceSeconds(3600);
    EXPECT_TRUE(hub->isAskForRatingPending()) << "99 hours after the NO, with 8 matches";
}

TEST_F(RatingPromptTest, DismissedDialogRecordsOnlyTheTimeStamp) {
    storeState(0, 4, 0);
    ASSERT_TRUE(hub->AskForRatingIfApplicable());
    // Closes the dialog without running a callback, so no postponement is counted and the stamp
    // made on showing is all that remains.
    components.CloseDialog();  // back key
    EXPECT_EQ(prefs->GetRemindMeLaterCount(), 0);
    EXPECT_TRUE(hub->AskForRatingIfApplicable()) << "with no postponement no wait is needed";

    // 200 hours exceed the 99 needed after one postponement, so the question appears and its new
    // stamp replaces the old one.
    storeState(1, 8, 200);
    ASSERT_TRUE(hub->AskForRatingIfApplicable());
    components.CloseDialog();
    EXPECT_FALSE(hub->AskForRatingIfApplicable()) << "the stamp of the dismissed question restarts the wait";
    clock.advanceSeconds(99 * 3600);
    EXPECT_TRUE(hub->AskForRatingIfApplicable());
}

TEST_F(RatingPromptTest, WithoutADialogComponentNothingIsRecorded) {
    // The stored state would allow the question, so the refusal comes from the missing component.
    // The hub has to notice this before it sends the event, or a dialog nobody saw would be
    // counted.
    hub->components = nullptr;
    storeState(0, 4, 0);
    store.deleteKey("LAST_ASKED_RATE_GAME");
    EXPECT_FALSE(hub->AskForRatingIfApplicable());
    EXPECT_EQ(eventCount("SHOW_RATE_GAME"), 0);
}

// The package name is percent-encoded as a query value: "&" becomes %26, "=" becomes %3D and a
// space %20. A raw "&" would end the value and begin another parameter. A store without a page
// address gives an empty string.
TEST(StorePageUrl, PerStoreAndEncoded) {
    EXPECT_EQ(PegoraGameManager::StorePageUrl(AppStoreType::STORE_GOOGLE_PLAY, "com.pegora.game"),
              "https://play.google.com/store/apps/details?id=com.pegora.game");
    EXPECT_EQ(PegoraGameManager::StorePageUrl(AppStoreType::STORE_AMAZON, "com.pegora.game"),
              "https://www.amazon.com/gp/mas/dl/android?p=com.pegora.game");
    EXPECT_EQ(PegoraGameManager::StorePageUrl(AppStoreType::STORE_SAMSUNG, "com.pegora.game"), "");
    EXPECT_EQ(PegoraGameManager::StorePageUrl(AppStoreType::STORE_GOOGLE_PLAY, "a&b=c d"),
              "https://play.google.com/store/apps/details?id=a%26b%3Dc%20d");
}

}  // namespace
