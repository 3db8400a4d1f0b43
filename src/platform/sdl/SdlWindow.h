// platform::Window on a desktop SDL window: phone-shaped, high-DPI aware, mouse as finger 0.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/sdl/SdlLoopWait.h"
#include "platform/sdl/SdlRenderer.h"

namespace platform::sdl {

// The loop's clock on SDL's performance counter. waitForEvent blocks on SDL's event queue (no
// polling), so an idle app is woken only by input or its own time-out; with a loop wait set, on
// that wait (the display, wake-ups and the sockets of the loop's transfers).
class SdlFrameClock final : public FrameClock {
public:
    SdlFrameClock();
    double nowSeconds() const override;
    void sleepFor(double seconds) override;
    WaitEnd waitForEvent(double timeoutSeconds) override;
    bool pauseFor(double seconds) override;
    void setLoopWait(SdlLoopWait* wait) { loopWait_ = wait; }

private:
    SdlLoopWait* loopWait_ = nullptr;
    Uint64 start_;
    double frequency_;
};

// Settings of the window.
struct SdlWindowOptions {
    int width = 540;   // window size in screen coordinates (pixels on a normal-DPI screen)
    int height = 960;
    std::string title = "Pegora";
    // The window's class (X11 WM_CLASS, Wayland app id): desktops match it with the desktop entry
    // of the same name to show that entry's icon and name. "" leaves SDL's own (the program name).
    // SDL_VIDEO_X11_WMCLASS / SDL_VIDEO_WAYLAND_WMCLASS set by the user win.
    std::string windowClass;
    // PNG shown as the window's icon (task bar, title bar, window switcher); "" or unreadable: none.
    std::string iconPath;
    bool vsync = true;  // hardware renderers only
    SdlRenderer::Config renderer;  // offscreenFrame is decided by the window
};

// One resizable window. It draws with SDL's software renderer into the window's own framebuffer
// (no GL framebuffer texture), showing only the regions a frame redrew: for a 2D interface with
// partial redraws that is the cheapest path measured (under a CPU rasteriser, OpenGL costs more
// per drawn frame and needs an offscreen copy per frame to keep its picture). A render driver
// chosen through SDL_RENDER_DRIVER (e.g. opengl) is used instead, drawing into an offscreen
// texture so that it too keeps its frame and redraws in part. Mouse and touch positions are
// delivered in drawable pixels, the renderer's output space.
class SdlWindow final : public Window {
public:
    // Opens the window; on failure returns null and sets error (e.g. no display available).
    static std::unique_ptr<SdlWindow> open(const SdlWindowOptions& options, std::string& error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void pollEvents(std::vector<InputEvent>& out) override;
    Renderer& renderer() override { return *renderer_; }
    FrameClock& clock() override { return clock_; }
    void setTextInputActive(bool active) override;
    bool closeRequested() override;
    // Pushes an event of the window's own wake-up type (SDL_PushEvent is thread-safe).
    void wake() override;
    bool setWaitSource(WaitSource* source) override;

    SDL_Window* sdlWindow() const { return window_; }
    // The concrete renderer (pixel readback for screenshots and tests).
    SdlRenderer& sdlRenderer() { return *renderer_; }

private:
    SdlWindow() = default;
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);
    // Window coordinates to drawable pixels (differs on high-DPI screens).
    void toPixels(float wx, float wy, float& px, float& py) const;
    std::int64_t fingerNumber(SDL_FingerID id, bool release);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    SdlFrameClock clock_;
    bool mouseDown_ = false;
    float lastMouseX_ = 0, lastMouseY_ = 0;  // in pixels: a drag cancelled by focus loss, wheel turns
    std::map<SDL_FingerID, std::int64_t> fingers_;  // real fingers numbered from 1 (the mouse is 0)
    std::int64_t nextFinger_ = 1;
    Uint32 wakeEvent_ = 0;  // SDL user event type of wake(); carries nothing and is dropped
    // The game's own wait, made when a wait source is set (X11 only); wake() then goes to it.
    std::unique_ptr<SdlLoopWait> loopWait_;
};

}  // namespace platform::sdl
