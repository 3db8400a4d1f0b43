// HeadlessWindow: an SDL_Surface with SDL's software renderer; events come from a queue.
#include "platform/headless/HeadlessWindow.h"

#include <chrono>

#include <SDL.h>

#include <stdexcept>

namespace platform::headless {

HeadlessWindow::HeadlessWindow(int width, int height, sdl::SdlRenderer::Config config)
    : width_(width), height_(height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw std::runtime_error("headless image size out of range: " + std::to_string(width) + "x" +
                                 std::to_string(height));
    // Nothing here opens a display; the hint keeps any later SDL_Init from looking for one.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface_) throw std::runtime_error(std::string("cannot create the headless image: ") + SDL_GetError());
    sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) {
        SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
    }
    config.offscreenFrame = false;  // the image itself keeps the last frame
    renderer_ = std::make_unique<sdl::SdlRenderer>(sdlRenderer_, std::move(config));
}

HeadlessWindow::~HeadlessWindow() {
    renderer_.reset();  // its textures belong to the SDL renderer
    SDL_DestroyRenderer(sdlRenderer_);
    SDL_FreeSurface(surface_);
}

void HeadlessWindow::pollEvents(std::vector<InputEvent>& out) {
    for (auto& e : queued_) out.push_back(std::move(e));
    queued_.clear();
}

// Out of line on purpose: GCC 12 warns falsely about inlined moves of variants holding strings.
void HeadlessWindow::inject(const InputEvent& event) { queued_.push_back(event); }

void HeadlessWindow::wake() {
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeSignal_.notify_all();
}

bool HeadlessWindow::waitForWake(double timeoutSeconds) {
    std::unique_lock lock(wakeMutex_);
    if (timeoutSeconds < 0) {
        wakeSignal_.wait(lock, [this] { return woken_; });
    } else {
        wakeSignal_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] { return woken_; });
    }
    const bool woken = woken_;
    woken_ = false;
    return woken;
}

Renderer& HeadlessWindow::renderer() { return *renderer_; }

}  // namespace platform::headless
