// The hub's persistent component: the one-hub rule on views, scene loading, delayed calls, and the
// hub's messages and sounds through the component managers.
#include "shell/PegoraHubControl.h"

#include "persistence/PegoraPrefsManager.h"

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/View.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTextureManager.h"

PegoraHubControl::PegoraHubControl() = default;

// Resetting a pointer that onDestroy has already emptied does nothing, so both paths may run.
PegoraHubControl::~PegoraHubControl() {
    // Normally released in onDestroy; a control deleted without it must still unlink the hub.
    hub_.reset();
}

void PegoraHubControl::awake() {
    // The hub gets this control as plain pointers and must not outlive it, which owning it through
    // hub_ ensures.
    hub_ = std::make_unique<PegoraGameManager>(this, this);
    if (!hub_->Awake()) {
        // Another hub is in use: this object and everything on it go away at the end of the frame.
        hub_.reset();
        // Destruction waits for the end of the frame, so start() and update() may still be called
        // on this object; their null checks on hub_ make those calls do nothing.
        stoodDown_ = true;
        view().destroy();
        return;
    }
    // Reached only by the control whose hub was accepted. Marking the view any earlier would also
    // make a duplicate survive screen changes.
    engine::dontDestroyOnLoad(view());
    PegoraGameManager& hub = *hub_;
    hub.legacyDatabaseAlternativeFolder = legacyDatabaseAlternativeFolder;
    hub.textureManager = textureManager.get();
    // The colour-blind setting is copied once here, so the texture manager starts with the stored
    // choice.
    if (hub.textureManager != nullptr && hub.prefsManager != nullptr)
        hub.textureManager->ColorBlindPins = hub.prefsManager->isColorBlindPinsOn();
    hub.messageManager = messageManager.get();
    hub.soundManager = soundManager.get();
    hub.components = this;
}

void PegoraHubControl::start() {
    if (hub_) hub_->Start();
}

void PegoraHubControl::update() {
    if (!hub_) return;
    // Pending writes are saved before the frame's normal work, while the app is still certain to
    // be running.
    if (engine::Input::focusLost()) hub_->SavePendingWritesNow();
    hub_->Update();
}

void PegoraHubControl::onDestroy() {
    // Delayed calls may refer to the hub, so they are dropped before it is destroyed.
    cancelInvokes();
    hub_.reset();
}

// ---- Scene loader ----

void PegoraHubControl::LoadScene(std::string_view name) { engine::loadScene(name); }

std::string PegoraHubControl::ActiveSceneName() const { return engine::activeSceneName(); }

// ---- Scheduler ----

void PegoraHubControl::InvokeAfter(const void* owner, double delaySeconds, std::function<void()> call) {
    // An owner's first call creates its entry at generation 0. If a cancel then raises it to 1,
    // the waiting call still holds 0 and returns without running, while a call scheduled after the
    // cancel holds 1 and runs.
    const std::uint64_t generation = generations_[owner];
    invoke(
        [this, owner, generation, fn = std::move(call)] {
            auto it = generations_.find(owner);
            if (it == generations_.end() || it->second != generation) return;
            fn();
        },
        static_cast<float>(delaySeconds));
}

// Without an entry the owner has never scheduled anything, so there is nothing to cancel. The
// entry is raised and not erased: a fresh one would start at 0 again and let an old cancelled call
// match.
void PegoraHubControl::CancelDelayedCalls(const void* owner) {
    auto it = generations_.find(owner);
    if (it != generations_.end()) ++it->second;
}

double PegoraHubControl::GameTimeNow() const { return engine::Time::timeAsDouble(); }

void PegoraHubControl::WakeAfter(double delaySeconds) { engine::Time::scheduleFrame(static_cast<float>(delaySeconds)); }

// ---- Hub components ----

bool PegoraHubControl::IsShowingToast() const { return messageManager && messageManager->isAnimatingToast; }

void PegoraHubControl::ShowToast(std::string_view text) {
    if (messageManager) messageManager->ShowToast(text);
}

void PegoraHubControl::CloseDialog() {
    if (messageManager) messageManager->CloseDialog();
}

void PegoraHubControl::ShowTwoButtonDialog(std::string_view title, std::string_view text,
                                           std::string_view positiveText, std::string_view negativeText,
                                           std::function<void()> onPositive, std::function<void()> onNegative) {
    if (!messageManager) return;
    // The order matters: the first call picks the button set, the second replaces the reactions,
    // and only then is the dialog shown. It is shown without an owner, so leaving a screen does
    // not close it.
    PegoraMessageManager& messages = *messageManager;
    messages.InitializeTwoButtonsDialog(title, text, positiveText, negativeText);
    messages.AddListenersToTwoButtonsDialog(std::move(onPositive), std::move(onNegative));
    messages.ShowDialog();
}

void PegoraHubControl::PlayButtonSound() {
    if (soundManager) soundManager->playSound(soundManager->soundBtnPress);
}

void PegoraHubControl::InvalidateSoundSetting() {
    if (soundManager) soundManager->isSoundPrefRead = false;
}
