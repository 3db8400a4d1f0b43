// Hints in words on the match screen: each finished row's hint spelled out in the automation tree,
// the counts under the round number when switched on (numbers and symbols, or words), and Up/Down
// held as a person holds keys (0.15 s) focusing a round and saying its hint over the tray, in the
// three languages.
#include <gtest/gtest.h>

#include <string>

#include "MatchScreenFixture.h"
#include "engine/Introspection.h"
#include "screens/match/MatchRoundFocusControl.h"

namespace match_screen_test {
namespace {

class HintWords : public MatchScreenTest {
protected:
    void press(platform::Key key) {
        window->inject(platform::KeyEvent{key, true, false});
        frame();
        runFor(0.15 - kFrame);
        window->inject(platform::KeyEvent{key, false, false});
        frame();
    }
    // Two rounds played on EASY board 1: the code turned round once, then twice.
    void playTwoRounds() {
        openBoardAndSettle(D::EASY, 1);
        for (int by = 1; by <= 2; ++by) {
            auto guess = code();
            std::rotate(guess.begin(), guess.begin() + by, guess.end());
            placeGuess(guess);
            pressFinish();
            runFor(1.2);
        }
    }
    int hints(std::size_t round, const PegoraHintColorType& colour) { return match().rounds[round]->GetHintCount(colour); }
    // The description automation reads on the row of a round (the rows' views, in the tree).
    std::string described(std::size_t round) {
        std::vector<engine::ViewInfo> views;
        engine::collectActiveViews(views);
        const engine::View* rowView = &row(round).view();  // rows in round order, the open one last
        for (const engine::ViewInfo& v : views)
            if (v.view == rowView) return v.description.value_or("");
        return "<not in the tree>";
    }
    engine::Label* countsOf(std::size_t round) {
        engine::View* v = row(round).view().find("RoundBkg/HintCountsLbl");
        return v != nullptr && v->activeInHierarchy() ? v->getComponent<engine::Label>() : nullptr;
    }
    std::string spelled(int round, int blacks, int whites) {
        return "Round " + std::to_string(round) + ": " + std::to_string(blacks) + " right colour and place, " +
               std::to_string(whites) + " right colour";
    }
};

TEST_F(HintWords, FinishedRowsAreSpelledOutInTheTreeAndCountsStayOffUntilSwitchedOn) {
    playTwoRounds();
    ASSERT_EQ(match().rounds.size(), 3u);
    for (std::size_t r = 0; r < 2; ++r) {
        const int b = hints(r, PegoraHintColorType::BLACK);
        const int w = hints(r, PegoraHintColorType::WHITE);
        EXPECT_EQ(b + w, 4) << r;  // the code's own colours: every pin a right colour
        EXPECT_EQ(described(r), b == 0 && w == 0 ? "no colour right" : spelled(int(r) + 1, b, w)) << r;
    }
    EXPECT_EQ(described(2), "");  // the open round has no hint yet
    for (std::size_t i = 0; i < screen().BoardViews().RoundList.size(); ++i) EXPECT_EQ(countsOf(i), nullptr) << i;
}

class HintCountsShown : public HintWords, public ::testing::WithParamInterface<std::tuple<int, const char*>> {
protected:
    void beforeEngine() override {
        store.setInt("HINT_COUNTS", std::get<0>(GetParam()));
        device.language = std::get<1>(GetParam());
    }
};

TEST_P(HintCountsShown, UnderTheRoundNumberOfEachFinishedRow) {
    playTwoRounds();
    const auto& [mode, lang] = GetParam();
    EXPECT_EQ(countsOf(2), nullptr);  // the open round
    for (std::size_t r = 0; r < 2; ++r) {
        engine::Label* label = countsOf(r);
        ASSERT_NE(label, nullptr) << r;
        const int b = hints(r, PegoraHintColorType::BLACK);
        const int w = hints(r, PegoraHintColorType::WHITE);
        std::string expected;
        if (mode == 1) {
            expected = std::to_string(b) + " \xE2\x97\x8F\n" + std::to_string(w) + " \xE2\x97\x8B";
        } else if (std::string(lang) == "es") {
            expected = std::to_string(b) + (b == 1 ? " negro\n" : " negros\n") + std::to_string(w) +
                       (w == 1 ? " blanco" : " blancos");
        } else {
            expected = std::to_string(b) + (b == 1 ? " preto\n" : " pretos\n") + std::to_string(w) +
                       (w == 1 ? " branco" : " brancos");
        }
        EXPECT_EQ(label->text(), expected) << r;
    }
    const char* dir = std::getenv("PEGORA_SCREENSHOT_DIR");
    if (dir != nullptr && *dir != '\0') {
        press(platform::Key::Down);
        eng->requestRedraw();
        frame();
        ASSERT_TRUE(window->sdlRenderer().saveScreenshot(std::string(dir) + "/match_hint_words_" + lang + ".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, HintCountsShown,
                         ::testing::Values(std::make_tuple(1, "en"), std::make_tuple(2, "es"), std::make_tuple(2, "pt")));

TEST_F(HintWords, UpAndDownFocusARoundAndSayItsHintOverTheTray) {
    playTwoRounds();
    auto& focus = *engine::findActiveView("MatchCanvas")->getComponent<MatchRoundFocusControl>();
    EXPECT_EQ(engine::findActiveView("RoundHintPlate"), nullptr);
    press(platform::Key::Down);  // the newest finished round
    EXPECT_EQ(focus.FocusedRound(), 1);
    const auto spokenOf = [this](int r) {
        return spelled(r + 1, hints(std::size_t(r), PegoraHintColorType::BLACK), hints(std::size_t(r), PegoraHintColorType::WHITE));
    };
    EXPECT_EQ(labelText("RoundHintLbl"), spokenOf(1));
    press(platform::Key::Down);
    EXPECT_EQ(focus.FocusedRound(), 0);
    EXPECT_EQ(labelText("RoundHintLbl"), spokenOf(0));
    press(platform::Key::Down);  // the oldest stays
    EXPECT_EQ(focus.FocusedRound(), 0);
    press(platform::Key::Up);
    press(platform::Key::Up);  // past the newest: no focus
    EXPECT_EQ(focus.FocusedRound(), -1);
    EXPECT_EQ(engine::findActiveView("RoundHintPlate"), nullptr);
    // Not while a dialog is up.
    messages().InitializeOneButtonDialog("Title", "Text", "OK");
    messages().ShowDialog();
    press(platform::Key::Down);
    EXPECT_EQ(focus.FocusedRound(), -1);
    messages().CloseDialog();
    // In Portuguese.
    hub().selectedLang = &PegoraLanguageType::PT;
    press(platform::Key::Down);
    const int b = hints(1, PegoraHintColorType::BLACK);
    const int w = hints(1, PegoraHintColorType::WHITE);
    EXPECT_EQ(labelText("RoundHintLbl"),
              "Rodada 2: " + std::to_string(b) + " na cor e no lugar, " + std::to_string(w) + " s\xC3\xB3 na cor");
}

}  // namespace
}  // namespace match_screen_test
