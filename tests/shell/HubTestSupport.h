// Fixture of the hub tests: in-memory services, a recording scene loader, a manual game clock with
// delayed calls, and recording stand-ins for the dialog and sound components.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/MemoryPreferenceStore.h"
#include "platform/MemoryTextResources.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraHubComponents.h"
#include "shell/PegoraSceneLoader.h"
#include "shell/PegoraScheduler.h"
#include "support/HeadlessGameBoot.h"

namespace hub_test {

// Records every scene asked for; the last one becomes the active scene.
class RecordingSceneLoader final : public PegoraSceneLoader {
public:
    void LoadScene(std::string_view name) override { loaded.emplace_back(name); }
    std::string ActiveSceneName() const override { return loaded.empty() ? "" : loaded.back(); }
    std::vector<std::string> loaded;
};

// Game time that moves only when the test advances it; due delayed calls run in time order.
class ManualScheduler final : public PegoraScheduler {
public:
    void InvokeAfter(const void* owner, double delaySeconds, std::function<void()> call) override {
        calls_.push_back({owner, now_ + delaySeconds, std::move(call)});
    }
    void CancelDelayedCalls(const void* owner) override {
        std::erase_if(calls_, [owner](const Call& c) { return c.owner == owner; });
    }
    double GameTimeNow() const override { return now_; }

    void advance(double seconds) {
        now_ += seconds;
        for (;;) {
            auto due = std::min_element(calls_.begin(), calls_.end(),
                                        [](const Call& a, const Call& b) { return a.at < b.at; });
            if (due == calls_.end() || due->at > now_ + 1e-9) return;
            auto call = std::move(due->call);
            calls_.erase(due);
            call();
        }
    }
    std::size_t pending() const { return calls_.size(); }

private:
    struct Call {
        const void* owner;
        double at;
        std::function<void()> call;
    };
    double now_ = 10.0;
    std::vector<Call> calls_;
};

// Records what the hub shows and plays; the open dialog's buttons can be pressed by the test.
class RecordingComponents final : public PegoraHubComponents {
public:
    struct Dialog {
        std::string title, text, positive, negative;
        std::function<void()> onPositive, onNegative;
    };

    void ShowToast(std::string_view text) override { toasts.emplace_back(text); }
    void CloseDialog() override {
        ++closes;
        dialog.reset();
    }
    void ShowTwoButtonDialog(std::string_view title, std::string_view text, std::string_view positiveText,
                             std::string_view negativeText, std::function<void()> onPositive,
                             std::function<void()> onNegative) override {
        ++dialogsShown;
        dialog = Dialog{std::string(title), std::string(text), std::string(positiveText),
                        std::string(negativeText), std::move(onPositive), std::move(onNegative)};
    }
    void PlayButtonSound() override { ++buttonSounds; }
    void InvalidateSoundSetting() override { ++soundInvalidations; }

    // Presses a button of the open dialog (its callback may close it).
    void press(bool positive) {
        ASSERT_TRUE(dialog.has_value());
        auto call = positive ? dialog->onPositive : dialog->onNegative;
        call();
    }

    std::vector<std::string> toasts;
    std::optional<Dialog> dialog;
    int dialogsShown = 0;
    int closes = 0;
    int buttonSounds = 0;
    int soundInvalidations = 0;
};

// Installs the services and makes one awake hub wired to the fakes.
class HubTest : public ::testing::Test, protected test_support::HeadlessGameServices {
protected:
    void SetUp() override {
        installServices(&store, &resources);
        resources.set("EASYBOARDDATA", "1;EASY;4;0;ABCD\n2;EASY;4;1;BCDE\n12;EASY;4;0;DCBA\n");
        PegoraStaticBoardRawData::ClearBoardDataCache();
        hub = std::make_unique<PegoraGameManager>(&scenes, &scheduler);
        hub->components = &components;
    }
    void TearDown() override {
        hub.reset();
        PegoraStaticBoardRawData::ClearBoardDataCache();
        restoreServices();
    }

    // Awake and Start, as the engine does for a new hub.
    void startHub() {
        ASSERT_TRUE(hub->Awake());
        hub->Start();
    }

    platform::MemoryPreferenceStore store;
    platform::MemoryTextResources resources;
    RecordingSceneLoader scenes;
    ManualScheduler scheduler;
    RecordingComponents components;
    std::unique_ptr<PegoraGameManager> hub;
};

}  // namespace hub_test
