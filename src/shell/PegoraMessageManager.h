// Toasts (a short text on a plate that fades in, holds and fades out) and modal dialogs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/View.h"

class PegoraGameManager;

// Lives under the hub's persistent view (on its "UI"-tagged overlay canvas) and is reached as the
// hub's messageManager, so a toast or dialog survives a screen change. Callers give every text and
// every button reaction; this class knows no message of its own.
//
// Calling order of every dialog: CloseDialog(), Initialize...Dialog(...), AddListener...(...),
// ShowDialog(). A reaction that should end the dialog calls CloseDialog() itself. A dialog whose
// reactions reach into a screen is shown for that screen (ShowDialog(owner)): it closes when the
// screen is left and its reactions are dropped, so no button ever calls into a dead screen. Only
// the hub's own dialogs, whose reactions reach nothing but the hub, outlive a screen change.
// Main thread only.
class PegoraMessageManager final : public engine::Component {
public:
    // Duration of the toast's fade-in and of its fade-out, seconds.
    static constexpr float changeAlphaTime = 0.5f;

    // The hub; taken on creation. Not owned.
    PegoraGameManager* pegoraGame = nullptr;
    // ---- Layout references ----
    // The toast's text; hidden in the layout until the first hold phase.
    engine::Ref<engine::Label> toastText;
    // The toast's plate (its Image's alpha is animated).
    engine::Ref<engine::View> Toast;
    // ---- Toast timeline ----
    bool isAnimatingToast = false;
    // Frame time at which the running toast started (seconds of game time).
    float startToastAnimTime = 0;
    // How long the running toast holds; set anew for every toast.
    float toastDelayTime = 2;
    // ---- Dialog (layout references) ----
    // The modal layer (dims and blocks the screen under it).
    engine::Ref<engine::View> dialog;
    // The box inside the modal layer.
    engine::Ref<engine::View> simpleDialog;
    engine::Ref<engine::Label> dialogTitle;
    engine::Ref<engine::Label> dialogText;
    // The one-button dialog's button; its label is the first text label among its children.
    engine::Ref<engine::Button> oneBtn;
    engine::Ref<engine::Button> positiveBtn;
    engine::Ref<engine::Button> negativeBtn;
    // The last initialised dialog has two buttons.
    bool isTwoButtonDialog = false;
    // The button set changed since the dialog was last shown.
    bool needToUpdateButtons = true;

    // ---- Toast ----
    // Sets the toast's text and (re)starts its timeline.
    void ShowToast(std::string_view text);
    // Starts or restarts the timeline at alpha 0; the hold lasts 0.3 s + 0.05 s per character.
    void StartToastAnimation();
    // One step of the timeline (run every frame).
    void UpdateToastAnimationIfNeeded();
    // Views the toast must stand clear of (the match screen's colour tray and finish button):
    // while one of them would be covered, the plate rises to just above the highest such view.
    // Replaces the previous list; the references are weak, so a screen's views drop out when the
    // screen is left and the plate goes back to its place in the layout.
    void SetToastKeepClear(const std::vector<engine::View*>& views);
    // Puts the plate at its layout place, or above the keep-clear views it would cover there.
    // Done when a toast starts and on every frame it runs, so a resized window is followed.
    void PlaceToast();

    // ---- Dialog ----
    void InitializeOneButtonDialog(std::string_view title, std::string_view text, std::string_view btnText);
    // Replaces every click listener of oneBtn by call.
    void AddListenerToOneButtonDialog(std::function<void()> call);
    void InitializeTwoButtonsDialog(std::string_view title, std::string_view text, std::string_view positiveBtnText,
                                    std::string_view negativeBtnText);
    // Replaces the click listeners of positiveBtn and negativeBtn.
    void AddListenersToTwoButtonsDialog(std::function<void()> positiveCall, std::function<void()> negativeCall);
    // Shows the prepared dialog (and lets the screen sleep again as the system decides); it stays
    // over screen changes (the hub's dialogs).
    void ShowDialog();
    // Shows the prepared dialog for the screen of owner: once owner is destroyed the dialog closes
    // and its reactions are dropped, unrun.
    void ShowDialog(const engine::Object& owner);
    // The same for an owner that is not an engine object: the dialog lives while token does.
    void ShowDialog(std::weak_ptr<const void> token);
    // Shows exactly the buttons of the prepared kind, when the kind changed since the last show.
    void updateBtnVisibility();
    // Whether the modal layer is visible.
    bool HasVisibleDialog() const;
    // Hides the dialog and its buttons when it is visible; listeners and texts stay.
    void CloseDialog();
    void setDialogTexts(std::string_view title, std::string_view text);

protected:
    void awake() override;
    void update() override;

private:
    // Runs a button reaction unless the dialog's owner is gone (then the dialog only closes).
    std::function<void()> guarded(std::function<void()> call);
    // Whether the shown dialog belongs to a screen that is gone.
    bool ownerGone() const { return dialogOwnerAlive_ && !dialogOwnerAlive_(); }
    // Closes a dialog whose owner is gone and drops its reactions.
    void dropOrphanedDialog();
    static void setButtonLabel(engine::Button* button, std::string_view text);
    static void setVisible(engine::View* view, bool visible);
    static void setVisible(engine::Component* component, bool visible);
    void setPlateAlpha(float alpha);

    // Distance kept between the plate and a view it stands clear of, in canvas units.
    static constexpr float kToastClearance = 16;
    std::vector<engine::Ref<engine::View>> toastKeepClear_;
    // Whether the owner of the shown dialog still lives; empty for a dialog without owner.
    std::function<bool()> dialogOwnerAlive_;
    // The plate's anchored position in the layout, read at the first placement.
    engine::Vec2 toastRestPosition_;
    bool toastRestKnown_ = false;
};
