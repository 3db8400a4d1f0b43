// Pictures of the colour-blind pins on a HARD match and of the codes-left helper, in each language,
// for the README. Not a check: run on demand with --gtest_also_run_disabled_tests;
// PEGORA_SCREENSHOT_DIR names the output folder (default: the working folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "CodesLeftHelperSupport.h"
#include "MatchScreenFixture.h"
#include "rules/solver/PegoraCodesLeftCounter.h"

namespace match_screen_test {
namespace {

class ExtrasScreenshot : public MatchScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void beforeEngine() override {
        device.language = GetParam();
        windowWidth = 1080;
        windowHeight = 1920;
        store.setInt("COLOR_BLIND_PINS", 1);
        store.setInt("CODES_LEFT_HELPER", 1);
    }
    void shot(const std::string& name) {
        const char* dir = std::getenv("PEGORA_SCREENSHOT_DIR");
        const std::string path = std::string(dir ? dir : ".") + "/" + name + "_" + GetParam() + ".png";
        eng->requestRedraw();
        frame();
        ASSERT_TRUE(window->sdlRenderer().saveScreenshot(path)) << path;
    }
    void playRound(const std::vector<const C*>& guess) {
        placeGuess(guess);
        pressFinish();
        runFor(1.2);
    }
};

// HARD board 3 (six holes, one of them empty in its code): two finished rounds with their hint pins,
// a third half placed; symbols on the tray, the rows and (after the win) the solution.
TEST_P(ExtrasScreenshot, DISABLED_ColourBlindPinsAndTheHelper) {
    openBoardAndSettle(D::HARD, 3);
    runFor(1.5);
    if (messages().HasVisibleDialog()) messages().CloseDialog();
    runFor(0.5);
    std::vector<const C*> palette;
    for (engine::View* v : screen().BoardViews().AvailablePinList)
        palette.push_back(&v->getComponent<AvailablePinControl>()->GetPinColor());
    playRound({palette[0], palette[1], palette[2], palette[3], palette[4], palette[5]});
    playRound({palette[2], palette[6], palette[7], palette[0], palette[6], palette[3]});
    placeGuess({palette[1], palette[0], palette[5]});
    match().totalSecondsPlayed = 83;
    runFor(0.6);
    waitForCodesLeftCount([this] { frame(); });
    shot("match_colorblind");
    // Complete the open guess with three pins that make it contradict the finished rounds (found by
    // probing the rule, at most two of a colour): the helper warns.
    std::vector<const C*> rest;
    for (std::size_t a = 0; a < palette.size() && rest.empty(); ++a)
        for (std::size_t b = 0; b < palette.size() && rest.empty(); ++b)
            for (std::size_t c = 0; c < palette.size() && rest.empty(); ++c) {
                std::vector<const C*> full{palette[1], palette[0], palette[5], palette[a], palette[b], palette[c]};
                bool allowed = true;
                for (const C* colour : full) allowed = allowed && std::count(full.begin(), full.end(), colour) <= 2;
                if (!allowed) continue;
                const auto saved = match().getCurrentRound()->guessColor;
                match().getCurrentRound()->guessColor = full;
                const bool contradicts = PegoraOpenGuessContradictsHints(match());
                match().getCurrentRound()->guessColor = saved;
                if (contradicts) rest = {palette[a], palette[b], palette[c]};
            }
    ASSERT_FALSE(rest.empty());
    placeGuess(rest);
    runFor(0.6);
    shot("match_helper");
}

INSTANTIATE_TEST_SUITE_P(Languages, ExtrasScreenshot, ::testing::Values("en", "es", "pt"));

}  // namespace
}  // namespace match_screen_test
