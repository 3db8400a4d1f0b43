// The persistent view object that carries the hub, and the hub's seams onto the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "shell/PegoraHubComponents.h"
#include "shell/PegoraSceneLoader.h"
#include "shell/PegoraScheduler.h"

class PegoraGameManager;
class PegoraMessageManager;
class PegoraSoundManager;
class PegoraTextureManager;

// The hub's component on its persistent view. On creation it makes a hub; when a hub is already in
// use (a screen layout brought in a second persistent object) it destroys its own view and takes no
// further part, otherwise it marks its view to survive screen changes and wires the hub to the
// engine: screens load through the engine's scene manager, delayed calls run as this component's
// invokes (game time), and the toasts, rating dialog and button sound go to the message and sound
// managers given as layout references. Before the first frame it runs the hub's Start, and every
// frame the hub's Update. It owns the hub; the hub dies with this view (at the end of the run).
class PegoraHubControl final : public engine::Component,
                               public PegoraSceneLoader,
                               public PegoraScheduler,
                               public PegoraHubComponents {
public:
    PegoraHubControl();
    ~PegoraHubControl() override;
    PegoraHubControl(const PegoraHubControl&) = delete;
    PegoraHubControl& operator=(const PegoraHubControl&) = delete;

    // ---- Layout references: the component managers beside the hub ----
    engine::Ref<PegoraTextureManager> textureManager;
    engine::Ref<PegoraMessageManager> messageManager;
    engine::Ref<PegoraSoundManager> soundManager;
    // Where an older edition may have left its database (given to the hub before it starts).
    std::string legacyDatabaseAlternativeFolder;

    // The hub this object carries; null when it stood down for an existing hub (or after it died).
    PegoraGameManager* hub() const { return hub_.get(); }
    // Whether it stood down because another hub was already in use.
    bool stoodDown() const { return stoodDown_; }

    // ---- PegoraSceneLoader ----
    void LoadScene(std::string_view name) override;
    std::string ActiveSceneName() const override;

    // ---- PegoraScheduler ----
    void InvokeAfter(const void* owner, double delaySeconds, std::function<void()> call) override;
    void CancelDelayedCalls(const void* owner) override;
    double GameTimeNow() const override;
    void WakeAfter(double delaySeconds) override;

    // ---- PegoraHubComponents ----
    void ShowToast(std::string_view text) override;
    bool IsShowingToast() const override;
    void CloseDialog() override;
    void ShowTwoButtonDialog(std::string_view title, std::string_view text, std::string_view positiveText,
                             std::string_view negativeText, std::function<void()> onPositive,
                             std::function<void()> onNegative) override;
    void PlayButtonSound() override;
    void InvalidateSoundSetting() override;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    std::unique_ptr<PegoraGameManager> hub_;
    // Per owner, a generation number: cancelling bumps it, and a call scheduled under an older
    // generation does nothing when it comes due. One small map entry per owner, none per call.
    std::unordered_map<const void*, std::uint64_t> generations_;
    bool stoodDown_ = false;
};
