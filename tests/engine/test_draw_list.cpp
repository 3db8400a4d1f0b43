// The frame recorder's comparison: which output regions a frame must redraw after the last one.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "engine/DrawList.h"

using engine::DrawRecorder;
using engine::PixelRect;

namespace {

using Frame = std::function<void(platform::Renderer&)>;

// Plays two frames into one recorder and returns what differs. The second startRecording turns the
// first recording into the previous frame, so both calls are needed, in this order, before
// changedRegions can compare. The output is 400 × 300 pixels, which bounds every region.
std::vector<PixelRect> regionsBetween(const Frame& before, const Frame& after) {
    enginetest::FakeRenderer fake;
    fake.width = 400;
    fake.height = 300;
    DrawRecorder rec(fake);
    rec.startRecording();
    before(rec);
    rec.startRecording();
    after(rec);
    std::vector<PixelRect> out;
    rec.changedRegions(out);
    return out;
}

// A single region must contain the whole rectangle; several that cover it jointly do not count.
// PixelRect holds two corners while the draw calls take a position and a size, so a shape {10, 10,
// 20, 20} is looked for as {10, 10, 30, 30}.
bool covers(const std::vector<PixelRect>& regions, PixelRect r) {
    for (const PixelRect& g : regions)
        if (g.x0 <= r.x0 && g.y0 <= r.y0 && g.x1 >= r.x1 && g.y1 >= r.y1) return true;
    return false;
}

constexpr platform::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

TEST(DrawList, TheSameCallsGiveNoRegionAndAMovedShapeGivesItsOldAndNewPlace) {
    const Frame still = [](platform::Renderer& r) {
        r.fillRoundedRect({0, 0, 400, 300}, 0, kBlue);
        r.fillEllipse({10, 10, 20, 20}, kRed);
    };
    EXPECT_TRUE(regionsBetween(still, still).empty());
    const auto moved = regionsBetween(still, [](platform::Renderer& r) {
        r.fillRoundedRect({0, 0, 400, 300}, 0, kBlue);
        r.fillEllipse({200, 100, 20, 20}, kRed);
    });
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_TRUE(covers(moved, {10, 10, 30, 30}));  // with the anti-aliased fringe
    EXPECT_TRUE(covers(moved, {200, 100, 220, 120}));
    // Each region must stay close to its 20 × 20 ellipse. One box around both places would be 210
    // × 110 pixels, and the unchanged background must not count at all.
    for (const PixelRect& r : moved) EXPECT_LT(r.area(), 40 * 40);
}

TEST(DrawList, OverlappingCallsInAnotherOrderAreRedrawnWhereTheyOverlap) {
    const auto swapped = regionsBetween(
        [](platform::Renderer& r) {
            r.fillRoundedRect({0, 0, 100, 100}, 0, kRed);
            r.fillRoundedRect({50, 50, 100, 100}, 0, kBlue);
        },
        [](platform::Renderer& r) {
            r.fillRoundedRect({50, 50, 100, 100}, 0, kBlue);
            r.fillRoundedRect({0, 0, 100, 100}, 0, kRed);
        });
    // Both frames hold the same two calls, so only the order tells them apart; it shows where the
    // squares overlap, from 50 to 100 on each axis.
    EXPECT_TRUE(covers(swapped, {50, 50, 100, 100}));
}

TEST(DrawList, AClipChangeOrATextureChangeIsAChangeAndRegionsNeverOverlapOrLeaveTheOutput) {
    const auto clipped = regionsBetween(
        [](platform::Renderer& r) { r.drawTexture(7, {10, 10, 50, 50}, kRed); },
        [](platform::Renderer& r) {
            r.setClip(platform::RectF{0, 0, 30, 30});
            r.drawTexture(7, {10, 10, 50, 50}, kRed);
            r.setClip(std::nullopt);
        });
    // The texture call itself is identical, but the clip cuts it at 30, so the part that vanishes
    // has to be redrawn as well.
    EXPECT_TRUE(covers(clipped, {10, 10, 60, 60}));
    const auto retextured = regionsBetween([](platform::Renderer& r) { r.drawTexture(7, {390, 290, 50, 50}, kRed); },
                                           [](platform::Renderer& r) { r.drawTexture(8, {390, 290, 50, 50}, kRed); });
    ASSERT_EQ(retextured.size(), 1u);
    // The texture reaches 440 and 340, beyond the output, so the region is cut at 400 and 300.
    EXPECT_EQ(retextured[0].x1, 400);
    EXPECT_EQ(retextured[0].y1, 300);
    const auto many = regionsBetween([](platform::Renderer&) {}, [](platform::Renderer& r) {
        // Neighbouring ellipses are 15 wide but only 11 and 7 pixels apart, so their areas overlap
        // and have to be merged or split to give disjoint regions.
        for (int i = 0; i < 30; ++i) r.fillEllipse({static_cast<float>(i * 11), static_cast<float>(i * 7), 15, 15}, kRed);
    });
    for (std::size_t i = 0; i < many.size(); ++i)
        for (std::size_t j = i + 1; j < many.size(); ++j) EXPECT_TRUE(engine::intersect(many[i], many[j]).empty());
}

}  // namespace
