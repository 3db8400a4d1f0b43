// The shell's engine components on the headless window: the hub's persistent object, toasts,
// dialogs, sounds, sprites, the rating dialog and store page, and the two small controls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "persistence/PegoraPrefsManager.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraHintColorType.h"
#include "shell/PegoraHowToPlayPages.h"
#include "shell/AnimateImageControl.h"
#include "shell/EngineShellFixture.h"
#include "shell/PegoraButtonWithTextColor.h"
#include "shell/PegoraHubControl.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraTheme.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

namespace {

using engine_test::EngineShellTest;

// A plain screen with one themed button, standing in for screens built elsewhere.
void buildPlaceholder(const char* rootName) {
    // The root view carries the scene's name, so a test can find a loaded screen with
    // findActiveView("MenuScene") and hang its own views below it.
    engine::View& root = PegoraTheme::makeScreenCanvas(rootName);
    engine::Button& b = PegoraTheme::makeButton("ScreenBtn", &root, "GO");
    b.view().rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, PegoraTheme::ButtonSize);
}

// Base fixture for nearly all the tests here. Each scene the hub may switch to gets a cheap
// placeholder, so a screen change really loads something without needing the real screens.
class ShellOnEngine : public EngineShellTest {
protected:
    // The base SetUp runs first because it provides the engine used on the next lines. Scenes are
    // registered before the first load, and the closing frame lets the menu come up before a test
    // body or a derived SetUp looks for its views.
    void SetUp() override {
        EngineShellTest::SetUp();
        // The lambda copies the pointer, not the text. That is sound because the names are string
        // literals, which outlive the loop and every later scene load.
        for (const char* name : {"MenuScene", "SelectBoardScene", "HowToPlay", "MatchScene"})
            eng->scenes().registerScene(name, [name] { buildPlaceholder(name); });
        eng->scenes().loadScene("MenuScene");
        frame();
    }

    // Counts hub roots that will stay. A duplicate that has already asked for its own destruction
    // is left out, so the result is 1 even while such a copy waits to be removed.
    int persistentHubRoots() const {
        int n = 0;
        for (const auto& root : eng->scenes().persistentRoots())
            if (root->name() == "PegoraGame" && !root->isDestroyPending()) ++n;
        return n;
    }
};

// ---- The hub's persistent object ----

TEST_F(ShellOnEngine, HubSurvivesScreenChangesWithItsManagersWired) {
    // The address is kept and compared after the screen change: an equal pointer shows the hub was
    // carried over, where a rebuilt hub could look the same but live elsewhere.
    PegoraGameManager* first = PegoraGameManager::pegoraGame;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->messageManager, nullptr);
    EXPECT_NE(first->soundManager, nullptr);
    EXPECT_NE(first->textureManager, nullptr);
    EXPECT_EQ(persistent->tag(), "UI");

    first->SetCurrentScreen(HOW_TO_PLAY);
    frame();
    EXPECT_EQ(engine::activeSceneName(), "HowToPlay");
    EXPECT_EQ(PegoraGameManager::pegoraGame, first);
    EXPECT_EQ(persistentHubRoots(), 1);
    EXPECT_NE(engine::findActiveView("MessageManager"), nullptr);
}

// Loads a screen whose builder creates the persistent objects again, and checks that the hub
// already in place wins and keeps its state.
TEST_F(ShellOnEngine, SecondHubBroughtByAScreenDestroysItselfAndChangesNothing) {
    PegoraGameManager* first = PegoraGameManager::pegoraGame;
    // Three pieces of state are moved away from their starting values. If the second hub took over
    // or reset anything, at least one of the checks on difficulty, pending star or match count
    // would fail.
    first->SetSelectedDiff(PegoraDifficultyType::HARD);
    first->SetBoardStarAnimAsPending(7);
    first->IncrementSessionMatchCount();
    eng->scenes().registerScene("SelectBoardScene", [] {
        buildPlaceholder("SelectBoardScene");
        BuildPegoraPersistentObjects();
    });
    first->SetCurrentScreen(SELECTBOARD_SCREEN);
    // One frame brings in the screen with its second hub; another gives that copy time to be
    // removed before the roots are counted.
    frame();
    frame();
    EXPECT_EQ(PegoraGameManager::pegoraGame, first);
    // Compares addresses: the hub stores a pointer to the shared HARD object, not a copy of it.
    EXPECT_EQ(first->selectedDiff, &PegoraDifficultyType::HARD);
    EXPECT_TRUE(first->IsStarAnimationPending(7));
    EXPECT_EQ(first->matchCount, 1);
    EXPECT_EQ(persistentHubRoots(), 1);
    // Nothing of the second copy is left on the screen either.
    int copies = 0;
    // Here copies waiting for destruction do count, unlike in persistentHubRoots, so the duplicate
    // must be completely gone from the scene's roots.
    for (const auto& root : eng->scenes().sceneRoots())
        if (root->name() == "PegoraGame") ++copies;
    EXPECT_EQ(copies, 0);
    // The surviving hub still works through its own managers.
    first->messageManager->ShowToast("still here");
    frame();
    EXPECT_TRUE(first->messageManager->isAnimatingToast);
}

// Clearing is deferred by 0.3 s. The checks fall at 0.25 s and 0.35 s, one frame of 0.05 s on
// either side, so rounding in the summed frame times cannot tip the result.
TEST_F(ShellOnEngine, StarListIsClearedThreeTenthsOfASecondOfGameTimeLater) {
    hub().SetBoardStarAnimAsPending(7);
    // Marking the same board twice leaves a single entry, which the size check below confirms.
    hub().SetBoardStarAnimAsPending(7);
    EXPECT_EQ(hub().pendingBoardAnimList.size(), 1u);
    hub().ClearBoardStarAnimList();
    EXPECT_TRUE(hub().IsStarAnimationPending(7));
    runFor(0.25, 0.05);
    EXPECT_TRUE(hub().IsStarAnimationPending(7));
    runFor(0.1, 0.05);
    EXPECT_FALSE(hub().IsStarAnimationPending(7));
}

