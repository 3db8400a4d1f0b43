// The SDL renderer drawing into a headless image: pixels read back show AA edges, clipping, text.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/MemoryLog.h"
#include "platform/Services.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

using platform::Color;
using platform::RectF;
using platform::headless::HeadlessWindow;

struct Rgba {
    int r, g, b, a;
};

class RendererPixels : public ::testing::Test {
protected:
    // The log is registered before the window is built, so errors raised during construction are
    // captured. TearDown goes the other way: the window is destroyed while the log is still
    // registered, then the global pointer is cleared because the log dies with the fixture.
    void SetUp() override {
        platform::services().log = &log;
        window = std::make_unique<HeadlessWindow>(200, 120, config());
    }
    void TearDown() override {
        window.reset();
        platform::services().log = nullptr;
    }
    static platform::sdl::SdlRenderer::Config config() {
        platform::sdl::SdlRenderer::Config c;
        c.assetDir = PEGORA_SOURCE_ASSET_DIR;
        c.fontDir = PEGORA_FONT_DIR;
        return c;
    }
    platform::Renderer& r() { return window->renderer(); }
    // Reads back the finished frame.
    void grab() { pixels = window->sdlRenderer().readPixels(w, h); }
    // Needs grab() first, which fills both the pixels and the width used here, and a position
    // inside the image. Rows follow each other at four bytes a pixel: in a 200-wide frame, (80,
    // 50) starts at byte (50 * 200 + 80) * 4 = 40320.
    Rgba at(int x, int y) const {
        const auto* p = reinterpret_cast<const unsigned char*>(pixels.data()) + (y * w + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    platform::MemoryLog log;
    std::unique_ptr<HeadlessWindow> window;
    std::string pixels;
    int w = 0, h = 0;
};

const Color kBlack{0, 0, 0, 1};
// Accepts 21 to 234, so a level that is merely a rounding step away from black or white does not
// pass as an antialiased edge.
bool partial(int level) { return level > 20 && level < 235; }
const Color kWhite{1, 1, 1, 1};

TEST_F(RendererPixels, RoundedRectIsSolidInsideEmptyPastTheCornerAndSoftAtTheEdges) {
    r().beginFrame(kBlack);
    r().fillRoundedRect({20.5f, 20, 120, 60}, 20, kWhite);
    r().endFrame();
    grab();
    ASSERT_EQ(w, 200);
    EXPECT_EQ(at(80, 50).r, 255);  // centre
    // The corner arc is centred on (40.5, 40) with radius 20. The middle of this pixel is about
    // 26.5 away from it, so it stays black although it lies within the rectangle's bounds.
    EXPECT_EQ(at(21, 21).r, 0);    // beyond the rounded corner
    EXPECT_EQ(at(5, 50).r, 0);     // outside
    // The left edge sits half way through pixel column 20, which must come out partly covered.
    EXPECT_TRUE(partial(at(20, 50).r));
    // Along the corner arc the grey levels vary smoothly: several in-between values exist.
    int partial = 0;
    // Scans the 20 by 20 square that holds the top left arc. The counter hides the partial()
    // function from its declaration onwards, so calls to that function have to come before it.
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            if (at(x, y).r > 10 && at(x, y).r < 245) ++partial;
    EXPECT_GE(partial, 10);
}

TEST_F(RendererPixels, EllipseAndOutlineCoverTheRightPixels) {
    r().beginFrame(kBlack);
    r().fillEllipse({10, 10, 60, 60}, Color{1, 0, 0, 1});
    r().strokeRoundedRect({100, 10, 80, 60}, 8, 4, Color{0, 1, 0, 1});
    r().endFrame();
    grab();
    EXPECT_EQ(at(40, 40).r, 255);  // ellipse centre
    EXPECT_EQ(at(12, 12).r, 0);    // bounding-box corner, outside the circle
    EXPECT_EQ(at(7, 40).r, 0);     // clear of the edge
    // Across the leftmost edge the level steps through an in-between value, not straight 0 to 255.
    EXPECT_TRUE(partial(at(9, 40).r) || partial(at(10, 40).r));
    EXPECT_EQ(at(140, 40).g, 0);    // inside the outline: untouched
    EXPECT_EQ(at(101, 40).g, 255);  // on the line
    // The stroke grows inwards from the rectangle: its top side covers y 10 to 14, so row 12 is
    // fully lit. A line centred on the edge would end at y 12 and leave this row dark.
    EXPECT_EQ(at(140, 12).g, 255);
    EXPECT_EQ(at(97, 40).g, 0);     // outside the rect
    EXPECT_EQ(at(106, 40).g, 0);    // inside, past the 4-pixel line
    EXPECT_TRUE(partial(at(103, 40).g) || partial(at(104, 40).g));
}

TEST_F(RendererPixels, ClipLimitsDrawingAndAnEmptyClipDrawsNothing) {
    r().beginFrame(kBlack);
    r().setClip(RectF{50, 30, 40, 20});
    r().fillRoundedRect({0, 0, 200, 120}, 0, kWhite);
    r().setClip(RectF{10, 10, 0, 50});  // empty: SDL on its own would turn clipping off
    r().fillRoundedRect({0, 0, 200, 120}, 0, Color{1, 0, 0, 1});
    r().fillEllipse({0, 0, 200, 120}, Color{1, 0, 0, 1});
    r().setClip(std::nullopt);
    r().endFrame();
    grab();
    EXPECT_EQ(at(60, 40).r, 255);
    // White and red both have 255 in the red channel, so green is what tells them apart.
    EXPECT_EQ(at(60, 40).g, 255);  // no red over the clipped white
    // The clip covers columns 50 to 89 and rows 30 to 49. These four probes are the first pixels
    // beyond its left, right, top and bottom sides, so a clip one pixel too large would be caught.
    EXPECT_EQ(at(49, 40).r, 0);
    EXPECT_EQ(at(90, 40).r, 0);
    EXPECT_EQ(at(60, 29).r, 0);
    EXPECT_EQ(at(60, 50).r, 0);
    EXPECT_EQ(at(5, 5).r, 0);
}

TEST_F(RendererPixels, TextRendersWhiteAndIsTintedWhenDrawn) {
    const float width = r().measureText("Pegora ação", 24);
    EXPECT_GT(width, 50);
    EXPECT_GT(r().measureText("Pegora ação", 24, true), 0);
    auto m = r().fontMetrics(24);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.lineHeight, m.ascent);
    auto tex = r().renderText("Pegora ação", 24);
    ASSERT_NE(tex, 0u);
    auto size = r().textureSize(tex);
    EXPECT_EQ(size.w, static_cast<int>(width));
    EXPECT_GT(size.h, 20);
    // Empty text yields 0, the same value that stands for a failed load or render elsewhere in
    // these tests.
    EXPECT_EQ(r().renderText("", 24), 0u);

    r().beginFrame(kBlack);
    // Drawn at the texture's own size. The tint multiplies the texture's colour, so white glyphs
    // under pure blue leave red and green at zero, even in the soft glyph edges over black.
    r().drawTexture(tex, {10, 10, float(size.w), float(size.h)}, Color{0, 0, 1, 1});
    r().endFrame();
    grab();
    int blue = 0, other = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto p = at(x, y);
            if (p.b > 128) ++blue;
            if (p.r > 0 || p.g > 0) ++other;
        }
    EXPECT_GT(blue, 100);
    EXPECT_EQ(other, 0);
    r().releaseTexture(tex);
    EXPECT_EQ(r().textureSize(tex).w, 0);
}

