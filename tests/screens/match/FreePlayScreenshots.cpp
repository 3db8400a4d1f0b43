// Screenshots of a free-play game, the "Show the code" question and the end panel of a game ended
// unsolved, at 540x960 and 1280x720 in each language, for the README. Not a check: run on demand
// with --gtest_also_run_disabled_tests; PEGORA_SCREENSHOT_DIR names the output folder (default: the
// working folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "MatchScreenFixture.h"
#include "rules/PegoraFreePlaySettings.h"

namespace match_screen_test {
namespace {

using Param = std::tuple<const char*, int, int>;

class FreePlayScreenshot : public MatchScreenTest, public ::testing::WithParamInterface<Param> {
protected:
    void beforeEngine() override {
        device.language = std::get<0>(GetParam());
        windowWidth = std::get<1>(GetParam());
        windowHeight = std::get<2>(GetParam());
    }
    void shot(const std::string& name) {
        const char* dir = std::getenv("PEGORA_SCREENSHOT_DIR");
        const auto& [lang, w, h] = GetParam();
        const std::string path = std::string(dir ? dir : ".") + "/" + name + "_" + std::to_string(w) + "x" +
                                 std::to_string(h) + "_" + lang + ".png";
        eng->requestRedraw();
        frame();
        ASSERT_TRUE(window->sdlRenderer().saveScreenshot(path)) << path;
    }
};

TEST_P(FreePlayScreenshot, DISABLED_GameQuestionAndCodeShown) {
    ASSERT_TRUE(hub().StartFreePlay(PegoraFreePlaySettings::FromText("L5C8R2E1T12").value()));
    hub().SetCurrentScreen(MATCH_SCREEN);
    runFor(1.5);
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
    match().totalSecondsPlayed = 95;
    runFor(0.5);
    shot("freeplay_match");
    tapNamed("ShowCodeBtn");
    runFor(0.3);
    shot("freeplay_show_code");
    tapNamed("positiveBtn");
    runFor(3.6);
    shot("freeplay_code_shown");
}

INSTANTIATE_TEST_SUITE_P(Shapes, FreePlayScreenshot,
                         ::testing::Values(Param{"en", 540, 960}, Param{"es", 540, 960}, Param{"pt", 540, 960},
                                           Param{"en", 1280, 720}, Param{"es", 1280, 720}, Param{"pt", 1280, 720}));

}  // namespace
}  // namespace match_screen_test