// Delayed calls are filed under an owner's address. The star clear is filed under the hub, so
// cancelling the hub's calls must leave star 3 pending while a call of another owner still runs.
TEST_F(ShellOnEngine, DelayedStarClearIsDroppedWithItsHub) {
    hub().SetBoardStarAnimAsPending(3);
    hub().ClearBoardStarAnimList();
    auto* control = persistent->getComponent<PegoraHubControl>();
    ASSERT_NE(control, nullptr);
    // A cancelled owner's calls never run, and other owners' calls still do.
    int otherRuns = 0;
    // Only the address of x matters: it serves as an owner distinct from the hub.
    int x = 0;
    control->InvokeAfter(&x, 0.1, [&] { ++otherRuns; });
    control->CancelDelayedCalls(&hub());
    // Half a second is past both delays, 0.1 s for the other owner's call and 0.3 s for the star
    // clear, so a clear that had survived would have shown by now.
    runFor(0.5, 0.05);
    EXPECT_TRUE(hub().IsStarAnimationPending(3));
    EXPECT_EQ(otherRuns, 1);
}

// ---- Toasts ----

struct ToastSample {
    double t;          // seconds since the toast started
    bool plateShown;   // the Toast object is active
    bool textShown;    // the text label is active
    float alpha;       // plate alpha (negative: not checked)
};

// Checks a toast as a timeline: 0.5 s of fade-in with the plate alone, a hold with the text shown,
// then 0.5 s of fade-out with the plate alone again.
class ToastTimeline : public ShellOnEngine {
protected:
    // Dereferences the component without a check, so it relies on the Toast object having an
    // Image.
    engine::Image& plate() { return *messages().Toast->getComponent<engine::Image>(); }
    // Runs 0.05 s frames from the toast's start and checks each sample when its time is reached.
    // Samples sit off the phase boundaries: frame times are single-precision sums.
    void checkTimeline(const std::vector<ToastSample>& samples) {
        // The clock runs on across samples and is never reset, so a list must be sorted by time. A
        // sample at 0.0 is checked before any frame has run.
        double t = 0;
        for (const ToastSample& s : samples) {
            // The small tolerance absorbs rounding in the sum of 0.05 steps. Without it, a sum
            // landing just below a sample's time would cost one extra frame and the sample would
            // be checked 0.05 s late.
            while (t + 1e-6 < s.t) {
                frame(0.05);
                t += 0.05;
            }
            // Adds the sample's time to any failure message, since every sample goes through the
            // same three checks.
            SCOPED_TRACE("t = " + std::to_string(s.t));
            EXPECT_EQ(messages().Toast->activeSelf(), s.plateShown);
            EXPECT_EQ(messages().toastText->view().activeSelf(), s.textShown);
            // A negative alpha marks a sample where only the visibility of plate and text matters.
            if (s.alpha >= 0) {
                EXPECT_NEAR(plate().color().a, s.alpha, 1e-3);
            }
        }
    }
};

// Ten characters hold for 0.3 + 10 * 0.05 = 0.8 s. The fade-in ends at 0.5 s, the hold at 1.3 s
// and the fade-out at 1.8 s, so at 1.35 s the plate has lost 0.05 / 0.5 of its alpha and stands at
// 0.9.
TEST_F(ToastTimeline, TenCharactersFadeInHoldFadeOutAndHide) {
    EXPECT_FALSE(messages().Toast->activeSelf());
    EXPECT_FALSE(messages().toastText->view().activeSelf());
    messages().ShowToast("0123456789");
    EXPECT_FLOAT_EQ(messages().toastDelayTime, 0.8f);
    EXPECT_EQ(messages().toastText->text(), "0123456789");
    checkTimeline({
        {0.0, true, false, 0.0f},
        {0.25, true, false, 0.5f},
        {0.5, true, false, 1.0f},
        {0.55, true, true, 1.0f},
        {1.25, true, true, 1.0f},
        {1.35, true, false, 0.9f},
        {1.55, true, false, 0.5f},
        {1.75, true, false, 0.1f},
        {1.85, false, false, 0.0f},
    });
    EXPECT_FALSE(messages().isAnimatingToast);
}

TEST_F(ToastTimeline, ThePlateIsOpaqueWhileItHoldsWhateverTheFrameTimes) {
    // Frames of 0.07 s: the last one of the fade-in comes at 0.49 s, short of its end.
    messages().ShowToast("0123456789");
    // Ten frames of 0.07 s end inside the hold, which starts at 0.5 s.
    runFor(0.7, 0.07);
    ASSERT_TRUE(messages().toastText->view().activeSelf());
    // An exact comparison on purpose. The last fade-in frame at 0.49 s gives only 0.98, so the
    // step into the hold has to set full alpha itself instead of keeping what the fade reached.
    EXPECT_EQ(plate().color().a, 1.0f);
}

// With no characters only the fixed 0.3 s remains: the hold runs from 0.5 s to 0.8 s, which the
// samples at 0.75 s and 0.85 s enclose, and the plate is gone at 1.3 s.
TEST_F(ToastTimeline, EmptyTextHoldsThreeTenthsOfASecond) {
    messages().ShowToast("");
    EXPECT_FLOAT_EQ(messages().toastDelayTime, 0.3f);
    checkTimeline({{0.75, true, true, 1.0f}, {0.85, true, false, -1}, {1.3, false, false, -1}});
}

