// Cached shape textures against the plain mesh drawing: same pixels, reuse across frames and tints, a held bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/MemoryLog.h"
#include "platform/Services.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

using platform::Color;
using platform::RectF;
using platform::Renderer;
using platform::headless::HeadlessWindow;

platform::sdl::SdlRenderer::Config config(std::size_t cacheBytes) {
    platform::sdl::SdlRenderer::Config c;
    c.assetDir = PEGORA_SOURCE_ASSET_DIR;
    c.fontDir = PEGORA_FONT_DIR;
    c.shapeCacheBytes = cacheBytes;
    return c;
}

constexpr int kW = 320, kH = 240;
const Color kBackground{0.2f, 0.3f, 0.4f, 1};

std::string drawFrame(HeadlessWindow& window, const std::function<void(Renderer&)>& draw) {
    Renderer& r = window.renderer();
    r.beginFrame(kBackground);
    draw(r);
    r.endFrame();
    int w = 0, h = 0;
    return window.sdlRenderer().readPixels(w, h);
}

// Pixels whose channels differ by more than three levels.
int differingPixels(const std::string& a, const std::string& b) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 4; ++c)
            d = std::max(d, std::abs(static_cast<unsigned char>(a[i + c]) - static_cast<unsigned char>(b[i + c])));
        if (d > 3) ++count;
    }
    return count;
}

// Largest per-channel difference between two frames, with the first pixel where it occurs.
int maxDifference(const std::string& a, const std::string& b, std::string& where) {
    int worst = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
        if (d > worst) {
            worst = d;
            const std::size_t px = i / 4;
            where = "x=" + std::to_string(px % kW) + " y=" + std::to_string(px / kW) + " channel " +
                    std::to_string(i % 4);
        }
    }
    return worst;
}

struct ShapeCase {
    const char* name;
    std::function<void(Renderer&)> draw;
    // Pixels where the plain mesh itself is off and the cached texture is not: SDL's software
    // rasteriser blends both triangles of a shared edge (a bright seam in translucent shapes),
    // drops pixel columns in long thin strips and overlaps the collapsed rings of sub-pixel shapes.
    int meshArtefacts = 0;
};

class ShapeCacheTest : public ::testing::TestWithParam<ShapeCase> {
protected:
    void SetUp() override { platform::services().log = &log; }
    void TearDown() override { platform::services().log = nullptr; }
    platform::MemoryLog log;
};

// Each case draws through the cache twice (the second frame reuses every texture) and once as plain
// meshes; the cached frames must be identical, and within three levels of the meshes (rounding of
// the tint, compounded by stacked translucent shapes) but for the mesh's own artefacts.
TEST_P(ShapeCacheTest, CachedShapesDrawTheMeshPixels) {
    HeadlessWindow cached(kW, kH, config(std::size_t{8} << 20));
    HeadlessWindow plain(kW, kH, config(0));
    const std::string first = drawFrame(cached, GetParam().draw);
    const std::size_t entries = cached.sdlRenderer().shapeCache().size();
    EXPECT_GT(entries, 0u) << "nothing went through the cache";
    const std::string second = drawFrame(cached, GetParam().draw);
    const std::string mesh = drawFrame(plain, GetParam().draw);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kW * kH * 4));
    EXPECT_EQ(cached.sdlRenderer().shapeCache().size(), entries) << "the second frame made new textures";
    EXPECT_EQ(plain.sdlRenderer().shapeCache().size(), 0u);
    std::string where;
    EXPECT_EQ(maxDifference(first, second, where), 0) << where;
    EXPECT_LE(differingPixels(first, mesh), GetParam().meshArtefacts);
    EXPECT_TRUE(log.errors().empty());
}

