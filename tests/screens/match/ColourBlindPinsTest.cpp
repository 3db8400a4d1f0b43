// Colour-blind pins on the match screen, played through taps: with the setting on, the tray, the
// guess holes, the hint pins and the uncovered solution use the symbol sprites and the WHITE ring;
// with it off (the default) the plain sprites, as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MatchScreenFixture.h"
#include "engine/Image.h"
#include "rules/PegoraGuessColorType.h"

namespace match_screen_test {
namespace {

// The sprites of every image in the view and below it.
std::vector<std::string> sprites(const engine::View* v) {
    std::vector<engine::Image*> images;
    if (v != nullptr) v->getComponentsInChildren<engine::Image>(images, true);
    std::vector<std::string> out;
    for (const engine::Image* img : images) out.push_back(img->sprite());
    return out;
}
bool has(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
bool anySymbol(const std::vector<std::string>& list) {
    return std::any_of(list.begin(), list.end(), [](const std::string& s) { return s.ends_with("_CB"); });
}

class ColourBlindPins : public MatchScreenTest {
protected:
    void beforeEngine() override { store.setInt("COLOR_BLIND_PINS", 1); }
};

TEST_F(ColourBlindPins, SymbolsOnTheTrayTheRowsTheHintsAndTheSolution) {
    openBoardAndSettle(D::EASY, 1);
    for (engine::View* pin : screen().BoardViews().AvailablePinList) {
        const std::string colour(pin->getComponent<AvailablePinControl>()->GetPinColor().colorCode);
        EXPECT_TRUE(has(sprites(pin), colour + "_CB")) << colour;
        EXPECT_FALSE(has(sprites(pin), colour)) << colour;
    }
    placeGuess(rotatedCode());
    std::vector<std::string> open;
    for (engine::View* hole : openRow().GuessPinList) {
        const auto s = sprites(hole);
        open.insert(open.end(), s.begin(), s.end());
    }
    EXPECT_TRUE(anySymbol(open));
    pressFinish();
    runFor(1.2);
    // The rotated code earns WHITE pins only: drawn as rings.
    std::vector<std::string> hints;
    for (engine::View* hint : row(0).HintPinList) {
        const auto s = sprites(hint);
        hints.insert(hints.end(), s.begin(), s.end());
    }
    EXPECT_TRUE(has(hints, "WHITE_RING"));
    EXPECT_FALSE(has(hints, "WHITE"));
    // The solution, uncovered at the win, shows the symbols too.
    placeGuess(code());
    pressFinish();
    runFor(3.6);
    std::vector<std::string> solution;
    for (engine::View* pin : screen().BoardViews().SolutionPinList) {
        const auto s = sprites(pin);
        solution.insert(solution.end(), s.begin(), s.end());
    }
    EXPECT_TRUE(anySymbol(solution));
}

// Relative luminance (as contrast guidelines define it) of the mean colour the window shows in a
// disc of radius r around a point.
double luminanceAround(const std::string& rgba, int w, int h, float cx, float cy, float r) {
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = int(cy - r); y <= int(cy + r); ++y) {
        for (int x = int(cx - r); x <= int(cx + r); ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h || (x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
            const auto* p = reinterpret_cast<const unsigned char*>(rgba.data()) + (y * w + x) * 4;
            for (int k = 0; k < 3; ++k) sum[k] += linear(p[k] / 255.0);
            ++n;
        }
    }
    if (n == 0) return 0;
    return 0.2126 * sum[0] / n + 0.7152 * sum[1] / n + 0.0722 * sum[2] / n;
}

class HintContrast : public MatchScreenTest, public ::testing::WithParamInterface<bool> {
protected:
    void beforeEngine() override {
        if (GetParam()) store.setInt("COLOR_BLIND_PINS", 1);
    }
};

// A BLACK hint pin and an empty hint position, as drawn on a finished row, differ by at least
// 3:1 in luminance (what accessibility guidelines ask of the parts of a picture that carry
// meaning), with the colour-blind pins off and on.
TEST_P(HintContrast, ABlackHintPinStandsOutFromAnEmptyPosition) {
    openBoardAndSettle(D::EASY, 1);
    // Two of the code's colours in their places, two colours the code does not have: two BLACK
    // pins and two empty positions.
    std::vector<const PegoraGuessColorType*> guess = code();
    std::vector<const PegoraGuessColorType*> absent;
    for (engine::View* pin : screen().BoardViews().AvailablePinList) {
        const PegoraGuessColorType* c = &pin->getComponent<AvailablePinControl>()->GetPinColor();
        if (std::find(guess.begin(), guess.end(), c) == guess.end()) absent.push_back(c);
    }
    ASSERT_GE(absent.size(), 2u);
    guess[2] = absent[0];
    guess[3] = absent[1];
    placeGuess(guess);
    pressFinish();
    runFor(1.5);
    frame();
    int w = 0, h = 0;
    const std::string rgba = window->sdlRenderer().readPixels(w, h);
    ASSERT_FALSE(rgba.empty());
    std::vector<double> black, empty;
    for (engine::View* hint : row(0).HintPinList) {
        const engine::Rect r = hint->rect().screenRect();
        const double l = luminanceAround(rgba, w, h, r.x + r.w / 2, r.y + r.h / 2, 0.22f * std::min(r.w, r.h));
        engine::View* pin = hint->findChild("Pin");
        const bool shown = pin != nullptr && pin->activeSelf();
        if (!shown) empty.push_back(l);
        else if (pin->getComponent<engine::Image>()->sprite() == "BLACK") black.push_back(l);
    }
    ASSERT_EQ(black.size(), 2u);
    ASSERT_EQ(empty.size(), 2u);
    for (double b : black)
        for (double e : empty) {
            const double ratio = (std::max(b, e) + 0.05) / (std::min(b, e) + 0.05);
            EXPECT_GE(ratio, 3.0) << "BLACK " << b << " vs empty " << e;
        }
}

INSTANTIATE_TEST_SUITE_P(ColourBlindOffAndOn, HintContrast, ::testing::Bool());

TEST_F(MatchScreenTest, WithTheDefaultSettingPinsKeepTheirPlainSprites) {
    openBoardAndSettle(D::EASY, 1);
    for (engine::View* pin : screen().BoardViews().AvailablePinList) EXPECT_FALSE(anySymbol(sprites(pin)));
    placeGuess(rotatedCode());
    pressFinish();
    runFor(1.2);
    for (engine::View* hint : row(0).HintPinList) EXPECT_FALSE(has(sprites(hint), "WHITE_RING"));
    EXPECT_EQ(store.getInt("COLOR_BLIND_PINS", -1), -1);  // nothing stored by just playing
}

}  // namespace
}  // namespace match_screen_test