TEST_F(ToastTimeline, CharactersNotBytesSetTheHold) {
    messages().ShowToast("¡Éxito!");  // 7 characters, 9 bytes
    // The inverted exclamation mark and the accented capital take two bytes each in UTF-8.
    // Counting characters gives 0.65 s; counting bytes would give 0.75 s.
    EXPECT_FLOAT_EQ(messages().toastDelayTime, 0.3f + 0.05f * 7);
}

// A new toast takes over from a running one at once: words and plate alpha change inside
// ShowToast, while hiding the label waits for the next update.
TEST_F(ToastTimeline, SecondToastRestartsAtAlphaZeroAndKeepsTheTextUntilItsNextStep) {
    messages().ShowToast("first toast");
    // At 0.8 s the first toast is in its hold, which for 11 characters lasts from 0.5 s to 1.35 s,
    // so its label is visible when the second one arrives.
    runFor(0.8, 0.05);
    ASSERT_TRUE(messages().toastText->view().activeSelf());
    messages().ShowToast("second");
    EXPECT_EQ(plate().color().a, 0.0f);
    EXPECT_TRUE(messages().toastText->view().activeSelf());
    EXPECT_EQ(messages().toastText->text(), "second");
    frame(0.05);
    // One frame into the new fade-in: 0.05 / 0.5 = 0.1. A toast that went on from the old phase
    // would still be near full alpha.
    EXPECT_NEAR(plate().color().a, 0.1f, 1e-3);
}

// Toast and screen change are asked for in the same frame, so the toast plays out on the new
// screen and must not belong to the old one.
TEST_F(ToastTimeline, ToastAskedWithAScreenChangeStaysOnTheNewScreen) {
    hub().ShowServerErrorMessage();
    hub().SetCurrentScreen(MENU_SCREEN);
    // One second lies in the hold only if the hold lasts longer than 0.5 s, that is for a message
    // of more than four characters.
    runFor(1.0, 0.05);
    EXPECT_TRUE(messages().Toast->activeInHierarchy());
    EXPECT_TRUE(messages().toastText->view().activeInHierarchy());
    EXPECT_EQ(messages().toastText->text(), hub().translationManager->GetToastMessage(TOAST_SERVER_ERROR));
}