const Color kWhite{1, 1, 1, 1};
const Color kOrange{1, 0.55f, 0.1f, 1};
const Color kGlass{0.9f, 0.95f, 1, 0.45f};

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeCacheTest,
    ::testing::Values(
        ShapeCase{"WideRoundedRectAtFractionalPlaces",
                  [](Renderer& r) { r.fillRoundedRect({10.3f, 12.7f, 290.45f, 61.2f}, 18.6f, kOrange); }},
        ShapeCase{"SharpAndTinyRadii",
                  [](Renderer& r) {
                      r.fillRoundedRect({5.5f, 5.25f, 100, 40}, 0, kWhite);
                      r.fillRoundedRect({120.1f, 5.9f, 90.6f, 40.2f}, 0.3f, kGlass);
                      r.fillRoundedRect({220.0f, 5.0f, 80, 40}, 0.6f, kOrange);
                  }},
        ShapeCase{"RadiusPastHalfTheSideAndSubPixelShapes",
                  [](Renderer& r) {
                      r.fillRoundedRect({10.4f, 60.6f, 200, 30}, 90, kWhite);  // a capsule
                      r.fillRoundedRect({20.2f, 100.3f, 0.6f, 50}, 2, kOrange);
                      r.fillRoundedRect({40.7f, 110.1f, 120, 0.4f}, 0, kWhite);
                      r.fillRoundedRect({60.5f, 130.5f, 1.5f, 1.5f}, 0.5f, kWhite);
                  },
                  160},
        ShapeCase{"OutlinesThinThickAndThickerThanTheRadius",
                  [](Renderer& r) {
                      r.strokeRoundedRect({10.5f, 10.5f, 140, 80}, 12, 0.6f, kWhite);
                      r.strokeRoundedRect({160.2f, 10.8f, 150.3f, 90.1f}, 14, 3.4f, kOrange);
                      r.strokeRoundedRect({10.9f, 110.1f, 200, 100}, 4, 16.5f, kGlass);
                      r.strokeRoundedRect({220.3f, 120.6f, 30, 30}, 6, 40, kWhite);  // fills it all
                  },
                  40},
        ShapeCase{"EllipsesOverlappingAndTranslucent",
                  [](Renderer& r) {
                      r.fillEllipse({10.25f, 10.75f, 61.5f, 61.5f}, kOrange);
                      r.fillEllipse({50.6f, 30.1f, 140, 70.3f}, kGlass);
                      r.fillEllipse({200.4f, 150.9f, 0.7f, 12}, kWhite);
                      r.fillRoundedRect({40.1f, 20.2f, 200, 50}, 10, kGlass);
                  },
                  260},
        ShapeCase{"ClippedAndPartlyOffTheImage",
                  [](Renderer& r) {
                      r.setClip(RectF{30.5f, 20.2f, 150, 100});
                      r.fillRoundedRect({0.3f, 0.6f, 300, 200}, 30, kOrange);
                      r.strokeRoundedRect({20.7f, 10.1f, 120, 80}, 10, 2.5f, kWhite);
                      r.setClip(std::nullopt);
                      r.fillEllipse({-30.3f, 200.2f, 80, 80}, kWhite);
                      r.fillRoundedRect({280.6f, -20.4f, 100, 60}, 20, kGlass);
                      r.fillRoundedRect({400, 400, 50, 50}, 5, kWhite);  // wholly off the image
                  },
                  20},
        // Sprites the software renderer would resample on every copy are resampled once per drawn size.
        ShapeCase{"ScaledSpritesTintedAndTranslucent",
                  [](Renderer& r) {
                      const auto pin = r.loadSprite("BLUE");
                      r.drawTexture(pin, {10.6f, 10.2f, 148, 148}, kWhite);
                      r.drawTexture(pin, {170.2f, 20.7f, 76.5f, 76.5f}, kGlass);
                      r.drawTexture(pin, {250, 120, 60, 90}, kOrange);
                      r.drawTexture(pin, {30.3f, 170.9f, 41, 41}, Color{1, 1, 1, 0.3f}, 30);  // rotated: as before
                      r.drawTexture(pin, {400, 10, 50, 50}, kWhite);  // off the image
                  },
                  0}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(ShapeCache, OneTextureServesEveryTintAndEveryLengthOfAStraightEdge) {
    platform::MemoryLog log;
    platform::services().log = &log;
    {
        HeadlessWindow window(kW, kH, config(std::size_t{8} << 20));
        drawFrame(window, [](Renderer& r) {
            // Same sub-pixel offsets, radius and height; other colours and lengths; whole-pixel moves.
            r.fillRoundedRect({10.5f, 10.25f, 100, 40}, 12, kWhite);
            r.fillRoundedRect({30.5f, 60.25f, 250, 40}, 12, kOrange);
            r.fillRoundedRect({11.5f, 110.25f, 180, 40}, 12, kGlass);
        });
        const auto& cache = window.sdlRenderer().shapeCache();
        EXPECT_EQ(cache.size(), 1u);
        // The texture holds the corners and one column of edge, not the 250-pixel-wide shape.
        EXPECT_LT(cache.bytes(), std::size_t{60 * 60 * 4});
    }
    platform::services().log = nullptr;
}

TEST(ShapeCache, TheByteBoundHoldsAndEvictedShapesStillDrawRight) {
    platform::MemoryLog log;
    platform::services().log = &log;
    {
        const std::size_t budget = 64 * 1024;
        HeadlessWindow cached(kW, kH, config(budget));
        HeadlessWindow plain(kW, kH, config(0));
        // 120 ellipses of distinct sizes and offsets: far more texture bytes than the budget.
        const auto draw = [](Renderer& r) {
            for (int i = 0; i < 120; ++i)
                r.fillEllipse({static_cast<float>(i % 12) * 25.3f, static_cast<float>(i / 12) * 22.1f,
                               14.0f + static_cast<float>(i % 9) * 1.37f, 12.0f + static_cast<float>(i % 5) * 2.1f},
                              Color{1, static_cast<float>(i % 3) / 2, 0.3f, 0.8f});
        };
        const auto& cache = cached.sdlRenderer().shapeCache();
        std::string last;
        for (int frame = 0; frame < 3; ++frame) {
            last = drawFrame(cached, draw);
            EXPECT_LE(cache.bytes(), budget);
            EXPECT_GT(cache.size(), 0u);
            EXPECT_LT(cache.size(), 120u);
        }
        // The meshes leave seams where translucent fan triangles meet: a few pixels per ellipse.
        EXPECT_LE(differingPixels(last, drawFrame(plain, draw)), 300);
        // A shape bigger than the whole budget is drawn as a mesh instead of flushing the cache.
        const std::size_t before = cache.size();
        drawFrame(cached, [](Renderer& r) { r.fillEllipse({0, 0, 300, 220}, kWhite); });
        EXPECT_EQ(cache.size(), before);
        EXPECT_TRUE(log.errors().empty());
    }
    platform::services().log = nullptr;
}

}  // namespace

