// WebWindow: the SDL window plus the history entry that turns "back" into the back key.
#include "platform/web/WebWindow.h"

#include <SDL.h>
#include <emscripten.h>

#include "platform/web/WebWake.h"

namespace {
int backRequests = 0;

// An SDL event wakes the loop: the browser delivered input between two frames. The marker SDL
// queues at the end of each poll of its own is not input.
int wakeOnEvent(void*, SDL_Event* event) {
    if (event->type != SDL_POLLSENTINEL) platform::web::wakeLoop();
    return 0;
}
}  // namespace

extern "C" {
// The page went back in its history: one back press, and the entry is put back.
EMSCRIPTEN_KEEPALIVE void pegora_web_history_back() {
    ++backRequests;
    platform::web::wakeLoop();
}
}

namespace platform::web {

std::unique_ptr<WebWindow> WebWindow::open(const sdl::SdlWindowOptions& options, std::string& error) {
    auto window = sdl::SdlWindow::open(options, error);
    if (!window) return nullptr;
    SDL_AddEventWatch(wakeOnEvent, nullptr);
    EM_ASM({
        history.pushState({pegora : 1}, "");
        window.addEventListener("popstate", function() {
            history.pushState({pegora : 1}, "");
            _pegora_web_history_back();
        });
    });
    return std::unique_ptr<WebWindow>(new WebWindow(std::move(window)));
}

WebWindow::~WebWindow() { SDL_DelEventWatch(wakeOnEvent, nullptr); }

void WebWindow::pollEvents(std::vector<InputEvent>& out) {
    window_->pollEvents(out);
    const double now = clock().nowSeconds();
    if (backReleaseAt_ >= 0 && now >= backReleaseAt_) {
        out.emplace_back(KeyEvent{Key::Back, false, false});
        backReleaseAt_ = -1;
    }
    if (backReleaseAt_ < 0 && backRequests > 0) {
        --backRequests;
        out.emplace_back(KeyEvent{Key::Back, true, false});
        backReleaseAt_ = now + kBackPressSeconds;
    }
}

void leavePage() {
    EM_ASM({ history.go(-2); });
}

}  // namespace platform::web
