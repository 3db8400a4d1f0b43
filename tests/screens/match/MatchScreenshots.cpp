// Screenshots of the match screen mid-game and of the end panel in each language, for the README.
// Not a check: run on demand with --gtest_also_run_disabled_tests; PEGORA_SCREENSHOT_DIR names the
// output folder (default: the working folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MatchScreenFixture.h"

namespace match_screen_test {
namespace {

class MatchScreenshot : public MatchScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void beforeEngine() override {
        device.language = GetParam();
        windowWidth = 1080;
        windowHeight = 1920;
    }
    void shot(const std::string& name) {
        const char* dir = std::getenv("PEGORA_SCREENSHOT_DIR");
        const std::string path = std::string(dir ? dir : ".") + "/" + name + "_" + GetParam() + ".png";
        eng->requestRedraw();
        frame();
        ASSERT_TRUE(window->sdlRenderer().saveScreenshot(path)) << path;
    }
};

TEST_P(MatchScreenshot, DISABLED_MidGameAndEndPanel) {
    openBoardAndSettle(D::MEDIUM, 7);
    runFor(1.5);
    if (messages().HasVisibleDialog()) messages().CloseDialog();
    // Two finished rounds, a third one half placed, and 47 seconds on the clock.
    for (int r = 0; r < 2; ++r) {
        auto guess = rotatedCode();
        if (r == 1) std::swap(guess[0], guess[guess.size() - 1]);
        placeGuess(guess);
        pressFinish();
        runFor(1.2);
    }
    auto partial = code();
    partial.resize(2);
    placeGuess(partial);
    match().totalSecondsPlayed = 47;
    runFor(0.5);
    shot("match_mid");
    // Win: the rest of the code, finish, wait for the end panel.
    auto rest = code();
    rest.erase(rest.begin(), rest.begin() + 2);
    placeGuess(rest);
    pressFinish();
    runFor(3.6);
    shot("match_end");
}

INSTANTIATE_TEST_SUITE_P(Languages, MatchScreenshot, ::testing::Values("en", "es", "pt"));

}  // namespace
}  // namespace match_screen_test
