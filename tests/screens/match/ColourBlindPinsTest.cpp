// Colour-blind pins on the match screen, played through taps: with the setting on, the tray, the
// guess holes, the hint pins and the uncovered solution use the symbol sprites and the WHITE ring;
// with it off (the default) the plain sprites, as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MatchScreenFixture.h"
#include "engine/Image.h"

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
