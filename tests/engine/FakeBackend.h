// A recording renderer, a virtual clock and a scripted window for engine tests, plus a fixture.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "platform/Window.h"

namespace enginetest {

// Records draw calls; text is 0.5 × size wide per byte and 1.2 × size per line.
class FakeRenderer : public platform::Renderer {
public:
    struct Draw {
        std::string kind;  // "rect", "stroke", "ellipse", "texture"
        platform::RectF rect;
        platform::Color color;
        platform::TextureId texture = 0;
    };

    int width = 1080, height = 1920;
    std::vector<Draw> draws;         // calls of the last frame
    int frames = 0;
    int renderTextCalls = 0;
    int releaseCalls = 0;
    std::map<platform::TextureId, std::string> textTextures;  // live text textures
    std::vector<std::optional<platform::RectF>> clips;

    int outputWidth() const override { return width; }
    int outputHeight() const override { return height; }
    void beginFrame(platform::Color) override {
        draws.clear();
        clips.clear();
        ++frames;
    }
    void endFrame() override {}
    void fillRoundedRect(const platform::RectF& r, float, platform::Color c) override { draws.push_back({"rect", r, c}); }
    void strokeRoundedRect(const platform::RectF& r, float, float, platform::Color c) override {
        draws.push_back({"stroke", r, c});
    }
    void fillEllipse(const platform::RectF& r, platform::Color c) override { draws.push_back({"ellipse", r, c}); }
    platform::TextureId loadSprite(std::string_view name) override {
        if (name.rfind("missing", 0) == 0) return 0;
        auto it = sprites_.find(std::string(name));
        if (it != sprites_.end()) return it->second;
        platform::TextureId id = nextId_++;
        sprites_[std::string(name)] = id;
        sizes_[id] = {64, 32};
        return id;
    }
    platform::TextureSize textureSize(platform::TextureId t) const override {
        auto it = sizes_.find(t);
        return it == sizes_.end() ? platform::TextureSize{} : it->second;
    }
    void drawTexture(platform::TextureId t, const platform::RectF& dst, platform::Color tint, float) override {
        draws.push_back({"texture", dst, tint, t});
    }
    platform::FontMetrics fontMetrics(float px) override { return {px * 0.8f, px * 0.2f, px * 1.2f}; }
    float measureText(std::string_view s, float px, bool) override { return 0.5f * px * static_cast<float>(s.size()); }
    platform::TextureId renderText(std::string_view s, float px, bool) override {
        ++renderTextCalls;
        platform::TextureId id = nextId_++;
        textTextures[id] = std::string(s);
        sizes_[id] = {static_cast<int>(measureText(s, px, false)), static_cast<int>(px * 1.2f)};
        return id;
    }
    void releaseTexture(platform::TextureId t) override {
        ++releaseCalls;
        textTextures.erase(t);
        sizes_.erase(t);
    }
    void setClip(const std::optional<platform::RectF>& clip) override { clips.push_back(clip); }
    bool saveScreenshot(const std::string&) override { return true; }

    // Text drawn in the last frame, with the tint of each run, in draw order.
    std::vector<std::pair<std::string, platform::Color>> drawnTexts() const {
        std::vector<std::pair<std::string, platform::Color>> out;
        for (const auto& d : draws) {
            auto it = textTextures.find(d.texture);
            if (d.kind == "texture" && it != textTextures.end()) out.emplace_back(it->second, d.color);
        }
        return out;
    }

private:
    platform::TextureId nextId_ = 1;
    std::map<std::string, platform::TextureId> sprites_;
    std::map<platform::TextureId, platform::TextureSize> sizes_;
};

// A clock that only moves when told; sleepFor advances it and records the request.
class FakeClock : public platform::FrameClock {
public:
    double now = 100.0;
    std::vector<double> sleeps;
    double nowSeconds() const override { return now; }
    void sleepFor(double s) override {
        sleeps.push_back(s);
        now += s;
    }
};

// A window whose events are queued by the test.
class FakeWindow : public platform::Window {
public:
    FakeRenderer fake;
    FakeClock clockImpl;
    std::vector<platform::InputEvent> queued;
    bool textInput = false;

    void pollEvents(std::vector<platform::InputEvent>& out) override {
        out.insert(out.end(), queued.begin(), queued.end());
        queued.clear();
    }
    platform::Renderer& renderer() override { return fake; }
    platform::FrameClock& clock() override { return clockImpl; }
    void setTextInputActive(bool active) override { textInput = active; }
};

// An engine on a 1080 × 1920 fake window; frame(dt) advances the clock and runs one frame.
class EngineTest : public ::testing::Test {
protected:
    FakeWindow window;
    engine::Engine engine{window};

    void frame(double dt = 1.0 / 60.0) {
        window.clockImpl.now += dt;
        engine.runFrame();
    }
    void touch(platform::TouchPhase phase, float x, float y, std::int64_t finger = 0) {
        window.queued.push_back(platform::TouchEvent{finger, phase, x, y});
    }
    void key(platform::Key k, bool down) { window.queued.push_back(platform::KeyEvent{k, down, false}); }
    // A root canvas at the reference resolution (1 unit = 1 pixel on this window).
    engine::View& makeCanvas(const std::string& name = "Canvas");
};

}  // namespace enginetest
