// Test fixture that installs in-memory platform services and restores the previous ones.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MemoryFileSystem.h"
#include "platform/MemoryLog.h"
#include "platform/ScriptedRandom.h"
#include "platform/Services.h"

// Installs a memory log, a memory file system (data folder "/data") and a scripted random source
// for each test; whatever was installed before comes back after the test.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = platform::services();
        platform::services().log = &log;
        platform::services().files = &files;
        platform::services().random = &random;
    }
    void TearDown() override { platform::services() = saved_; }

    // Texts of every logged line, both levels, oldest first.
    std::vector<std::string> logTexts() const {
        std::vector<std::string> texts;
        for (const auto& line : log.lines()) texts.push_back(line.text);
        return texts;
    }

    platform::MemoryLog log;
    platform::MemoryFileSystem files;
    platform::ScriptedRandom random{20240611};

private:
    platform::Services saved_;
};