// The straight sides of an outline look alike all along: every pixel column across a left or right
// side matches the side's middle row, every row across the top or bottom its middle column. The
// cases are keyboard focus rings and panel outlines at the sizes the menus draw them, through the
// cache and as plain meshes; a side broken or doubled in a cached texture shows up on every copy.
TEST(ShapeCache, OutlineSidesAreUniformAlongTheirWholeLength) {
    struct Outline {
        RectF rect;
        float radius, thickness;
    };
    const Outline outlines[] = {
        {{79, 334, 382, 87}, 22, 3},      // the focus ring on a menu button at 540x960
        {{14, 14, 77, 77}, 22, 3},        // on the square statistics button
        {{158, 668, 764, 174}, 44, 6},    // on a menu button at 1080x1920
        {{75, 205, 390, 90}, 45, 2},      // the menu's code panel
        {{20.5f, 40.25f, 300, 120}, 30, 9.5f},
    };
    for (const std::size_t cacheBytes : {std::size_t{8} << 20, std::size_t{0}}) {
        for (const Outline& o : outlines) {
            HeadlessWindow window(1080, 1000, config(cacheBytes));
            Renderer& r = window.renderer();
            r.beginFrame(Color{0, 0, 0, 1});
            r.strokeRoundedRect(o.rect, o.radius, o.thickness, kWhite);
            r.endFrame();
            int w = 0, h = 0;
            const std::string px = window.sdlRenderer().readPixels(w, h);
            const auto at = [&](int x, int y) { return static_cast<unsigned char>(px[(y * w + x) * 4 + 1]); };
            const std::string what = "outline at x=" + std::to_string(o.rect.x) + " y=" + std::to_string(o.rect.y) +
                                     (cacheBytes ? " (cached)" : " (mesh)");
            // The pixels wholly between the corner arcs.
            const int x0 = static_cast<int>(std::ceil(o.rect.x + o.radius));
            const int x1 = static_cast<int>(std::floor(o.rect.x + o.rect.w - o.radius));
            const int y0 = static_cast<int>(std::ceil(o.rect.y + o.radius));
            const int y1 = static_cast<int>(std::floor(o.rect.y + o.rect.h - o.radius));
            const int xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
            int broken = 0;
            std::string first;
            for (int x = 0; x < w; ++x) {
                if (x >= x0 && x < x1) continue;  // only the columns across the left and right sides
                for (int y = y0; y < y1; ++y) {
                    if (std::abs(at(x, y) - at(x, ym)) > 3 && broken++ == 0)
                        first = "x=" + std::to_string(x) + " y=" + std::to_string(y);
                }
            }
            for (int y = 0; y < h; ++y) {
                if (y >= y0 && y < y1) continue;  // only the rows across the top and bottom
                for (int x = x0; x < x1; ++x) {
                    if (std::abs(at(x, y) - at(xm, y)) > 3 && broken++ == 0)
                        first = "x=" + std::to_string(x) + " y=" + std::to_string(y);
                }
            }
            EXPECT_EQ(broken, 0) << what << ": first at " << first;
        }
    }
}

