// The headless run's device: store pages and other URLs are kept and logged, never handed to the
// host's URL opener; refused URLs stay refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ServiceSetup.h"
#include "platform/MemoryDevice.h"
#include "platform/MemoryLog.h"
#include "platform/Services.h"

namespace {

TEST(HeadlessUrlDevice, KeepsOpenableUrlsWithoutLaunchingAndRefusesTheRest) {
    platform::Services saved = platform::services();
    platform::MemoryLog log;
    platform::services().log = &log;
    auto inner = std::make_unique<platform::MemoryDevice>();
    inner->language = "pt";
    platform::MemoryDevice& real = *inner;
    HeadlessUrlDevice device(std::move(inner));

    struct Case {
        const char* url;
        bool accepted;
    };
    const std::vector<Case> cases{{"market://details?id=com.pegora.game", true},
                                  {"https://play.google.com/store/apps/details?id=com.pegora.game", true},
                                  {"file:///etc/passwd", false},
                                  {"https://example.com/a b", false},
                                  {"", false}};
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(device.openUrl(c.url), c.accepted) << c.url;
        if (c.accepted) expected.emplace_back(c.url);
    }
    EXPECT_EQ(device.openedUrls(), expected);
    EXPECT_TRUE(real.openedUrls.empty());  // nothing reached the host's opener
    // The rest is the wrapped device's.
    EXPECT_EQ(device.systemLanguage(), "pt");
    device.quit();
    EXPECT_TRUE(real.quitRequested());
    platform::services() = saved;
}

}  // namespace
