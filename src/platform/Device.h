// Facts about and controls of the device the app runs on.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The device: language, screen, sleep, quitting, URLs, identity.
class Device {
public:
    virtual ~Device() = default;
    // The system language as an ISO 639-1 code in lower case ("en", "es", "pt"), or "" when unknown.
    virtual std::string systemLanguage() const = 0;
    // Screen (window) size in pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // Keeps the screen awake (true) or restores the system's sleep timeout (false).
    virtual void setNeverSleep(bool neverSleep) = 0;
    // Asks the app to quit at the end of the current frame.
    virtual void quit() = 0;
    // Whether quit() was asked for.
    virtual bool quitRequested() const = 0;
    // Opens a URL in the system's handler. False when no handler could be started.
    virtual bool openUrl(std::string_view url) = 0;
    // The app's package identifier (a setting), e.g. "com.pegora.game".
    virtual std::string packageIdentifier() const = 0;
};

}  // namespace platform
