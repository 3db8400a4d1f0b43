// What text a frame really drew, read at the renderer: each text's pixel size and its box on the
// output, for tests that check legibility and overlaps of drawn text rather than of view boxes.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Renderer.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

namespace test_support {

// One text drawn: the run's text, the pixel size it was rasterised at, and where it landed.
struct DrawnText {
    std::string text;
    float pixelSize = 0;
    platform::RectF box;
};

// A renderer in front of the headless one that remembers which textures are rasterised texts and
// records every draw of one of them since the last beginFrame (fully transparent draws excepted).
// A text that something opaque drawn later covers (a panel over the screen) is no longer counted.
class TextRecordingRenderer final : public platform::Renderer {
public:
    explicit TextRecordingRenderer(platform::Renderer& inner) : inner_(inner) {}

    // The texts drawn since the last frame began, in drawing order.
    const std::vector<DrawnText>& drawn() const { return drawn_; }

    int outputWidth() const override { return inner_.outputWidth(); }
    int outputHeight() const override { return inner_.outputHeight(); }
    void beginFrame(platform::Color clear) override {
        drawn_.clear();
        inner_.beginFrame(clear);
    }
    void endFrame() override { inner_.endFrame(); }
    void fillRoundedRect(const platform::RectF& r, float radius, platform::Color c) override {
        if (c.a >= 0.95f) cover(r);
        inner_.fillRoundedRect(r, radius, c);
    }
    void strokeRoundedRect(const platform::RectF& r, float radius, float t, platform::Color c) override {
        inner_.strokeRoundedRect(r, radius, t, c);
    }
    void fillEllipse(const platform::RectF& r, platform::Color c) override { inner_.fillEllipse(r, c); }
    platform::TextureId loadSprite(std::string_view name) override { return inner_.loadSprite(name); }
    platform::TextureSize textureSize(platform::TextureId t) const override { return inner_.textureSize(t); }
    void drawTexture(platform::TextureId t, const platform::RectF& dst, platform::Color tint, float rot) override {
        auto it = texts_.find(t);
        if (it != texts_.end() && tint.a > 0.05f) {
            platform::RectF box = dst;
            if (clip_) {
                const float x0 = std::max(box.x, clip_->x), y0 = std::max(box.y, clip_->y);
                const float x1 = std::min(box.x + box.w, clip_->x + clip_->w);
                const float y1 = std::min(box.y + box.h, clip_->y + clip_->h);
                box = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            if (box.w > 0 && box.h > 0) drawn_.push_back({it->second.first, it->second.second, box});
        } else if (it == texts_.end() && tint.a >= 0.95f && rot == 0) {
            cover(dst);
        }
        inner_.drawTexture(t, dst, tint, rot);
    }
    platform::FontMetrics fontMetrics(float px) override { return inner_.fontMetrics(px); }
    float measureText(std::string_view s, float px, bool bold) override { return inner_.measureText(s, px, bold); }
    platform::TextureId renderText(std::string_view s, float px, bool bold) override {
        const platform::TextureId id = inner_.renderText(s, px, bold);
        if (id) texts_[id] = {std::string(s), px};
        return id;
    }
    void releaseTexture(platform::TextureId t) override {
        texts_.erase(t);
        inner_.releaseTexture(t);
    }
    void setClip(const std::optional<platform::RectF>& clip) override {
        clip_ = clip;
        inner_.setClip(clip);
    }
    bool saveScreenshot(const std::string& path) override { return inner_.saveScreenshot(path); }

private:
    // Drops the texts drawn so far whose middle the opaque rectangle r hides.
    void cover(const platform::RectF& r) {
        drawn_.erase(std::remove_if(drawn_.begin(), drawn_.end(),
                                    [&](const DrawnText& t) {
                                        const float cx = t.box.x + t.box.w / 2, cy = t.box.y + t.box.h / 2;
                                        return cx > r.x && cx < r.x + r.w && cy > r.y && cy < r.y + r.h;
                                    }),
                     drawn_.end());
    }

    platform::Renderer& inner_;
    std::map<platform::TextureId, std::pair<std::string, float>> texts_;
    std::optional<platform::RectF> clip_;
    std::vector<DrawnText> drawn_;
};

// A headless window whose renderer records the drawn texts.
class TextRecordingWindow final : public platform::Window {
public:
    TextRecordingWindow(int w, int h, platform::sdl::SdlRenderer::Config config)
        : inner_(w, h, std::move(config)), renderer_(inner_.renderer()) {}
    void pollEvents(std::vector<platform::InputEvent>& out) override { inner_.pollEvents(out); }
    platform::Renderer& renderer() override { return renderer_; }
    platform::FrameClock& clock() override { return inner_.clock(); }
    void setTextInputActive(bool active) override { inner_.setTextInputActive(active); }
    void inject(const platform::InputEvent& e) { inner_.inject(e); }
    platform::headless::VirtualFrameClock& virtualClock() { return inner_.virtualClock(); }
    const std::vector<DrawnText>& drawn() const { return renderer_.drawn(); }

private:
    platform::headless::HeadlessWindow inner_;
    TextRecordingRenderer renderer_;
};

// Two drawn texts on one line (their vertical middles within half the smaller height of each
// other) that are closer side by side than `gapEm` times the smaller one's pixel size, or any two whose boxes overlap by more
// than a fifth of the smaller one: "touching" in the sense a reader sees. Pairs of the same text
// at the same place (drawn twice) are not counted, nor the runs of one label's line (same top and
// size, side by side: the colour runs of a text with markup).
inline std::vector<std::pair<DrawnText, DrawnText>> touchingTexts(const std::vector<DrawnText>& texts, float gapEm) {
    std::vector<std::pair<DrawnText, DrawnText>> out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const platform::RectF& a = texts[i].box;
            const platform::RectF& b = texts[j].box;
            const float ix = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
            const float iy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
            if (texts[i].text == texts[j].text && std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1) continue;
            if (std::abs(a.y - b.y) <= 0.75f && texts[i].pixelSize == texts[j].pixelSize && ix < 1 &&
                ix > -0.6f * texts[i].pixelSize)
                continue;
            const float minH = std::min(a.h, b.h);
            const bool sameLine = std::abs((a.y + a.h / 2) - (b.y + b.h / 2)) < minH / 2;
            const float gap = gapEm * std::min(texts[i].pixelSize, texts[j].pixelSize);
            const bool close = sameLine && ix > -gap;
            const bool overlapping = ix > 0 && iy > 0 && ix * iy > 0.2f * std::min(a.w * a.h, b.w * b.h);
            if (close || overlapping) out.push_back({texts[i], texts[j]});
        }
    }
    return out;
}

}  // namespace test_support
