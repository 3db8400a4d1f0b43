// WebWindow: the SDL window plus the history entry that turns "back" into the back key.
#include "platform/web/WebWindow.h"

#include <SDL.h>
#include <emscripten.h>

#include "platform/web/WebWake.h"

#include <string>

namespace {
int backRequests = 0;
// What the on-screen keyboard typed since the last poll (UTF-8), and its Backspace presses.
std::string typedText;
int typedBackspaces = 0;

void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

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
// One character typed on the on-screen keyboard (a Unicode code point).
EMSCRIPTEN_KEEPALIVE void pegora_web_typed(unsigned codePoint) {
    appendUtf8(typedText, codePoint);
    platform::web::wakeLoop();
}
// Backspace on the on-screen keyboard.
EMSCRIPTEN_KEEPALIVE void pegora_web_typed_backspace() {
    ++typedBackspaces;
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
        // The hidden text box: only what an on-screen keyboard types (no key code, or 229) is
        // taken from it; a physical keyboard's text comes through SDL's own key events.
        var box = document.createElement("input");
        box.id = "pegora-text";
        box.type = "text";
        box.setAttribute("inputmode", "numeric");
        box.setAttribute("autocomplete", "off");
        box.setAttribute("autocapitalize", "off");
        box.spellcheck = false;
        box.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;" +
                            "font-size:16px;pointer-events:none;";
        var physical = false;
        box.addEventListener("keydown", function(e) { physical = e.keyCode !== 229 && e.keyCode !== 0; });
        box.addEventListener("input", function(e) {
            if (!physical) {
                if (e.inputType && e.inputType.indexOf("delete") === 0) {
                    _pegora_web_typed_backspace();
                } else if (e.data) {
                    for (var ch of e.data) _pegora_web_typed(ch.codePointAt(0));
                }
            }
            physical = false;
            box.value = "";
        });
        document.body.appendChild(box);
    });
    return std::unique_ptr<WebWindow>(new WebWindow(std::move(window)));
}

WebWindow::~WebWindow() { SDL_DelEventWatch(wakeOnEvent, nullptr); }

void WebWindow::setTextInputActive(bool active) {
    window_->setTextInputActive(active);
    if (active)
        EM_ASM({ var box = document.getElementById("pegora-text"); if (box) box.focus({preventScroll : true}); });
    else
        EM_ASM({ var box = document.getElementById("pegora-text"); if (box && document.activeElement === box) box.blur(); });
}

void WebWindow::pollEvents(std::vector<InputEvent>& out) {
    window_->pollEvents(out);
    if (backspaceDown_) {
        out.emplace_back(KeyEvent{Key::Backspace, false, false});
        backspaceDown_ = false;
    }
    if (!typedText.empty()) {
        out.emplace_back(TextEvent{typedText});
        typedText.clear();
    }
    if (typedBackspaces > 0) {
        // One press a poll, released at the next, as a person's key press is.
        --typedBackspaces;
        out.emplace_back(KeyEvent{Key::Backspace, true, false});
        backspaceDown_ = true;
        if (typedBackspaces > 0) platform::web::wakeLoop();
    }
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
