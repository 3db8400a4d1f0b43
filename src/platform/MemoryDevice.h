// A device whose facts the test sets and whose actions it records.
#pragma once

#include <string>
#include <vector>

#include "platform/Device.h"

namespace platform {

// Everything is a plain field: set the language or screen size, read back what the code asked for.
class MemoryDevice final : public Device {
public:
    std::string language = "en";
    int width = 720;
    int height = 1280;
    std::string packageId = "com.pegora.game";
    // What openUrl answers (false plays a device without a browser or store).
    bool openUrlResult = true;

    // Last value given to setNeverSleep.
    bool neverSleep = false;
    // Every URL given to openUrl, in order.
    std::vector<std::string> openedUrls;
    bool quitAsked = false;

    std::string systemLanguage() const override { return language; }
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    void setNeverSleep(bool on) override { neverSleep = on; }
    void quit() override { quitAsked = true; }
    bool quitRequested() const override { return quitAsked; }
    bool openUrl(std::string_view url) override {
        openedUrls.emplace_back(url);
        return openUrlResult;
    }
    std::string packageIdentifier() const override { return packageId; }
};

}  // namespace platform
