// The lobby and joining screens on the headless engine, driven by taps, typing, the back key and the
// virtual clock, with the server's replies scripted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MultiplayerFixture.h"
#include "engine/Canvas.h"
#include "engine/Time.h"
#include "multiplayer/JoingMatchSceneManager.h"
#include "multiplayer/MultiplayerSceneManager.h"
#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "persistence/PegoraPrefsManager.h"
#include "shell/PegoraTranslationManager.h"

namespace {

using mp_test::header;
using mp_test::MultiplayerTest;

class Lobby : public MultiplayerTest {
protected:
    MultiplayerSceneManager& lobby() {
        return *engine::findActiveView("MultiplayerCanvas")->getComponent<MultiplayerSceneManager>();
    }
    void typeCode(const std::string& text) {
        tapNamed("PrivateCodeField");
        window->inject(platform::TextEvent{text});
        frame();
    }
    float lowerAnchor() { return lobby().linkPrivateOuterBlockRT->rect().anchorMin().y; }
    float hiddenAlpha() {
        engine::View& block = *lobby().linkPrivateHiddenBlock;
        if (!block.activeSelf()) return -1;  // hidden
        return block.getComponent<engine::CanvasGroup>()->alpha();
    }
};

struct PlayCase {
    const char* name;
    bool privateOn;
    const char* typed;  // nullptr: nothing typed
    int sentCode;       // -1: nothing sent (refused with the toast)
    const char* event;
};

class LobbyPlay : public Lobby, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(LobbyPlay, SendsTheCodeOfItsRowOrRefusesWithTheMinimumSizeToast) {
    const PlayCase& c = GetParam();
    open("MultiplayerScene");
    if (c.privateOn) tapNamed("PrivateCheck");
    runFor(0.4);
    if (c.typed) {
        // Typed with the block open; the box is then switched off again where the row says.
        if (!c.privateOn) tapNamed("PrivateCheck"), runFor(0.4);
        typeCode(c.typed);
        if (!c.privateOn) tapNamed("PrivateCheck"), runFor(0.4);
    }
    audio.clear();
    tapNamed("PlayBtn");
    if (c.sentCode < 0) {
        EXPECT_TRUE(http.requests().empty());
        EXPECT_EQ(playedClips(), (std::vector<std::string>{"soundError"}));
        EXPECT_EQ(toastText(), hub().translationManager->GetPrivateCodeMinimumSizeMsg());
        return;
    }
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(commandOf(0), "CmdPegoraJoinMatch");
    const auto params = PegoraServerParamsJoinMatch::BuildFromRawBytes(paramsOf(0));
    EXPECT_EQ(params.privateCode, c.sentCode);
    EXPECT_FALSE(params.isRematch);
    EXPECT_EQ(countEvents(c.event), 1);
    EXPECT_TRUE(playedClips().empty());  // the play button plays no sound of its own
}

INSTANTIATE_TEST_SUITE_P(Table, LobbyPlay,
                         ::testing::Values(PlayCase{"Public", false, nullptr, 0, "REQUEST_PUBLIC_MATCH"},
                                           PlayCase{"Code999", true, "999", -1, ""},
                                           PlayCase{"Code1000", true, "1000", 1000, "REQUEST_PRIVATE_MATCH"},
                                           // The numeric field keeps "12" of "12ab", still too short.
                                           PlayCase{"Code12ab", true, "12ab", -1, ""},
                                           // Ticked with nothing typed: no public match with a stranger.
                                           PlayCase{"EmptyField", true, nullptr, -1, ""},
                                           PlayCase{"BoxOffWith5555", false, "5555", 0, "REQUEST_PUBLIC_MATCH"},
                                           PlayCase{"Code4321", true, "4321", 4321, "REQUEST_PRIVATE_MATCH"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The empty code field shows a hint in words, smaller and fainter than a typed code, so nobody
// takes it for a code already there; typing replaces it.
TEST_F(Lobby, TheEmptyCodeFieldShowsAHintNotACode) {
    open("MultiplayerScene");
    tapNamed("PrivateCheck");
    runFor(0.4);
    engine::InputField& field = *lobby().PrivateCodeField;
    engine::Label& hint = *field.placeholder();
    ASSERT_TRUE(hint.view().activeInHierarchy());
    EXPECT_TRUE(hint.enabled());
    EXPECT_EQ(hint.text(), hub().translationManager->GetPrivateCodePlaceholder());
    EXPECT_EQ(hint.text(), "4+ digits");
    engine::Label& text = *field.textComponent();
    EXPECT_LT(hint.fontSize(), text.fontSize());
    EXPECT_LT(hint.color().a, text.color().a);
    typeCode("4321");
    EXPECT_FALSE(hint.enabled()) << "the hint stays over a typed code";
    EXPECT_EQ(text.text(), "4321");
}

// A server that does not answer: PLAY shows at once that it is at work and takes no second press,
// so one join is on its way however often it is pressed; once the request fails the button is
// PLAY again and a press sends a new join.
TEST_F(Lobby, PlayShowsItIsWorkingAndSendsOneJoinUntilTheServerAnswers) {
    open("MultiplayerScene");
    const std::string play(hub().translationManager->GetPlayText());
    EXPECT_EQ(lobby().PlayBtnLbl->text(), play);
    tapNamed("PlayBtn");
    runFor(0.5);
    EXPECT_NE(lobby().PlayBtnLbl->text(), play) << "nothing shows the request is on its way";
    for (int i = 0; i < 3; ++i) {
        tapNamed("PlayBtn");
        runFor(0.5);
    }
    EXPECT_EQ(http.requests().size(), 1u) << "a press while the join is in flight sent another";
    http.fail("Operation timed out after 22000 milliseconds");
    runFor(0.5);
    EXPECT_EQ(lobby().PlayBtnLbl->text(), play);
    tapNamed("PlayBtn");
    runFor(0.2);
    EXPECT_EQ(http.requests().size(), 2u);
}

TEST_F(Lobby, TextsCountsAndNoCurrentMatch) {
    hub().prefsManager->IncrementNumberOfMultiplayerMatchesFinished();
    hub().prefsManager->IncrementNumberOfMultiplayerWins();
    open("MultiplayerScene");
    EXPECT_EQ(lobby().GameCountLbl->text(), "1 MATCH");
    EXPECT_EQ(lobby().WinCountLbl->text(), "1 WIN");
    EXPECT_EQ(lobby().TitleScreenLbl->text(), "MULTIPLAYER");
    EXPECT_EQ(lobby().PrivateCheckBoxLbl->text(), "Private Match");
    EXPECT_EQ(lobby().PrivateFieldLbl->text(), "Private Code:");
    EXPECT_EQ(countEvents("SCREEN_MULTIPLAYER"), 1);
    // Views carry the names of their layout references and buttons of their handlers.
    for (const char* name : {"PlayBtn", "PrivateCheck", "BackBtn", "SoundBtnOn", "TitleScreenLbl", "GameCountLbl",
                             "WinCountLbl", "DescriptionText", "PlayBtnLbl", "linkPrivateOuterBlockRT"})
        EXPECT_NE(engine::findActiveView(name), nullptr) << name;
}

TEST_F(Lobby, PrivateBlockOpensAndClosesOverThreeTenthsOfASecond) {
    open("MultiplayerScene");
    EXPECT_NEAR(lowerAnchor(), 0.47f, 1e-4);
    EXPECT_EQ(hiddenAlpha(), -1);
    // The state at a moment after the change: the change is put that far back in real time and one
    // frame of no time runs, so the factor is exact.
    struct Step {
        float at;
        float anchor;
        float alpha;  // -1 hidden
    };
    const auto check = [&](const Step& s) {
        lobby().lastChangedPrivateBlockStateTime = engine::Time::realtimeSinceStartup() - s.at;
        frame(0.0);
        EXPECT_NEAR(lowerAnchor(), s.anchor, 1e-3) << s.at;
        if (s.alpha < 0)
            EXPECT_EQ(hiddenAlpha(), -1) << s.at;
        else
            EXPECT_NEAR(hiddenAlpha(), s.alpha, 1e-3) << s.at;
    };
    // Opening: even anchor motion; shown after 0.06 s but transparent until 0.21 s, then 0.7 to 1.
    tapNamed("PrivateCheck");
    EXPECT_EQ(lobby().currentPrivateBlockState, EXPANDED);
    for (const Step& s : {Step{0.03f, 0.443f, -1}, Step{0.15f, 0.335f, 0}, Step{0.24f, 0.254f, 0.8f},
                          Step{0.3f, 0.2f, 1}, Step{5.0f, 0.2f, 1}})
        check(s);
    // Closing: opacity from 1 to 0.7 during the first 0.09 s, then transparent, hidden from 0.24 s.
    tapNamed("PrivateCheck");
    EXPECT_EQ(lobby().currentPrivateBlockState, CLOSED);
    for (const Step& s : {Step{0.0f, 0.2f, 1}, Step{0.06f, 0.254f, 0.8f}, Step{0.15f, 0.335f, 0},
                          Step{0.25f, 0.425f, -1}, Step{5.0f, 0.47f, -1}})
        check(s);
}

TEST_F(Lobby, ARefusalIsToastedOnceWithItsReason) {
    comm().hasFailedJoiningMatch = comm().hasAbandonedMatches = true;
    open("MultiplayerScene");
    EXPECT_EQ(toastText(), hub().translationManager->GetToastMessage(TOAST_ABANDONED_MATCHES));
    EXPECT_FALSE(comm().hasFailedJoiningMatch);
    EXPECT_FALSE(comm().hasAbandonedMatches);
    tapNamed("PlayBtn");
    http.reply(200, header("ERROR", "FULL"));
    settle();
    EXPECT_EQ(toastText(), hub().translationManager->GetToastMessage(TOAST_JOING_ERROR));
}

TEST_F(Lobby, SoundSwitchOnPlaysTheButtonSoundOffPlaysNone) {
    open("MultiplayerScene");
    ASSERT_TRUE(hub().prefsManager->isSoundEffectsOn());
    audio.clear();
    tapNamed("SoundBtnOn");
    EXPECT_FALSE(hub().prefsManager->isSoundEffectsOn());
    EXPECT_NE(engine::findActiveView("SoundBtnOff"), nullptr);
    EXPECT_EQ(engine::findActiveView("SoundBtnOn"), nullptr);
    tapNamed("SoundBtnOff");
    EXPECT_TRUE(hub().prefsManager->isSoundEffectsOn());
    EXPECT_EQ(playedClips(), (std::vector<std::string>{"soundBtnPress"}));
}

TEST_F(Lobby, BackButtonAndBackKeyLeadToTheMenu) {
    open("MultiplayerScene");
    tapNamed("BackBtn");
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");
    open("MultiplayerScene");
    pressBack();
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");
}

// ---- Window shapes ----

struct Shape {
    int w, h;
};

// The lobby on a window of the row's shape, the private check box pressed as a finger does.
class LobbyShape : public Lobby, public ::testing::WithParamInterface<Shape> {
protected:
    LobbyShape() {
        windowWidth = GetParam().w;
        windowHeight = GetParam().h;
    }
    // A press of 0.15 s on the view's centre.
    void press(const engine::View& view) {
        const engine::Rect r = view.rect().screenRect();
        const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        engine::simulateTouchDown(at);
        runFor(0.15);
        engine::simulateTouchUp(at);
        frame();
        frame();
    }
    // A view's rectangle in canvas units (y down from the top of the window).
    engine::Rect units(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        EXPECT_NE(v, nullptr) << name;
        if (!v) return {};
        engine::Rect r = v->rect().screenRect();
        const float k = 1.0f / v->rect().screenScale().y;
        return {r.x * k, r.y * k, r.w * k, r.h * k};
    }
    static bool inside(const engine::Rect& in, const engine::Rect& out) {
        return in.x >= out.x - 1 && in.y >= out.y - 1 && in.x + in.w <= out.x + out.w + 1 &&
               in.y + in.h <= out.y + out.h + 1;
    }
    static bool apart(const engine::Rect& a, const engine::Rect& b) {
        return a.y + a.h <= b.y + 1 || b.y + b.h <= a.y + 1 || a.x + a.w <= b.x + 1 || b.x + b.w <= a.x + 1;
    }
};

TEST_P(LobbyShape, PrivateBlockSitsUnderTheTextsAsWideAsThemAndCoversTheArtWhole) {
    open("MultiplayerScene");
    const engine::Rect desc = units("DescriptionText");
    const engine::Rect art = units("VersusArt");
    const engine::Rect closed = units("linkPrivateOuterBlockRT");
    // Closed: right under the explanation, no wider than the column of texts, the art in view below.
    EXPECT_GE(closed.y, desc.y + desc.h - 1);
    EXPECT_LE(closed.y - (desc.y + desc.h), 60.0f);
    EXPECT_LE(closed.w, desc.w);
    EXPECT_LE(closed.h, 320.0f);
    EXPECT_TRUE(apart(closed, art));

    press(*engine::findActiveView("PrivateCheck"));
    runFor(0.4);
    ASSERT_EQ(lobby().currentPrivateBlockState, EXPANDED);
    // Open: the art is hidden behind the block whole (never half of it showing below), the code
    // field inside it, the play button clear of it.
    const engine::Rect open = units("linkPrivateOuterBlockRT");
    EXPECT_TRUE(inside(art, open));
    EXPECT_TRUE(inside(units("PrivateCodeField"), open));
    EXPECT_TRUE(apart(open, units("PlayBtn")));
    EXPECT_LE(open.w, desc.w);
}

TEST_P(LobbyShape, TheMinimumSizeToastLeavesThePlayButtonInView) {
    open("MultiplayerScene");
    press(*engine::findActiveView("PrivateCheck"));
    runFor(0.4);
    typeCode("999");
    press(*engine::findActiveView("PlayBtn"));
    runFor(0.3);
    ASSERT_EQ(toastText(), hub().translationManager->GetPrivateCodeMinimumSizeMsg());
    // The player presses PLAY again once the code is mended: the toast must not hide it.
    const engine::Rect toast = messages().Toast->rect().screenRect();
    const engine::Rect play = engine::findActiveView("PlayBtn")->rect().screenRect();
    EXPECT_TRUE(apart(toast, play)) << "toast y " << toast.y << "+" << toast.h << ", play y " << play.y;
}

INSTANTIATE_TEST_SUITE_P(Windows, LobbyShape,
                         ::testing::Values(Shape{540, 960}, Shape{400, 1200}, Shape{1280, 720}, Shape{1080, 2400}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// ---- Joining screen ----

class Joining : public MultiplayerTest {
protected:
    JoingMatchSceneManager& joining() {
        return *engine::findActiveView("JoiningMatchCanvas")->getComponent<JoingMatchSceneManager>();
    }
    int checksSent() const {
        int n = 0;
        for (const auto& c : commands()) n += c == "CmdPegoraCheckOngoingMatchStatus" ? 1 : 0;
        return n;
    }
    int pinsShown() {
        int n = 0;
        for (auto& pin : joining().AnimPinList) n += pin->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(Joining, ChecksAtOnceThenEvery1347Milliseconds) {
    open("JoiningMatchScene");
    EXPECT_EQ(checksSent(), 1);
    runFor(1.30, 0.01);
    EXPECT_EQ(checksSent(), 1);
    runFor(0.06, 0.01);
    EXPECT_EQ(checksSent(), 2);
    runFor(1.347 * 3, 0.01);
    EXPECT_EQ(checksSent(), 5);
    EXPECT_EQ(joining().ScreenLabel->text(), "WAITING FOR ANOTHER PLAYER");
    EXPECT_EQ(joining().CancelLabel->text(), "CANCEL");
}

TEST_F(Joining, PinsLightOnePerSecondThenAllGoDark) {
    open("JoiningMatchScene");
    const std::size_t n = joining().AnimPinList.size();
    ASSERT_GE(n, 3u);
    EXPECT_EQ(pinsShown(), 0);
    // Looked at half-way between the steps at about 1, 2, ... n seconds.
    runFor(0.5, 0.01);
    EXPECT_EQ(pinsShown(), 0);
    for (std::size_t i = 1; i <= n; ++i) {
        runFor(1.0, 0.01);
        EXPECT_EQ(pinsShown(), static_cast<int>(i));
    }
    runFor(1.0, 0.01);
    EXPECT_EQ(pinsShown(), 0);
    runFor(1.0, 0.01);
    EXPECT_EQ(pinsShown(), 1);
}

TEST_F(Joining, CancelStaysUntilTheServerAnswersAndAMatchStartingMeanwhileStillOpens) {
    open("JoiningMatchScene");
    tapNamed("BackBtn");
    EXPECT_EQ(countEvents("CANCEL_JOING_MATCH"), 1);
    EXPECT_EQ(commands().back(), "CmdPegoraCancelJoin");
    runFor(2.0);
    EXPECT_EQ(engine::activeSceneName(), "JoiningMatchScene");
    // A check answered with a running match before the cancel is answered still opens the match.
    http.replyTo(0, 200, mp_test::reportReply(mp_test::runningReport(1, 1)));
    settle();
    EXPECT_EQ(engine::activeSceneName(), "MatchScene");
    // The server then refuses the late cancel: the player stays in his match.
    http.replyTo(http.inFlightIndex(0), 200, header("ERROR", "NOT_WAITING"));
    settle();
    EXPECT_EQ(engine::activeSceneName(), "MatchScene");
    EXPECT_NE(hub().currentMatch, nullptr);
}

}  // namespace
