// Shared pieces of the headless benchmarks: a renderer and window that draw nothing, in-memory
// platform services installed for one run, and the 40-round match with a held pin.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Introspection.h"
#include "engine/View.h"
#include "platform/AssetTextResources.h"
#include "platform/FixedClock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemoryDevice.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/MemoryTextResources.h"
#include "platform/Services.h"
#include "platform/Window.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraInterMatchManager.h"
#include "screens/match/MatchPinMoves.h"
#include "screens/match/MatchSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraScreenType.h"

namespace bench {

// Draws nothing and counts text rasterisations; text measures as half the size per byte and every
// sprite reports `spriteSize` pixels square.
class NullRenderer final : public platform::Renderer {
public:
    explicit NullRenderer(int spriteSize = 256) : spriteSize_(spriteSize) {}
    int outputWidth() const override { return 1080; }
    int outputHeight() const override { return 1920; }
    void beginFrame(platform::Color) override {}
    void endFrame() override {}
    void fillRoundedRect(const platform::RectF&, float, platform::Color) override {}
    void strokeRoundedRect(const platform::RectF&, float, float, platform::Color) override {}
    void fillEllipse(const platform::RectF&, platform::Color) override {}
    platform::TextureId loadSprite(std::string_view) override { return 1; }
    platform::TextureSize textureSize(platform::TextureId) const override { return {spriteSize_, spriteSize_}; }
    void drawTexture(platform::TextureId, const platform::RectF&, platform::Color, float) override {}
    platform::FontMetrics fontMetrics(float px) override { return {px * 0.8f, px * 0.2f, px * 1.2f}; }
    float measureText(std::string_view s, float px, bool) override { return 0.5f * px * static_cast<float>(s.size()); }
    platform::TextureId renderText(std::string_view, float, bool) override {
        ++rasterised;
        return ++next_;
    }
    void releaseTexture(platform::TextureId) override {}
    void setClip(const std::optional<platform::RectF>&) override {}
    bool saveScreenshot(const std::string&) override { return true; }

    // Text rasterisations so far.
    long rasterised = 0;

private:
    int spriteSize_;
    platform::TextureId next_ = 1;
};

// Time that moves only when told to.
class StepClock final : public platform::FrameClock {
public:
    double nowSeconds() const override { return now_; }
    void sleepFor(double s) override { now_ += s; }

private:
    double now_ = 0;
};

// A window with no events over a NullRenderer and a StepClock; step() advances one frame of
// `frameSeconds`.
class NullWindow final : public platform::Window {
public:
    explicit NullWindow(double frameSeconds = 1.0 / 24.0, int spriteSize = 256)
        : renderer_(spriteSize), frameSeconds_(frameSeconds) {}
    void pollEvents(std::vector<platform::InputEvent>&) override {}
    platform::Renderer& renderer() override { return renderer_; }
    platform::FrameClock& clock() override { return clock_; }
    void setTextInputActive(bool) override {}
    void step() { clock_.sleepFor(frameSeconds_); }
    NullRenderer& nullRenderer() { return renderer_; }

private:
    NullRenderer renderer_;
    StepClock clock_;
    double frameSeconds_;
};

// The asset folder of this build (or "assets" next to the working directory).
inline std::string assetFolder() { return platform::findAssetFolder().value_or("assets"); }

// In-memory services (log, preferences, a clock fixed at 2026-03-10 09:30:00, device, analytics
// and text resources of type `Resources`, built from `args`) installed for this object's lifetime;
// the previous table comes back on destruction. Declare it before the engine and window so it
// outlives them.
template <class Resources>
struct MemoryServices {
    platform::MemoryLog log;
    platform::MemoryPreferenceStore store;
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    platform::MemoryDevice device;
    Resources resources;
    platform::MemoryEngineAnalytics engineAnalytics;
    platform::MemoryEventAnalytics eventAnalytics;
    platform::Services saved = platform::services();

    template <class... Args>
    explicit MemoryServices(Args&&... args) : resources(std::forward<Args>(args)...) {
        auto& s = platform::services();
        s.log = &log;
        s.prefs = &store;
        s.clock = &clock;
        s.device = &device;
        s.resources = &resources;
        s.engineAnalytics = &engineAnalytics;
        s.eventAnalytics = &eventAnalytics;
    }
    ~MemoryServices() { platform::services() = saved; }
    MemoryServices(const MemoryServices&) = delete;
    MemoryServices& operator=(const MemoryServices&) = delete;
};

// With the persistent objects built and the match scene registered, starts EASY board 1 with
// `rounds` - 1 finished rounds (hints filled in) and the open one, shows the match screen, and picks up the
// first pin of the available row and holds it. `frame` runs one engine frame. Returns the screen
// (null when it did not open) and sets `finger` to where the pin was picked up.
template <class Frame>
MatchSceneManager* openMatchHoldingAPin(Frame&& frame, engine::Vec2& finger, int rounds = 40) {
    PegoraGameManager& hub = *PegoraGameManager::pegoraGame;
    hub.SetSelectedDiff(PegoraDifficultyType::EASY);
    if (!hub.interMatchManager->startOrResumeMatch(1)) return nullptr;
    PegoraCurrentMatch& match = *hub.currentMatch;
    for (int r = 0; r < rounds - 1; ++r) {
        PegoraMatchRoundGuess& round = *match.getCurrentRound();
        for (std::size_t i = 0; i < round.guessColor.size(); ++i) {
            round.guessColor[i] = PegoraGuessColorType::values[1 + (r + i) % 8];
            round.guessHint[i] = i < 2 ? &PegoraHintColorType::BLACK : &PegoraHintColorType::WHITE;
        }
        match.StartNewRound();
    }
    hub.SetCurrentScreen(MATCH_SCREEN);
    for (int i = 0; i < 48; ++i) frame();
    engine::View* root = engine::findActiveView("MatchCanvas");
    MatchSceneManager* screen = root ? root->getComponent<MatchSceneManager>() : nullptr;
    if (!screen || screen->BoardViews().AvailablePinList.empty()) return screen;
    const engine::Rect r = screen->BoardViews().AvailablePinList[0]->rect().screenRect();
    finger = {r.x + r.w / 2, r.y + r.h / 2};
    engine::simulateTouchDown(finger);
    for (int i = 0; i < 12; ++i) frame();
    return screen;
}

// Moves a held finger back and forth between the available row and the open round (step `i`).
inline void moveHeldFinger(const engine::Vec2& finger, long i) {
    const float y = finger.y - static_cast<float>(i % 48) * 12.0f;
    engine::simulateTouchMove({finger.x + static_cast<float>(i % 7) * 3.0f, y});
}

}  // namespace bench
