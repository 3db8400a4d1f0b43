// platform::Device in a browser page: the desktop SDL device, except that quitting leaves the page.
#pragma once

#include <memory>

#include "platform/Device.h"

namespace platform::web {

// A page cannot close its tab: quitting (the back key on the main menu) goes back to the page the
// player came from, and the game keeps running should the browser stay (nothing before it).
class WebDevice final : public Device {
public:
    explicit WebDevice(std::unique_ptr<Device> inner) : inner_(std::move(inner)) {}
    std::string systemLanguage() const override { return inner_->systemLanguage(); }
    int screenWidth() const override { return inner_->screenWidth(); }
    int screenHeight() const override { return inner_->screenHeight(); }
    void setNeverSleep(bool neverSleep) override { inner_->setNeverSleep(neverSleep); }
    void quit() override;
    bool quitRequested() const override { return false; }
    bool openUrl(std::string_view url) override { return inner_->openUrl(url); }
    std::string packageIdentifier() const override { return inner_->packageIdentifier(); }

private:
    std::unique_ptr<Device> inner_;
};

}  // namespace platform::web
