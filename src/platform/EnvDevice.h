// The desktop device: language from the locale environment, settable screen size, xdg-open.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/Device.h"

namespace platform {

// The language code of a POSIX locale name: "pt_BR.UTF-8" -> "pt", "es" -> "es",
// "de_DE@euro" -> "de". "" for "C", "POSIX", "" and anything that does not start with 2 or 3
// letters.
std::string languageFromLocale(std::string_view locale);

// The language of the first non-empty of LC_ALL, LC_MESSAGES and LANG (their POSIX precedence).
std::string languageFromEnvironment();

// Whether a URL may be handed to the system's opener: a scheme ("https:", "market:", ...) other
// than "file:", and no spaces or control characters. Keeps option-like or local-file texts out.
bool isOpenableUrl(std::string_view url);

// Settings of EnvDevice.
struct EnvDeviceSettings {
    int screenWidth = 720;
    int screenHeight = 1280;
    std::string packageIdentifier = "com.pegora.game";
    // Program run (by PATH lookup) with the URL as its only argument.
    std::string urlOpener = "xdg-open";
};

// A device that needs no window: usable headless and as the base of a windowed one.
class EnvDevice final : public Device {
public:
    explicit EnvDevice(EnvDeviceSettings settings = {});

    std::string systemLanguage() const override { return languageFromEnvironment(); }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    // Only remembered: a desktop has no screen-sleep timeout to change.
    void setNeverSleep(bool neverSleep) override { neverSleep_ = neverSleep; }
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    // Starts the opener in its own process (argument vector, no shell) and returns without waiting
    // for it; false when the URL is refused or the opener could not be started.
    bool openUrl(std::string_view url) override;
    std::string packageIdentifier() const override { return settings_.packageIdentifier; }

    // Sets the size reported as the screen (the window's size on desktop).
    void setScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    // The last value given to setNeverSleep.
    bool neverSleep() const { return neverSleep_; }

private:
    EnvDeviceSettings settings_;
    int width_;
    int height_;
    bool neverSleep_ = false;
    std::atomic<bool> quit_{false};
};

}  // namespace platform
