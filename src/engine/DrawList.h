// The draw pass recorded as a list of drawing calls, compared with the last frame's list to find
// the parts of the output that changed, and replayed into the real renderer (whole or in parts).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Renderer.h"

namespace engine {

// A rectangle of whole output pixels [x0, x1) × [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
};

PixelRect intersect(const PixelRect& a, const PixelRect& b);
PixelRect unite(const PixelRect& a, const PixelRect& b);
// The whole pixels a clip rectangle lets through, rounded outwards as the renderers do.
PixelRect clipPixels(const platform::RectF& clip);

// One drawing call with the clip in effect when it was made, and the pixels it can touch.
struct DrawOp {
    enum class Kind : std::uint8_t { Clip, Fill, Stroke, Ellipse, Texture };
    Kind kind = Kind::Fill;
    platform::RectF rect;      // the shape or texture destination (Clip: the clip, if clipped)
    float radius = 0;          // Fill and Stroke
    float thickness = 0;       // Stroke
    float rotation = 0;        // Texture, degrees clockwise
    platform::Color color;
    platform::TextureId texture = 0;
    bool clipped = false;      // a clip applies (Clip: the clip is set rather than lifted)
    platform::RectF clip;      // the clip in effect for a drawing call
    PixelRect bounds;          // output pixels the call may change; empty when it draws nothing

    // Same call with the same arguments and clip: it draws the same pixels.
    bool sameAs(const DrawOp& o) const;
};

// A platform::Renderer that records the drawing calls of one frame and passes everything else
// (resources, text, sizes, screenshots) to the renderer it stands in front of. The engine draws
// into it, then compares the list with the last frame's and replays what is needed.
class DrawRecorder final : public platform::Renderer {
public:
    explicit DrawRecorder(platform::Renderer& target) : target_(target) {}

    platform::Renderer& target() { return target_; }
    // Starts a new list; the current one becomes the last frame's.
    void startRecording();
    // Forgets the last frame's list (the next comparison finds every call changed).
    void forgetLastFrame() { last_.clear(); }
    const std::vector<DrawOp>& ops() const { return ops_; }
    // The output pixels the calls recorded since the last takeReach could change if no clip
    // applied: where they draw, whatever the clip. Taken (and reset) per view by the draw pass.
    PixelRect takeReach() {
        const PixelRect r = reach_;
        reach_ = {};
        return r;
    }
    // Adds pixels to the reach being gathered (an enclosing view's, after a child's was taken).
    void addReach(const PixelRect& r) { reach_ = unite(reach_, r); }

    // Disjoint pixel rectangles outside which the recorded frame looks exactly like the last one:
    // every call of either list that is not matched, in order, by the same call of the other.
    void changedRegions(std::vector<PixelRect>& out) const;
    // Replays every recorded call, clips included, into the target.
    void replayAll();
    // Replays, for each region, the calls that touch it, clipped to the region (and their own clip).
    void replayIn(const std::vector<PixelRect>& regions);

    int outputWidth() const override { return target_.outputWidth(); }
    int outputHeight() const override { return target_.outputHeight(); }
    void beginFrame(platform::Color clear) override { target_.beginFrame(clear); }
    void endFrame() override { target_.endFrame(); }
    void fillRoundedRect(const platform::RectF& rect, float radius, platform::Color color) override;
    void strokeRoundedRect(const platform::RectF& rect, float radius, float thickness, platform::Color color) override;
    void fillEllipse(const platform::RectF& rect, platform::Color color) override;
    platform::TextureId loadSprite(std::string_view name) override { return target_.loadSprite(name); }
    platform::TextureSize textureSize(platform::TextureId texture) const override {
        return target_.textureSize(texture);
    }
    void drawTexture(platform::TextureId texture, const platform::RectF& dst, platform::Color tint,
                     float rotationDegrees = 0) override;
    platform::FontMetrics fontMetrics(float pixelSize) override { return target_.fontMetrics(pixelSize); }
    float measureText(std::string_view utf8, float pixelSize, bool bold = false) override {
        return target_.measureText(utf8, pixelSize, bold);
    }
    platform::TextureId renderText(std::string_view utf8, float pixelSize, bool bold = false) override {
        return target_.renderText(utf8, pixelSize, bold);
    }
    void releaseTexture(platform::TextureId texture) override { target_.releaseTexture(texture); }
    void setClip(const std::optional<platform::RectF>& clip) override;
    bool saveScreenshot(const std::string& path) override { return target_.saveScreenshot(path); }

private:
    void record(DrawOp op, float margin);
    void play(const DrawOp& op);

    platform::Renderer& target_;
    std::vector<DrawOp> ops_;
    std::vector<DrawOp> last_;
    bool clipped_ = false;
    platform::RectF clip_;
    PixelRect output_;
    PixelRect reach_;
};

}  // namespace engine