TEST_F(ToastTimeline, PlateStandsClearOfTheViewsAScreenKeepsFreeAndGoesBackWhenTheScreenIsLeft) {
    // A screen with a tray and a button across the bottom, where the toast sits in the layout.
    engine::View& root = engine::View::create("Screen");
    root.addComponent<engine::Canvas>();
    // Each band is anchored to the bottom centre. Finish covers 40 to 200 above the bottom edge
    // and Tray 230 to 470, so the two leave only a narrow gap of 30 between them.
    auto band = [&](const char* name, float bottom, float height) -> engine::View& {
        engine::View& v = engine::View::create(name, &root);
        v.rect().place({0.5f, 0}, {0.5f, 0}, {0, bottom}, {1000, height});
        v.addComponent<engine::Image>();
        return v;
    };
    engine::View& finish = band("Finish", 40, 160);
    engine::View& tray = band("Tray", 230, 240);
    frame();
    // The layout place is measured before any view is kept clear. It is the reference for the
    // plate's unchanged height and for its return at the end.
    const engine::Rect rest = messages().Toast->rect().screenRect();
    // The comparisons are strict, so rectangles that merely share an edge do not count as
    // overlapping.
    auto overlaps = [](engine::Rect a, engine::Rect b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    // Guards the rest of the test: if the layout place did not cover the tray, the checks for no
    // overlap would pass even with a plate that never moved.
    ASSERT_TRUE(overlaps(rest, tray.rect().screenRect())) << "the layout place covers the tray";

    messages().SetToastKeepClear({&tray, &finish});
    messages().ShowToast("Only one guess can be empty!");
    runFor(0.6, 0.05);
    const engine::Rect plate = messages().Toast->rect().screenRect();
    EXPECT_FALSE(overlaps(plate, tray.rect().screenRect()));
    EXPECT_FALSE(overlaps(plate, finish.rect().screenRect()));
    // Screen y grows downwards, so the plate's lower edge is y + h and being above the tray means
    // a smaller value than the tray's y.
    EXPECT_LT(plate.y + plate.h, tray.rect().screenRect().y) << "just above the tray";
    // Bounds the distance from the other side: the gap must stay under 20, so a plate thrown far
    // up the screen would not pass.
    EXPECT_GT(plate.y + plate.h, tray.rect().screenRect().y - 20) << "not far from where it would be";
    EXPECT_FLOAT_EQ(plate.h, rest.h);

    // The tray grows while the toast shows (a relayout): the plate follows.
    tray.rect().setSizeDelta({1000, 400});
    // Two frames, so that the new layout and the plate's reaction to it have both happened,
    // whichever of them comes first within a frame.
    frame(0.05);
    frame(0.05);
    EXPECT_FALSE(overlaps(messages().Toast->rect().screenRect(), tray.rect().screenRect()));

    // The screen is left: its views are gone and the next toast stands at its layout place.
    root.destroy();
    // The views given to SetToastKeepClear are destroyed with the screen and nobody clears the
    // list. The next toast therefore has to cope with views that are gone and ignore them.
    frame();
    messages().ShowToast("next");
    frame(0.05);
    const engine::Rect back = messages().Toast->rect().screenRect();
    EXPECT_FLOAT_EQ(back.y, rest.y);
}

// ---- Dialogs ----

class Dialogs : public ShellOnEngine {
protected:
    // Asks the whole hierarchy, so a button that is active itself but sits in a closed dialog
    // counts as not shown.
    bool shown(const engine::Ref<engine::Button>& b) { return b->view().activeInHierarchy(); }
    // Goes through the full order a caller uses: close, initialise, set the listener, show. The
    // default reaction does nothing, for tests that only look at the dialog.
    void showOne(std::string_view btn, std::function<void()> call = [] {}) {
        // Closing first lets a test call these helpers back to back, as the previous dialog is put
        // away before the next one is prepared.
        messages().CloseDialog();
        messages().InitializeOneButtonDialog("Title", "Text", btn);
        messages().AddListenerToOneButtonDialog(std::move(call));
        messages().ShowDialog();
        frame();
    }
    // Same sequence for the two-button kind, with one reaction for each button.
    void showTwo(std::function<void()> yes = [] {}, std::function<void()> no = [] {}) {
        messages().CloseDialog();
        messages().InitializeTwoButtonsDialog("Rate", "Rate with 5*?", "YES", "NO");
        messages().AddListenersToTwoButtonsDialog(std::move(yes), std::move(no));
        messages().ShowDialog();
        frame();
    }
};

// findActiveView finds active views only, so a null result for a part's name means that the part
// is hidden.
TEST_F(Dialogs, StartsClosedWithEveryPartHidden) {
    EXPECT_FALSE(messages().HasVisibleDialog());
    for (const char* name : {"dialog", "simpleDialog", "oneBtn", "positiveBtn", "negativeBtn"})
        EXPECT_EQ(engine::findActiveView(name), nullptr) << name;
}

// Automation and tests find the message views by the name of the manager's layout reference.
TEST_F(Dialogs, LayoutReferencesCarryTheirFieldNames) {
    messages().CloseDialog();
    messages().InitializeOneButtonDialog("T", "X", "OK");
    messages().ShowDialog();
    messages().ShowToast("0123456789");
    // Every view in the list must be active at the same moment for the lookup by name to find it,
    // hence a dialog and a toast shown together.
    runFor(0.7);  // the toast is in its hold phase: plate and text shown
    PegoraMessageManager& m = messages();
    const std::vector<std::pair<const char*, engine::View*>> views{
        {"Toast", m.Toast.get()},
        {"toastText", &m.toastText->view()},
        {"dialog", m.dialog.get()},
        {"simpleDialog", m.simpleDialog.get()},
        {"dialogTitle", &m.dialogTitle->view()},
        {"dialogText", &m.dialogText->view()},
        {"oneBtn", &m.oneBtn->view()}};
    for (const auto& [name, view] : views) EXPECT_EQ(engine::findActiveView(name), view) << name;
    // The two-button names need a second dialog, because a dialog shows only the buttons of its
    // own kind.
    showTwo();
    EXPECT_EQ(engine::findActiveView("positiveBtn"), &m.positiveBtn->view());
    EXPECT_EQ(engine::findActiveView("negativeBtn"), &m.negativeBtn->view());
}

// The sequence covers all four changes of kind: two to one, one to one, one to two and two to two.
// A button left over from the dialog before would show up in one of them.
TEST_F(Dialogs, EachKindShowsExactlyItsButtonsWhateverCameBefore) {
    // kind sequence: two, one, one, two, two
    const std::vector<bool> twoButtons{true, false, false, true, true};
    for (std::size_t i = 0; i < twoButtons.size(); ++i) {
        SCOPED_TRACE("dialog " + std::to_string(i));
        if (twoButtons[i]) showTwo(); else showOne("OK");
        EXPECT_TRUE(messages().HasVisibleDialog());
        EXPECT_EQ(shown(messages().oneBtn), !twoButtons[i]);
        EXPECT_EQ(shown(messages().positiveBtn), twoButtons[i]);
        EXPECT_EQ(shown(messages().negativeBtn), twoButtons[i]);
    }
    messages().CloseDialog();
    EXPECT_FALSE(messages().HasVisibleDialog());
    // activeSelf, not the hierarchy: closing must switch the buttons themselves off, otherwise a
    // leftover would reappear when the dialog box is next opened.
    EXPECT_FALSE(messages().oneBtn->view().activeSelf());
    EXPECT_FALSE(messages().positiveBtn->view().activeSelf());
}

TEST_F(Dialogs, TextsAndButtonLabelsAreTheCallers) {
    showTwo();
    EXPECT_EQ(messages().dialogTitle->text(), "Rate");
    EXPECT_EQ(messages().dialogText->text(), "Rate with 5*?");
    EXPECT_EQ(PegoraTheme::buttonLabel(*messages().positiveBtn)->text(), "YES");
    EXPECT_EQ(PegoraTheme::buttonLabel(*messages().negativeBtn)->text(), "NO");
    showOne("OK");
    EXPECT_EQ(PegoraTheme::buttonLabel(*messages().oneBtn)->text(), "OK");
}

// The two captions differ greatly in length, so fitting each on its own would give two sizes side
// by side. Both labels have to settle on a common one.
TEST_F(Dialogs, TheTwoButtonsOfADialogShowTheirCaptionsAtOneSize) {
    messages().CloseDialog();
    messages().InitializeTwoButtonsDialog("Valorar", "¿Nos das 5 estrellas?", "SÍ",
                                          "Recordar más tarde");
    messages().ShowDialog();
    frame();
    engine::Label* yes = PegoraTheme::buttonLabel(*messages().positiveBtn);
    engine::Label* later = PegoraTheme::buttonLabel(*messages().negativeBtn);
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(later, nullptr);
    // Shows that the case is a real one. Were both captions to fit at the same size alone, the
    // equality below would prove nothing.
    EXPECT_LT(later->bestFitSize(), yes->bestFitSize()) << "the long caption needs a smaller size on its own";
    // bestFitSize is what a label would take by itself, resolvedFontSize what it is drawn with.
    // The width check that follows confirms that the common size suits both buttons, with half a
    // pixel of slack.
    EXPECT_FLOAT_EQ(yes->resolvedFontSize(), later->resolvedFontSize());
    // Both captions still fit their buttons.
    for (engine::Label* l : {yes, later})
        EXPECT_LE(l->preferredSize().x * l->view().rect().screenScale().y, l->view().rect().screenRect().w + 0.5f)
            << l->text();
}

TEST_F(Dialogs, CloseWithoutDialogChangesNothing) {
    showOne("OK");
    // This call closes the dialog that was just shown; the next one finds none open and must
    // return without touching button or title.
    messages().CloseDialog();
    // A button made visible by hand (as a half-prepared dialog would) stays as it is.
    messages().oneBtn->view().setActive(true);
    messages().CloseDialog();
    EXPECT_TRUE(messages().oneBtn->view().activeSelf());
    EXPECT_EQ(messages().dialogTitle->text(), "Title");
}

TEST_F(Dialogs, ReplacedListenerAloneRunsOnARealTap) {
    int first = 0, second = 0;
    messages().CloseDialog();
    messages().InitializeOneButtonDialog("T", "X", "OK");
    messages().AddListenerToOneButtonDialog([&] { ++first; });
    // Adding a listener replaces the one before. If they piled up, a dialog reused many times
    // would run the reactions of all its earlier uses.
    messages().AddListenerToOneButtonDialog([&] { ++second; });
    messages().ShowDialog();
    frame();
    tap(messages().oneBtn->view());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The dialog stays until a reaction closes it.
    EXPECT_TRUE(messages().HasVisibleDialog());
}

TEST_F(Dialogs, TwoButtonsCallTheirOwnReactions) {
    std::vector<std::string> calls;
    showTwo([&] { calls.push_back("yes"); }, [&] { calls.push_back("no"); });
    // Both buttons can be tapped in turn because neither reaction closes the dialog. The recorded
    // order shows that the two are not swapped.
    tap(messages().negativeBtn->view());
    tap(messages().positiveBtn->view());
    EXPECT_EQ(calls, (std::vector<std::string>{"no", "yes"}));
}

// A dialog shown for a screen goes with it: the screen is left (a back key, a server reply) while
// the dialog is up, or in the very frame it comes up, and the player presses its button on the
// next screen. The reaction, which reaches into the dead screen, must not run; the dialog closes.
// A dialog without an owner (the hub's) stays over screen changes as before.
TEST_F(Dialogs, ADialogShownForAScreenClosesWithItAndDropsItsReactions) {
    // An empty component on the screen's root. It serves purely as an owner that dies with the
    // screen.
    class ScreenPart final : public engine::Component {};
    // The three ways to show a dialog: tied to a component, tied to the lifetime of a shared
    // object, or tied to nothing.
    enum class Owner { Component, Token, None };
    for (const Owner owner : {Owner::Component, Owner::Token, Owner::None}) {
        for (const bool pressBeforeAnyUpdate : {true, false}) {
            SCOPED_TRACE(std::to_string(int(owner)) + (pressBeforeAnyUpdate ? " pressed at once" : " pressed later"));
            // Each of the six cases starts from a freshly loaded match screen, so no owner or
            // dialog carries over from the case before.
            eng->scenes().loadScene("MatchScene");
            frame();
            engine::View* screen = engine::findActiveView("MatchScene");
            ASSERT_NE(screen, nullptr);
            ScreenPart& part = screen->addComponent<ScreenPart>();
            // The dialog receives only a weak pointer to this, so the reset further down really
            // ends the owner's life.
            auto token = std::make_shared<int>(0);
            int calls = 0;
            messages().CloseDialog();
            messages().InitializeOneButtonDialog("Duplicate Pegs", "Text", "OK");
            messages().AddListenerToOneButtonDialog([&calls] { ++calls; });
            if (owner == Owner::Component) messages().ShowDialog(part);
            if (owner == Owner::Token) messages().ShowDialog(std::weak_ptr<const void>(token));
            if (owner == Owner::None) messages().ShowDialog();
            // The screen is left in the frame the dialog came up.
            eng->scenes().loadScene("SelectBoardScene");
            frame();
            // For the token case the owner dies only here, after the frame. The manager's last
            // update still saw it alive, so the dialog is up with a dead owner when the early
            // press comes.
            token.reset();
            ASSERT_EQ(eng->scenes().activeSceneName(), "SelectBoardScene");
            if (pressBeforeAnyUpdate) {
                // Pressed and released before the manager's next update: the reaction is dropped.
                engine::View& button = messages().oneBtn->view();
                const engine::Rect r = button.rect().screenRect();
                // With an owner the dialog may already be closed at this point, and then there is
                // no button to press. Without an owner it must still be there, so the touch is
                // sent unconditionally.
                if (owner == Owner::None || button.activeInHierarchy()) engine::simulateTouch({r.x + r.w / 2, r.y + r.h / 2});
            }
            frame();
            frame();
            if (owner == Owner::None) {
                EXPECT_TRUE(messages().HasVisibleDialog()) << "the hub's dialogs outlive a screen";
                tap(messages().oneBtn->view());
                // At least one, not exactly one: in the early-press case the button has been
                // touched once before this tap, so the count may already be above zero.
                EXPECT_GE(calls, 1);
                messages().CloseDialog();
            } else {
                EXPECT_FALSE(messages().HasVisibleDialog());
                EXPECT_EQ(calls, 0);
                // The button shown by a later dialog does not carry the dropped reaction.
                messages().InitializeOneButtonDialog("T", "X", "OK");
                // Shown without setting a listener. Any call counted after the tap could only come
                // from the reaction of the dialog that was dropped.
                messages().ShowDialog();
                frame();
                tap(messages().oneBtn->view());
                EXPECT_EQ(calls, 0);
                messages().CloseDialog();
            }
            frame();
        }
    }
}

// The open dialog must swallow touches over the whole screen, not just over its own box.
TEST_F(Dialogs, ModalLayerKeepsTouchesFromTheScreenBelow) {
    engine::View* screenBtn = engine::findActiveView("ScreenBtn");
    ASSERT_NE(screenBtn, nullptr);
    int screenClicks = 0;
    // Counts clicks on the button of the screen below, which stays active under the dialog.
    screenBtn->getComponent<engine::Button>()->onClick().addListener([&] { ++screenClicks; });
    showOne("OK");
    // The dialog box is above the button's centre; tap the button's left edge, outside the box.
    const engine::Rect r = screenBtn->rect().screenRect();
    engine::simulateTouch({r.x + 4, r.y + r.h / 2});
    frame();
    frame();
    EXPECT_EQ(screenClicks, 0);
    messages().CloseDialog();
    frame();
    // The counterpart: once the dialog is closed, the same button does react. This shows that the
    // zero above came from the modal layer and not from a dead button.
    tap(*screenBtn);
    EXPECT_EQ(screenClicks, 1);
}

TEST_F(Dialogs, ShowingADialogLetsTheScreenSleepAsTheSystemDecides) {
    // Starts from the opposite value, so the check passes only if showing a dialog really writes
    // the setting.
    device.neverSleep = true;
    showOne("OK");
    EXPECT_FALSE(device.neverSleep);
}

// ---- Rating dialog and store page through the message manager ----

class RatingOnEngine : public Dialogs, public ::testing::WithParamInterface<bool> {};

// Runs the Yes answer twice, with the store page opening and with it failing. Dialog, sound,
// address and stored answer must be the same; only the toast differs.
TEST_P(RatingOnEngine, YesOpensTheStorePageOrShowsTheStoreToast) {
    const bool storeOpens = GetParam();
    device.openUrlResult = storeOpens;
    // Four finished matches are enough for the rating question to be due.
    for (int i = 0; i < 4; ++i) hub().prefsManager->IncrementNumberOfMatchesFinished();
    hub().ShowRateGameIfApplicable();
    frame();
    ASSERT_TRUE(messages().HasVisibleDialog());
    EXPECT_EQ(messages().dialogTitle->text(), hub().translationManager->GetRateGameTitle());
    EXPECT_EQ(PegoraTheme::buttonLabel(*messages().positiveBtn)->text(), hub().translationManager->GetYesString());
    // Forgets sounds played so far, so that the list checked below holds just what the tap caused.
    audio.clear();
    tap(messages().positiveBtn->view());
    EXPECT_FALSE(messages().HasVisibleDialog());
    EXPECT_EQ(playedClips(), (std::vector<std::string>{"soundBtnPress"}));
    ASSERT_EQ(device.openedUrls.size(), 1u);
    EXPECT_EQ(device.openedUrls[0], "https://play.google.com/store/apps/details?id=com.pegora.game");
    // The question counts as answered even when the store page could not be opened, so this check
    // does not depend on the parameter.
    EXPECT_TRUE(hub().prefsManager->IsRatingFinished());
    EXPECT_EQ(messages().isAnimatingToast, !storeOpens);
    if (!storeOpens) {
        EXPECT_EQ(messages().toastText->text(), hub().translationManager->GetToastMessage(TOAST_LAUNCHING_STORE_ERROR));
    }
}

// Bool() supplies false and true, one run for each outcome of opening the store page.
INSTANTIATE_TEST_SUITE_P(StoreOpensOrNot, RatingOnEngine, ::testing::Bool());

TEST_F(Dialogs, NoPostponesTheQuestion) {
    for (int i = 0; i < 4; ++i) hub().prefsManager->IncrementNumberOfMatchesFinished();
    // The return value tells that the question was due and has been put up, which the tap on the
    // negative button needs.
    ASSERT_TRUE(hub().AskForRatingIfApplicable());
    frame();
    tap(messages().negativeBtn->view());
    EXPECT_FALSE(messages().HasVisibleDialog());
    // No is stored as one postponement, not as a finished rating, and no store page is opened.
    EXPECT_EQ(hub().prefsManager->GetRemindMeLaterCount(), 1);
    EXPECT_TRUE(device.openedUrls.empty());
}

// ---- Sounds ----

TEST_F(ShellOnEngine, SoundOffIsSilentAndSwitchingOnPlaysAtOnce) {
    PegoraSoundManager& sounds = *hub().soundManager;
    // Play calls made while the setting is off must not reach the audio device at all, so the
    // recorded list stays empty.
    hub().prefsManager->setSoundEffectsOn(false);
    audio.clear();
    sounds.playButtonSound();
    sounds.playWinGameSound();
    sounds.playSetPinSound();
    EXPECT_TRUE(audio.plays().empty());
    // As the board selection's switch does: store the setting, then the button sound.
    hub().prefsManager->setSoundEffectsOn(true);
    // The order matters: the sound manager goes by the stored setting when asked to play, so the
    // button sound is heard only because the setting was written first.
    sounds.playButtonSound();
    EXPECT_EQ(playedClips(), (std::vector<std::string>{"soundBtnPress"}));
}

// All effects share one audio source. Two sounds asked for in the same frame are both handed over,
// but on a single source the later one replaces the earlier.
TEST_F(ShellOnEngine, OneSourcePlaysEverySoundSoTheSecondOfAFrameCutsTheFirst) {
    PegoraSoundManager& sounds = *hub().soundManager;
    audio.clear();
    sounds.playSetPinSound();
    sounds.playErrorSound();
    frame();
    sounds.playLastSecondsSound();
    ASSERT_EQ(audio.plays().size(), 3u);
    for (const auto& p : audio.plays()) EXPECT_EQ(p.source, audio.plays()[0].source);
    EXPECT_EQ(audio.plays()[1].clip, "soundError");
    // No frame ran between these two plays, so they carry the same time; the third comes a frame
    // later.
    EXPECT_EQ(audio.plays()[1].time, audio.plays()[0].time);
    // The source keeps the clip it was given last.
    EXPECT_EQ(sounds.soundAudioSource->clip(), "soundLastSeconds");
}

// Every play operation is called once and the recorded clips are compared in the same order, so
// two operations with exchanged clips would be noticed.
TEST_F(ShellOnEngine, EveryPlayOperationUsesItsOwnClip) {
    PegoraSoundManager& s = *hub().soundManager;
    audio.clear();
    s.playButtonSound();
    s.playSelectBoardSound();
    s.playWinGameSound();
    s.playLostGameSound();
    s.playSetPinSound();
    s.playErrorSound();
    s.playLastSecondsSound();
    s.playPickPinSound();
    EXPECT_EQ(playedClips(), (std::vector<std::string>{"soundBtnPress", "soundSelectBoard", "soundWinGame",
                                                       "soundLoseGame", "soundSetPin", "soundError",
                                                       "soundLastSeconds", "soundPickPin"}));
}

// ---- Sprites ----

TEST_F(ShellOnEngine, SpriteLookupsAndTheirSafeAnswers) {
    const PegoraTextureManager& t = *hub().textureManager;
    const int pages = static_cast<int>(t.howtoplayPinPgSpriteList.size());
    // Just below and just above the valid range of 0 to pages - 1. Both fall back to the empty pin
    // sprite instead of reading outside the list.
    EXPECT_EQ(t.GetHowtoplayPgPin(-1), t.howtoplayEmptyPinSprite);
    EXPECT_EQ(t.GetHowtoplayPgPin(pages), t.howtoplayEmptyPinSprite);
    // Ties the sprite list to the page count used by the help pages; adding a page without its
    // sprite fails here.
    EXPECT_EQ(pages, HOW_TO_PLAY_PAGE_COUNT);
    EXPECT_EQ(t.GetHowtoplayPgPin(0), "howtoplayPinPgSpriteList_0");
    EXPECT_EQ(t.GetHowtoplayPgPin(pages - 1), "howtoplayPinPgSpriteList_" + std::to_string(pages - 1));
    // An empty hint is drawn with the first entry of the colour pins, not with a hint sprite of
    // its own.
    EXPECT_EQ(t.GetHintPinSprite(PegoraHintColorType::EMPTY), t.ColorPins[0]);
    EXPECT_EQ(t.GetHintPinSprite(PegoraHintColorType::BLACK), "BLACK");
    EXPECT_EQ(t.GetHintPinSprite(PegoraHintColorType::WHITE), "WHITE");
    // 10 is the highest colour index with a sprite. 11 and -1 lie just outside and give the empty
    // sprite.
    EXPECT_EQ(t.GetColorPinSprite(10), "LIGHT_GREEN");
    EXPECT_EQ(t.GetColorPinSprite(11), t.GetEmptySprite());
    EXPECT_EQ(t.GetColorPinSprite(-1), t.GetEmptySprite());
    EXPECT_EQ(t.GetCheckSprite(true), "PositiveCheckSprite");
    EXPECT_EQ(t.GetCheckSprite(false), "NegativeCheckSprite");
    // Every sprite the manager names exists in the packaged art.
    std::vector<std::string> names = t.ColorPins;
    names.insert(names.end(), t.howtoplayPinPgSpriteList.begin(), t.howtoplayPinPgSpriteList.end());
    // Collects the single sprites as pointers, so the list of names is spelled out without copying
    // strings until they are added.
    for (const std::string* n : {&t.EmptySprite, &t.howtoplayEmptyPinSprite, &t.PositiveCheckSprite,
                                 &t.NegativeCheckSprite, &t.BlackHintPinSprite, &t.WhiteHintPinSprite, &t.PinHole})
        names.push_back(*n);
    for (const std::string& n : names)
        EXPECT_NE(eng->renderer().loadSprite(n), platform::TextureId{0}) << n;
}

// ---- Small controls ----

TEST(AnimateImageControlSteps, FlipBookAdvancesOncePerIntervalAndDropsStalls) {
    // No view or image is attached: time is fed to Step by hand, so this test covers the index and
    // timer arithmetic alone.
    AnimateImageControl flip;
    flip.animationSpriteList = {"a", "b", "c"};
    flip.timeBetweenSpritesInSec = 0.1f;
    // Frames of 0.05 s: a change every second frame, in the order 1, 2, 0, 1.
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        // The first step gathers 0.05 s and changes nothing; the second reaches the 0.1 s interval
        // and moves on to index 1. The index wraps from 2 back to 0.
        flip.Step(0.05f);
        shown.push_back(flip.spriteIndex);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1}));
    // A stall of 0.25 s resets the gathered time and shows no change.
    flip.Step(0.25f);
    // The long step neither catches up on missed sprites nor leaves time over that would bring the
    // next change forward.
    EXPECT_EQ(flip.spriteIndex, 1);
    EXPECT_EQ(flip.tempAccumTimerSeconds, 0.0f);
    // An empty list never steps out of range.
    AnimateImageControl empty;
    // With no sprites there is no next index to move to, so the index has to stay at 0.
    empty.Step(0.15f);
    EXPECT_EQ(empty.spriteIndex, 0);
}