TEST_F(RendererPixels, MissingSpriteAndFontAreNamedInOneErrorEach) {
    EXPECT_EQ(r().loadSprite("no_such_sprite"), 0u);
    EXPECT_EQ(r().loadSprite("no_such_sprite"), 0u);
    EXPECT_EQ(r().loadSprite("../../etc/passwd"), 0u);
    auto errors = log.errors();
    // Three failed loads leave two errors: the repeated name is reported once, and the path that
    // climbs out of the sprite folder accounts for the other.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("sprites/no_such_sprite.png"), std::string::npos);

    // Cleared so that the count below covers the font alone. Two different calls at two different
    // sizes then fail, and a single error must cover both.
    log.clear();
    auto c = config();
    c.fontDir = "/nonexistent";
    HeadlessWindow noFont(50, 50, c);
    EXPECT_EQ(noFont.renderer().renderText("x", 12), 0u);
    EXPECT_EQ(noFont.renderer().measureText("x", 14), 0);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("/nonexistent/DejaVuSans.ttf"), std::string::npos);
}

TEST_F(RendererPixels, SpritesLoadOnceAndScreenshotsRoundTrip) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("pegora_sprites_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sprites");
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        ASSERT_EQ(IMG_SavePNG(s, (dir / "sprites" / "pin.png").c_str()), 0);
        SDL_FreeSurface(s);
    }
    auto c = config();
    c.assetDir = dir.string();
    HeadlessWindow win(40, 30, c);
    auto& rr = win.renderer();
    const auto pin = rr.loadSprite("pin");
    ASSERT_NE(pin, 0u);
    // Every load of a name gets the same handle, so a release by one user must not take the
    // texture away from the others.
    EXPECT_EQ(rr.loadSprite("pin"), pin);
    EXPECT_EQ(rr.textureSize(pin).w, 4);
    rr.releaseTexture(pin);  // sprites are never released
    EXPECT_EQ(rr.textureSize(pin).w, 4);

    rr.beginFrame(kBlack);
    // The tiny white sprite is stretched over the whole image, so the pixel sampled later carries
    // nothing but the tint.
    rr.drawTexture(pin, {0, 0, 40, 30}, Color{0, 1, 0, 0.5f});
    rr.endFrame();
    const std::string shot = (dir / "shot.png").string();
    ASSERT_TRUE(rr.saveScreenshot(shot));
    SDL_Surface* back = IMG_Load(shot.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 40);
    EXPECT_EQ(back->h, 30);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ABGR8888, 0);
    // Steps by pitch because SDL may pad rows, and reaches pixel (20, 15), the middle of the 40 by
    // 30 image. The conversion above fixes the byte order, with red first on little-endian
    // machines.
    const auto* p = static_cast<const unsigned char*>(rgba->pixels) + 15 * rgba->pitch + 20 * 4;
    EXPECT_EQ(p[0], 0);
    // Half of 255 is 127.5, and the tolerance of 2 allows for rounding in the blend.
    EXPECT_NEAR(p[1], 128, 2);  // half-transparent green over black
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(back);

    // A failed save returns false and logs an error naming the path; the absent folder is not
    // created for it.
    EXPECT_FALSE(rr.saveScreenshot((dir / "missing_folder" / "x.png").string()));
    EXPECT_TRUE(log.containsError("missing_folder"));
    fs::remove_all(dir);
}

}  // namespace
