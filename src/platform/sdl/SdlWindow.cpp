// SdlWindow: window and renderer set-up, SDL events turned into platform input events; the clock.
#include "platform/sdl/SdlWindow.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Services.h"

namespace platform::sdl {
namespace {

Key keyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_TAB: return Key::Tab;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_SPACE: return Key::Space;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return Key::Ctrl;
        case SDLK_s: return Key::S;
        case SDLK_y: return Key::Y;
        case SDLK_z: return Key::Z;
        case SDLK_0: case SDLK_KP_0: return Key::Digit0;
        case SDLK_1: case SDLK_KP_1: return Key::Digit1;
        case SDLK_2: case SDLK_KP_2: return Key::Digit2;
        case SDLK_3: case SDLK_KP_3: return Key::Digit3;
        case SDLK_4: case SDLK_KP_4: return Key::Digit4;
        case SDLK_5: case SDLK_KP_5: return Key::Digit5;
        case SDLK_6: case SDLK_KP_6: return Key::Digit6;
        case SDLK_7: case SDLK_KP_7: return Key::Digit7;
        case SDLK_8: case SDLK_KP_8: return Key::Digit8;
        case SDLK_9: case SDLK_KP_9: return Key::Digit9;
        default: return Key::Other;
    }
}

}  // namespace

SdlFrameClock::SdlFrameClock()
    : start_(SDL_GetPerformanceCounter()), frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

double SdlFrameClock::nowSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_;
}

void SdlFrameClock::sleepFor(double seconds) {
    if (!(seconds > 0)) return;
    const double end = nowSeconds() + std::min(seconds, 10.0);
    // One sleep to the end (nanosecond steps; it never ends early); a signal cutting it short
    // sleeps the rest. Events meanwhile stay queued for the next pollEvents.
    for (double left = end - nowSeconds(); left > 0; left = end - nowSeconds())
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

WaitEnd SdlFrameClock::waitForEvent(double timeoutSeconds) {
    if (loopWait_) return loopWait_->waitIdle(std::isfinite(timeoutSeconds) ? timeoutSeconds : -1.0);
    if (!(timeoutSeconds >= 0) || !std::isfinite(timeoutSeconds)) {
        SDL_WaitEvent(nullptr);  // the event stays queued for the next pollEvents
        return WaitEnd::Event;
    }
    // Rounded up: waking a little late is harmless, waking early costs one more wake-up.
    const double capped = std::min(timeoutSeconds, 24.0 * 3600.0);
    const int ms = static_cast<int>(std::ceil(capped * 1000.0));
    if (ms > 0 && SDL_WaitEventTimeout(nullptr, ms) == 0) return WaitEnd::Timeout;
    return WaitEnd::Event;
}

bool SdlFrameClock::pauseFor(double seconds) {
    if (!(seconds > 0)) return false;
    if (loopWait_) return loopWait_->pause(seconds);
    const double end = nowSeconds() + std::min(seconds, 10.0);
    // Rounded up to whole milliseconds, so one wait covers the pause (a frame starts at most a
    // millisecond late, never early).
    const int ms = static_cast<int>(std::ceil(std::min(seconds, 10.0) * 1000.0));
    if (SDL_WaitEventTimeout(nullptr, ms) == 1 && nowSeconds() < end) return true;
    sleepFor(end - nowSeconds());
    return false;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const SdlWindowOptions& options, std::string& error) {
    // Mouse and touch stay separate: no synthetic touches from the mouse or the reverse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer draws into the window's own framebuffer (shared memory with the X
    // server), not into a texture of a second, GL renderer that would be uploaded every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!options.windowClass.empty()) {
        // SDL reads the class from the environment when the video driver starts.
        ::setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const int width = std::clamp(options.width, 64, 16384), height = std::clamp(options.height, 64, 16384);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    if (!options.iconPath.empty()) {
        if (SDL_Surface* icon = IMG_Load(options.iconPath.c_str())) {
            SDL_SetWindowIcon(w->window_, icon);
            SDL_FreeSurface(icon);
        } else {
            platform::log().info("No window icon (" + options.iconPath + "): " + IMG_GetError());
        }
    }
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (chosen && *chosen && SDL_strcasecmp(chosen, "software") != 0) {
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, flags);
        if (!w->sdlRenderer_)
            platform::log().info(std::string("No ") + chosen + " renderer (" + SDL_GetError() + "), using software");
    }
    if (!w->sdlRenderer_) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->sdlRenderer_) {
        // A video driver without a framebuffer of its own (e.g. Wayland) serves the software
        // renderer through a texture framebuffer; failing that, any renderer it has.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!w->sdlRenderer_)
            w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    }
    if (!w->sdlRenderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->sdlRenderer_, &info);
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SdlRenderer::Config config = options.renderer;
    // A hardware renderer loses its back buffer on present: it keeps the frame (for partial
    // redraws and readback) in an offscreen texture copied to the screen at the end of a frame.
    config.offscreenFrame = !software;
    w->renderer_ = std::make_unique<SdlRenderer>(w->sdlRenderer_, config);
    SDL_StopTextInput();  // SDL starts with text input on; the app turns it on for input fields
    const Uint32 wake = SDL_RegisterEvents(1);
    w->wakeEvent_ = wake == static_cast<Uint32>(-1) ? 0 : wake;
    return w;
}