TEST_F(ShellOnEngine, FlipBookShowsItsSpritesOnTheImageFrameByFrame) {
    engine::View& v = engine::View::create("Flip", engine::findActiveView("MenuScene"));
    auto& img = v.addComponent<engine::Image>();
    // Starts on the first sprite of the list, so the first visible change is to BLUE.
    img.setSprite("RED");
    auto& flip = v.addComponent<AnimateImageControl>();
    flip.animationSpriteList = {"RED", "BLUE", "GREEN"};
    flip.timeBetweenSpritesInSec = 0.1f;
    frame(0.05);  // start; the first update sees this frame's time
    std::vector<std::string> seen;
    // The frame before the loop already gathered 0.05 s, so the first frame in here completes the
    // interval. That is why BLUE is seen at once and each sprite then lasts two frames.
    for (int i = 0; i < 6; ++i) {
        frame(0.05);
        seen.push_back(img.sprite());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"BLUE", "BLUE", "GREEN", "GREEN", "RED", "RED"}));
}

// Puts a button with a coloured label on the menu screen and records each visual state it reports.
class TextColorButton : public ShellOnEngine {
protected:
    void SetUp() override {
        ShellOnEngine::SetUp();
        engine::View& root = *engine::findActiveView("MenuScene");
        engine::View& v = engine::View::create("ColorBtn", &root);
        // Placed 500 units away from the centre, where the placeholder's own button stands, so the
        // two do not share touches.
        v.rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -500}, {600, 150});
        v.addComponent<engine::Image>();
        label = &PegoraTheme::makeLabel("Text", &v, "PLAY", 50, kOwn);
        button = &v.addComponent<PegoraButtonWithTextColor>();
        // Label and pressed colour are set before the first frame runs, so the button is fully
        // wired by the time it receives input.
        button->TextObject = label;
        button->PressedColor = kPressed;
        button->onTransition.addListener(
            [this](PegoraButtonWithTextColor::VisualState s, bool) { states.push_back(static_cast<int>(s)); });
        frame();
    }
    // Read from the current layout at each call, so the touch hits the button wherever the layout
    // has put it.
    engine::Vec2 centre() const {
        const engine::Rect r = button->view().rect().screenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    static constexpr engine::Color kOwn{0.1f, 0.2f, 0.3f, 1};
    static constexpr engine::Color kPressed{1, 0.8f, 0, 1};
    // Plain pointers to components owned by their view. They are valid only while the menu screen
    // is loaded.
    engine::Label* label = nullptr;
    PegoraButtonWithTextColor* button = nullptr;
    std::vector<int> states;
};

