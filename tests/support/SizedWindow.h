// A headless window for screen tests whose reported output size can change, as a resized or
// turned window's does, while it draws into a headless image of a fixed size.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Renderer.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

namespace test_support {

// Draws into a headless image but reports a chosen output size, so a test can turn the screen
// (the engine and the canvases read the size from the renderer every frame).
class SizedRenderer final : public platform::Renderer {
public:
    explicit SizedRenderer(platform::Renderer& inner, int w, int h) : inner_(inner), w_(w), h_(h) {}
    void setSize(int w, int h) {
        w_ = w;
        h_ = h;
    }
    int outputWidth() const override { return w_; }
    int outputHeight() const override { return h_; }
    void beginFrame(platform::Color clear) override { inner_.beginFrame(clear); }
    void endFrame() override { inner_.endFrame(); }
    void fillRoundedRect(const platform::RectF& r, float radius, platform::Color c) override {
        inner_.fillRoundedRect(r, radius, c);
    }
    void strokeRoundedRect(const platform::RectF& r, float radius, float t, platform::Color c) override {
        inner_.strokeRoundedRect(r, radius, t, c);
    }
    void fillEllipse(const platform::RectF& r, platform::Color c) override { inner_.fillEllipse(r, c); }
    platform::TextureId loadSprite(std::string_view name) override { return inner_.loadSprite(name); }
    platform::TextureSize textureSize(platform::TextureId t) const override { return inner_.textureSize(t); }
    void drawTexture(platform::TextureId t, const platform::RectF& dst, platform::Color tint, float rot) override {
        inner_.drawTexture(t, dst, tint, rot);
    }
    platform::FontMetrics fontMetrics(float px) override { return inner_.fontMetrics(px); }
    float measureText(std::string_view s, float px, bool bold) override { return inner_.measureText(s, px, bold); }
    platform::TextureId renderText(std::string_view s, float px, bool bold) override {
        return inner_.renderText(s, px, bold);
    }
    void releaseTexture(platform::TextureId t) override { inner_.releaseTexture(t); }
    void setClip(const std::optional<platform::RectF>& clip) override { inner_.setClip(clip); }
    bool saveScreenshot(const std::string& path) override { return inner_.saveScreenshot(path); }

private:
    platform::Renderer& inner_;
    int w_, h_;
};

// A headless window of a fixed image size whose reported size can be changed.
class SizedWindow final : public platform::Window {
public:
    SizedWindow(int imageW, int imageH, int w, int h, platform::sdl::SdlRenderer::Config config)
        : inner_(imageW, imageH, std::move(config)), renderer_(inner_.renderer(), w, h) {}
    void pollEvents(std::vector<platform::InputEvent>& out) override { inner_.pollEvents(out); }
    platform::Renderer& renderer() override { return renderer_; }
    platform::FrameClock& clock() override { return inner_.clock(); }
    void setTextInputActive(bool active) override { inner_.setTextInputActive(active); }
    void inject(const platform::InputEvent& e) { inner_.inject(e); }
    void advance(double seconds) { inner_.virtualClock().advance(seconds); }
    // Reports a new output size from the next frame on, as a resized window does.
    void setSize(int w, int h) { renderer_.setSize(w, h); }
    platform::headless::VirtualFrameClock& virtualClock() { return inner_.virtualClock(); }
    // The image's renderer, for pixel readback and screenshots (of the whole image).
    platform::sdl::SdlRenderer& sdlRenderer() { return inner_.sdlRenderer(); }

private:
    platform::headless::HeadlessWindow inner_;
    SizedRenderer renderer_;
};

}  // namespace test_support