// Round plates (a rounded square whose radius is half its side, like the statistics badges) and
// capsules have sides of no length, where the ends of two corner arcs meet. A filled convex shape
// has no dip along any row or column: coverage only rises towards the middle and falls after it.
TEST(ShapeCache, RoundPlatesAndCapsulesHaveNoNotch) {
    const RectF plates[] = {{42.5f, 150, 55, 55}, {292.5f, 150, 55, 55}, {100, 20, 40, 120}, {20, 300, 200, 60}};
    for (const std::size_t cacheBytes : {std::size_t{8} << 20, std::size_t{0}}) {
        for (const RectF& p : plates) {
            HeadlessWindow window(540, 400, config(cacheBytes));
            Renderer& r = window.renderer();
            r.beginFrame(Color{0, 0, 0, 1});
            r.fillRoundedRect(p, std::min(p.w, p.h) / 2, kWhite);
            r.endFrame();
            int w = 0, h = 0;
            const std::string px = window.sdlRenderer().readPixels(w, h);
            const auto at = [&](int x, int y) { return static_cast<int>(static_cast<unsigned char>(px[(y * w + x) * 4 + 1])); };
            int dips = 0;
            std::string first;
            // A value more than three levels under the highest on both sides of it is a dip.
            const auto scan = [&](int n, const std::function<int(int)>& value, const std::string& line) {
                std::vector<int> before(n), after(n);
                for (int i = 0, m = 0; i < n; ++i) before[i] = m = std::max(m, value(i));
                for (int i = n - 1, m = 0; i >= 0; --i) after[i] = m = std::max(m, value(i));
                for (int i = 0; i < n; ++i)
                    if (value(i) < std::min(before[i], after[i]) - 3 && dips++ == 0) first = line + " at " + std::to_string(i);
            };
            for (int y = 0; y < h; ++y) scan(w, [&](int x) { return at(x, y); }, "row " + std::to_string(y));
            for (int x = 0; x < w; ++x) scan(h, [&](int y) { return at(x, y); }, "column " + std::to_string(x));
            EXPECT_EQ(dips, 0) << "plate at x=" << p.x << " y=" << p.y << (cacheBytes ? " (cached)" : " (mesh)")
                               << ": first in " << first;
        }
    }
}
