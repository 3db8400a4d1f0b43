// The drawing backend the engine draws through: shapes, sprites, cached text textures, clipping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Straight (non-premultiplied) RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

// Axis-aligned rectangle in output pixels, origin top left, y down.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};

// Handle of a texture owned by the renderer (sprites and rasterised text). 0 is "no texture".
using TextureId = std::uint32_t;

// Size of a texture in pixels.
struct TextureSize {
    int w = 0, h = 0;
};

// Metrics of the bundled font at one pixel size.
struct FontMetrics {
    float ascent = 0;      // pixels above the baseline
    float descent = 0;     // pixels below the baseline (positive)
    float lineHeight = 0;  // distance between two baselines
};

// A drawing backend: one window (SDL renderer) or one offscreen image (software renderer).
// All calls are made from the main thread between beginFrame() and endFrame(), except the
// text measuring calls and texture loads, which may be made at any time.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Output size in pixels (the window's drawable size or the image size).
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;

    // Starts a frame, clearing the output to the colour.
    virtual void beginFrame(Color clear) = 0;
    // Whether the output still holds the last finished frame when the next one starts, so that a
    // frame may redraw only the parts that changed (beginPartialFrame).
    virtual bool keepsFrame() const { return false; }
    // Starts a frame that keeps the last frame's pixels except in the given whole-pixel regions,
    // which are cleared to the colour; the caller then draws only into them (with clips). Only
    // for a renderer that keepsFrame(); the default starts a whole frame.
    virtual void beginPartialFrame(Color clear, const std::vector<RectF>& regions) {
        (void)regions;
        beginFrame(clear);
    }
    // Ends the frame and shows it (window) or keeps it for readback (headless).
    virtual void endFrame() = 0;

    // Fills a rectangle with rounded corners (radius in pixels, 0 for sharp), anti-aliased edges.
    virtual void fillRoundedRect(const RectF& rect, float radius, Color color) = 0;
    // Strokes the outline of a rounded rectangle with the given line thickness.
    virtual void strokeRoundedRect(const RectF& rect, float radius, float thickness, Color color) = 0;
    // Fills an ellipse inscribed in the rectangle, anti-aliased.
    virtual void fillEllipse(const RectF& rect, Color color) = 0;

    // Loads a packaged sprite image by name (assets/sprites/<name>.png); 0 when missing (an error
    // naming the file is logged once). Repeated loads of one name return the same handle.
    virtual TextureId loadSprite(std::string_view name) = 0;
    // Size of a texture; {0,0} for an unknown handle.
    virtual TextureSize textureSize(TextureId texture) const = 0;
    // Draws a texture stretched into dst, multiplied by tint (tint.a is the opacity), rotated by
    // rotationDegrees clockwise around the centre of dst.
    virtual void drawTexture(TextureId texture, const RectF& dst, Color tint, float rotationDegrees = 0) = 0;

    // Metrics of the font at a pixel size.
    virtual FontMetrics fontMetrics(float pixelSize) = 0;
    // Width in pixels of one line of UTF-8 text (no markup, no line breaks) at a pixel size.
    virtual float measureText(std::string_view utf8, float pixelSize, bool bold = false) = 0;
    // Rasterises one line of UTF-8 text in white into a new texture (tint it when drawing). The
    // caller owns the texture and releases it with releaseTexture when the text changes.
    virtual TextureId renderText(std::string_view utf8, float pixelSize, bool bold = false) = 0;
    // Frees a texture made by renderText. Sprite handles are never released.
    virtual void releaseTexture(TextureId texture) = 0;

    // Restricts drawing to a rectangle until cleared with std::nullopt. Clips do not nest here;
    // the engine intersects nested clips before calling.
    virtual void setClip(const std::optional<RectF>& clip) = 0;

    // Writes the last finished frame as a PNG file. False (with an error logged) on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;
};

}  // namespace platform
