// platform::Device on SDL: preferred locale, window size, screen saver, SDL_OpenURL.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/Device.h"

namespace platform::sdl {

// Settings that do not come from the system.
struct SdlDeviceSettings {
    std::string packageIdentifier = "com.pegora.game";
    std::string languageOverride;  // used instead of the system's language when not ""
};

// The desktop device behind an SDL window (null window: no screen; size 0).
class SdlDevice final : public Device {
public:
    SdlDevice(SDL_Window* window, SdlDeviceSettings settings);

    // The override; else the first of SDL's preferred locales; else LC_ALL/LC_MESSAGES/LANG.
    std::string systemLanguage() const override;
    // The window's drawable size in pixels.
    int screenWidth() const override;
    int screenHeight() const override;
    // Disables the screen saver while true.
    void setNeverSleep(bool neverSleep) override;
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    // Refuses file: URLs and texts with spaces or control characters; otherwise SDL_OpenURL.
    bool openUrl(std::string_view url) override;
    std::string packageIdentifier() const override { return settings_.packageIdentifier; }

private:
    SDL_Window* window_;
    SdlDeviceSettings settings_;
    bool quit_ = false;
};

}  // namespace platform::sdl
