// platform::Window for a browser page: the SDL window on the page's canvas, with the browser's
// back gesture and button turned into the back key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/sdl/SdlWindow.h"

namespace platform::web {

// The canvas is the SDL window (drawn by SDL's software renderer at the device pixel ratio; it
// follows the page's size, see the page's style); input comes from SDL as on the desktop. The page
// keeps one history entry of its own: going back (gesture, button, key) is a press of the back
// key of a person's length (0.15 s), after which the entry is put back for the next one. While a
// text field has the focus, a hidden text box of the page holds the browser's focus so a phone
// shows its keyboard; a physical keyboard's keys still reach the game through SDL alone.
class WebWindow final : public Window {
public:
    // Opens the SDL window on the canvas; null with error set on failure.
    static std::unique_ptr<WebWindow> open(const sdl::SdlWindowOptions& options, std::string& error);
    ~WebWindow() override;

    void pollEvents(std::vector<InputEvent>& out) override;
    Renderer& renderer() override { return window_->renderer(); }
    FrameClock& clock() override { return window_->clock(); }
    // Also focuses (or leaves) the page's hidden text box, so that a phone shows its on-screen
    // keyboard; what that keyboard types comes back as text and Backspace presses.
    void setTextInputActive(bool active) override;

    sdl::SdlWindow& sdlWindow() { return *window_; }

    // How long a back press from the history lasts.
    static constexpr double kBackPressSeconds = 0.15;

private:
    explicit WebWindow(std::unique_ptr<sdl::SdlWindow> window) : window_(std::move(window)) {}

    std::unique_ptr<sdl::SdlWindow> window_;
    double backReleaseAt_ = -1;  // when the back press in progress ends; negative: none
    bool backspaceDown_ = false;  // an on-screen Backspace press is released at the next poll
};

// Leaves the page the way the player came (two history steps: the page's own entry and the page).
void leavePage();

}  // namespace platform::web
