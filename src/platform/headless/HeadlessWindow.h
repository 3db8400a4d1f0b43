// A Window without a screen: software renderer into an RGBA image, virtual clock, injected input.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/headless/VirtualFrameClock.h"
#include "platform/sdl/SdlRenderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform::headless {

// Draws with SDL's software renderer into an image of a fixed size; needs no video driver. Input
// comes only from inject(), delivered at the next pollEvents in injection order.
class HeadlessWindow final : public Window {
public:
    // Throws std::runtime_error when the image or its renderer cannot be made.
    HeadlessWindow(int width, int height, sdl::SdlRenderer::Config config);
    ~HeadlessWindow() override;
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    void pollEvents(std::vector<InputEvent>& out) override;
    Renderer& renderer() override;
    FrameClock& clock() override { return clock_; }
    void setTextInputActive(bool active) override { textInputActive_ = active; }

    // Queues an event for the next pollEvents.
    void inject(const InputEvent& event);
    // Ends a waitForWake in progress (or the next one), from any thread.
    void wake() override;
    // Blocks in real time until wake() or the time-out (seconds; negative: no time-out); true when
    // woken. What a driver of the headless loop waits on after a quiet frame (automation's rest).
    bool waitForWake(double timeoutSeconds);
    // The concrete clock, to advance time directly.
    VirtualFrameClock& virtualClock() { return clock_; }
    // The concrete renderer, for pixel readback.
    sdl::SdlRenderer& sdlRenderer() { return *renderer_; }
    // Whether the app currently wants text input.
    bool textInputActive() const { return textInputActive_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
    VirtualFrameClock clock_;
    std::vector<InputEvent> queued_;
    bool textInputActive_ = false;
    std::mutex wakeMutex_;
    std::condition_variable wakeSignal_;
    bool woken_ = false;
};

}  // namespace platform::headless