TEST_F(TextColorButton, LabelTakesThePressedColourWhileHeldAndItsOwnAfter) {
    engine::simulateTouchDown(centre());
    // A simulated touch takes effect when a frame processes it, so each touch is followed by a
    // frame before the label is checked.
    frame();
    EXPECT_TRUE(engine::sameColor(label->color(), kPressed));
    EXPECT_TRUE(button->isPressedText);
    engine::simulateTouchUp(centre());
    frame();
    EXPECT_TRUE(engine::sameColor(label->color(), kOwn));
    EXPECT_FALSE(button->isPressedText);
    ASSERT_FALSE(states.empty());
    // Searched for rather than compared as a whole list, because the button may report other
    // states before and after the press.
    EXPECT_NE(std::find(states.begin(), states.end(), 2), states.end());
}

// The label goes back to its own colour only after a press. Other code may recolour it meanwhile,
// and a plain state change must not undo that.
TEST_F(TextColorButton, OtherStatesWithoutAPressLeaveTheLabelAlone) {
    const engine::Color byOthers{0, 1, 0, 1};
    label->setColor(byOthers);
    button->setInteractable(false);
    frame();
    // Called directly, so the button passes through the highlighted state without any touch having
    // pressed it.
    button->DoStateTransition(engine::SelectionState::Highlighted, true);
    EXPECT_TRUE(engine::sameColor(label->color(), byOthers));
    EXPECT_EQ(states.back(), 1);
}