SdlWindow::~SdlWindow() {
    clock_.setLoopWait(nullptr);
    loopWait_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::setTextInputActive(bool active) {
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool SdlWindow::setWaitSource(WaitSource* source) {
    if (!source) {
        if (loopWait_) loopWait_->setSource(nullptr);
        return true;
    }
    if (!loopWait_) loopWait_ = SdlLoopWait::open(window_);
    if (!loopWait_) return false;
    loopWait_->setSource(source);
    clock_.setLoopWait(loopWait_.get());
    return true;
}

void SdlWindow::wake() {
    if (loopWait_) return loopWait_->wake();
    SDL_Event e{};
    e.type = wakeEvent_;
    if (wakeEvent_ != 0) SDL_PushEvent(&e);
}

bool SdlWindow::closeRequested() {
    SDL_PumpEvents();
    SDL_Event e;
    return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0 ||
           SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_APP_TERMINATING, SDL_APP_TERMINATING) > 0;
}

void SdlWindow::toPixels(float wx, float wy, float& px, float& py) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &dw, &dh);
    px = ww > 0 ? wx * static_cast<float>(dw) / static_cast<float>(ww) : wx;
    py = wh > 0 ? wy * static_cast<float>(dh) / static_cast<float>(wh) : wy;
}

std::int64_t SdlWindow::fingerNumber(SDL_FingerID id, bool release) {
    auto it = fingers_.find(id);
    std::int64_t n;
    if (it == fingers_.end()) {
        n = nextFinger_++;
        if (!release) fingers_.emplace(id, n);
    } else {
        n = it->second;
        if (release) fingers_.erase(it);
    }
    if (fingers_.empty()) nextFinger_ = 1;
    return n;
}

void SdlWindow::pollEvents(std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, out);
}

void SdlWindow::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: out.emplace_back(QuitEvent{}); break;
        case SDL_APP_WILLENTERBACKGROUND: out.emplace_back(FocusLostEvent{}); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseDown_) break;  // a second press without release (lost focus) is ignored
            mouseDown_ = down;
            TouchEvent t;
            t.fingerId = 0;
            t.phase = down ? TouchPhase::Began : TouchPhase::Ended;
            toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), t.x, t.y);
            lastMouseX_ = t.x;
            lastMouseY_ = t.y;
            out.emplace_back(t);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            TouchEvent t;
            t.fingerId = 0;
            t.phase = TouchPhase::Moved;
            toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), t.x, t.y);
            // Followed with the button up too, so a wheel turn knows what it is over.
            lastMouseX_ = t.x;
            lastMouseY_ = t.y;
            if (mouseDown_) out.emplace_back(t);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            WheelEvent w;
            // As the system reports it: with "natural" scrolling (SDL_MOUSEWHEEL_FLIPPED) the
            // content follows the fingers, as the player set it up.
            w.dx = e.wheel.preciseX;
            w.dy = e.wheel.preciseY;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            toPixels(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY), w.x, w.y);
#else
            w.x = lastMouseX_;
            w.y = lastMouseY_;
#endif
            if (w.dx != 0 || w.dy != 0) out.emplace_back(w);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            TouchEvent t;
            t.fingerId = fingerNumber(e.tfinger.fingerId, e.type == SDL_FINGERUP);
            t.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                      : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                               : TouchPhase::Moved;
            // Finger positions are normalised to the window; scale to drawable pixels.
            t.x = e.tfinger.x * static_cast<float>(renderer_->outputWidth());
            t.y = e.tfinger.y * static_cast<float>(renderer_->outputHeight());
            out.emplace_back(t);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyEvent k;
            k.key = keyOf(e.key.keysym.sym);
            k.down = e.type == SDL_KEYDOWN;
            k.repeat = e.key.repeat != 0;
            out.emplace_back(k);
            break;
        }
        case SDL_TEXTINPUT: out.emplace_back(TextEvent{e.text.text}); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The device lost what was drawn into render targets; cached shapes are drawn again.
            renderer_->dropShapeCache();
            out.emplace_back(ExposeEvent{});
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.emplace_back(ResizeEvent{renderer_->outputWidth(), renderer_->outputHeight()});
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED: out.emplace_back(ExposeEvent{}); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A drag that loses the window must not stay pressed forever.
                    if (mouseDown_) {
                        mouseDown_ = false;
                        out.emplace_back(TouchEvent{0, TouchPhase::Canceled, lastMouseX_, lastMouseY_});
                    }
                    out.emplace_back(FocusLostEvent{});
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace platform::sdl