// ---- Helpers ----

TEST_F(ShellOnEngine, AlphaHelpersKeepTheColourAndIgnoreMissingTargets) {
    engine::View& v = engine::View::create("AlphaProbe", engine::findActiveView("MenuScene"));
    auto& img = v.addComponent<engine::Image>();
    img.setColor({0.2f, 0.4f, 0.6f, 1});
    // The three colour channels must come through unchanged; only the fourth value is replaced.
    PegoraUtil::ChangeImageAlpha(&img, 0.25f);
    EXPECT_TRUE(engine::sameColor(img.color(), {0.2f, 0.4f, 0.6f, 0.25f}));
    engine::Label& text = PegoraTheme::makeLabel("AlphaText", &v, "x", 30, {0.9f, 0.1f, 0.1f, 1});
    PegoraUtil::ChangeTextAlpha(&text, 0);
    EXPECT_TRUE(engine::sameColor(text.color(), {0.9f, 0.1f, 0.1f, 0}));
    // A null target is allowed and ignored. There is nothing to compare, so getting past both
    // calls is the test.
    PegoraUtil::ChangeImageAlpha(nullptr, 1);
    PegoraUtil::ChangeTextAlpha(nullptr, 1);
}

// Covers plain and accented letters, which take two bytes in UTF-8, a leading sign without an
// upper case, and a stray byte that is not valid UTF-8 and must pass through unchanged while its
// neighbours are converted.
TEST(PegoraUtilUpperCase, UpperCasesEveryCharacterOfTheLanguages) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"easy", "EASY"}, {"Fácil", "FÁCIL"}, {"Médio", "MÉDIO"}, {"¿cómo jugar", "¿CÓMO JUGAR"},
        {"difícil", "DIFÍCIL"}, {"insano", "INSANO"}, {"a\xff" "b", "A\xff" "B"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(PegoraUtil::UpperCase(in), out) << in;
}

}  // namespace
