// Toasts and modal dialogs: the toast timeline and the dialog's button sets.
#include "shell/PegoraMessageManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Image.h"
#include "engine/Time.h"
#include "platform/Services.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraUtil.h"

namespace {

// Number of UTF-8 characters (every byte that is not a continuation byte starts one).
std::size_t utf8Length(std::string_view text) {
    // For "Español" the ñ takes two bytes, 0xC3 and 0xB1; the second is a continuation byte, so 8
    // bytes count as 7 characters.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void PegoraMessageManager::awake() {
    // A dialog left visible in the layout is closed here, so the run starts without one.
    pegoraGame = PegoraGameManager::pegoraGame;
    CloseDialog();
}

void PegoraMessageManager::update() {
    // Checked every frame, so a dialog whose owner has died closes even if nobody presses a
    // button.
    if (ownerGone()) dropOrphanedDialog();
    UpdateToastAnimationIfNeeded();
}

// ---- Toast ----

void PegoraMessageManager::ShowToast(std::string_view text) {
    // The text is set before the animation starts, because the holding time is worked out from the
    // label's characters.
    if (toastText) toastText->setText(std::string(text));
    StartToastAnimation();
}

void PegoraMessageManager::StartToastAnimation() {
    // A toast shown while another is running restarts the timeline from its beginning; toasts are
    // not queued.
    isAnimatingToast = true;
    startToastAnimTime = engine::Time::time();
    const std::size_t chars = toastText ? utf8Length(toastText->text()) : 0;
    // Longer texts hold longer: 20 characters give 0.3 + 20 * 0.05 = 1.3 seconds, with the two
    // fades on top.
    toastDelayTime = 0.3f + 0.05f * static_cast<float>(chars);
    // The plate is made transparent before it becomes visible, or it could flash at its previous
    // alpha.
    setPlateAlpha(0);
    setVisible(Toast.get(), true);
    PlaceToast();
}

// Replaces the whole list. A toast already on screen is placed again at once, not on the next
// frame.
void PegoraMessageManager::SetToastKeepClear(const std::vector<engine::View*>& views) {
    toastKeepClear_.clear();
    for (engine::View* v : views)
        if (v != nullptr) toastKeepClear_.emplace_back(v);
    if (isAnimatingToast) PlaceToast();
}

void PegoraMessageManager::PlaceToast() {
    if (!Toast || Toast->parent() == nullptr) return;
    engine::RectTransform& rt = Toast->rect();
    // The layout position is read only once, before the plate is first moved. Reading it again
    // later could take a raised position for the resting one, and the toast would creep upwards.
    if (!toastRestKnown_) {
        toastRestPosition_ = rt.anchoredPosition();
        toastRestKnown_ = true;
    }
    const engine::Vec2 scale = rt.screenScale();
    // The scale is a divisor further down; written this way the test also stops on NaN.
    if (!(scale.y > 0)) return;
    // Where the plate stands at its layout place (a positive anchored y is further up the screen).
    engine::Rect rest = rt.screenRect();
    // Works back from the plate's present rectangle to the resting one. With a rest y of 100, a
    // present y of 140 and a scale of 2, rest.y grows by 80 pixels, which is lower on the screen.
    rest.x += (toastRestPosition_.x - rt.anchoredPosition().x) * scale.x;
    rest.y -= (toastRestPosition_.y - rt.anchoredPosition().y) * scale.y;
    engine::Rect plate = rest;
    const float clearance = kToastClearance * scale.y;
    // Rising above one view can bring the plate over another one higher up; a few rounds settle
    // any stack of them (the list holds a handful of views).
    for (std::size_t round = 0; round <= toastKeepClear_.size(); ++round) {
        bool moved = false;
        for (const auto& ref : toastKeepClear_) {
            engine::View* v = ref.get();
            if (v == nullptr || !v->activeInHierarchy()) continue;
            const engine::Rect r = v->rect().screenRect();
            // Only the vertical test is widened by the clearance. The comparisons are strict, so a
            // plate standing exactly at the clearance does not count as covering.
            const bool covers = plate.x < r.x + r.w && r.x < plate.x + plate.w && plate.y < r.y + r.h + clearance &&
                                r.y - clearance < plate.y + plate.h;
            if (!covers) continue;
            plate.y = r.y - clearance - plate.h;
            moved = true;
        }
        if (!moved) break;
    }
    // Never above the top of the overlay.
    const engine::Rect area = Toast->parent()->rect().screenRect();
    // This limit comes last and wins over the views to keep clear of: if they reach the top, the
    // plate stays inside the overlay.
    plate.y = std::max(plate.y, area.y + clearance);
    // Turns the pixel lift back into layout units: a plate raised from 800 to 700 at scale 2 gets
    // 50 added to its resting y. The x always stays at its resting value.
    const engine::Vec2 target{toastRestPosition_.x, toastRestPosition_.y + (rest.y - plate.y) / scale.y};
    // Rounding of the screen rectangles must not move (and redraw) a plate that stands still.
    if (std::fabs(target.y - rt.anchoredPosition().y) > 0.01f || target.x != rt.anchoredPosition().x)
        rt.setAnchoredPosition(target);
}

// The timeline is a fade-in of F seconds, a hold of D and a fade-out of F. With F = 0.5 and D =
// 1.3, the fade-out starts at 1.8 and the toast is hidden from 2.3 on; at 2.05 the alpha is (0.5 -
// 0.25) / 0.5 = 0.5.
void PegoraMessageManager::UpdateToastAnimationIfNeeded() {
    if (!isAnimatingToast) return;
    const float F = changeAlphaTime;
    const float D = toastDelayTime;
    const float t = engine::Time::time() - startToastAnimTime;
    // Placed anew each frame, since the views to keep clear of may move, appear or go while the
    // toast is up.
    PlaceToast();
    if (t <= F) {
        setPlateAlpha(std::min(t / F, 1.0f));
    } else if (t <= D + F) {
        // The fade-in's last frame may fall short of its end: the plate is opaque while it holds,
        // or what it rests on shows through.
        setPlateAlpha(1.0f);
        if (toastText && !toastText->view().activeSelf()) toastText->view().setActive(true);
    } else {
        // The text does not fade: it is switched on once the plate is opaque and off as soon as
        // the plate starts to fade.
        if (toastText && toastText->view().activeSelf()) toastText->view().setActive(false);
        setPlateAlpha(std::max((F - (t - D - F)) / F, 0.0f));
        if (t >= 2 * F + D) {
            isAnimatingToast = false;
            setVisible(Toast.get(), false);
        }
    }
}

void PegoraMessageManager::setPlateAlpha(float alpha) {
    if (!Toast) return;
    PegoraUtil::ChangeImageAlpha(Toast->getComponent<engine::Image>(), alpha);
}

// ---- Dialog ----

void PegoraMessageManager::InitializeOneButtonDialog(std::string_view title, std::string_view text,
                                                     std::string_view btnText) {
    // The flag is raised only when the kind of dialog changes; updateBtnVisibility then hides the
    // other kind's buttons when the dialog is shown. A repeated one-button dialog raises no flag,
    // so the button, hidden by the last CloseDialog, must be made visible below.
    if (isTwoButtonDialog) {
        isTwoButtonDialog = false;
        needToUpdateButtons = true;
    }
    setDialogTexts(title, text);
    setButtonLabel(oneBtn.get(), btnText);
    setVisible(oneBtn.get(), true);
}

void PegoraMessageManager::AddListenerToOneButtonDialog(std::function<void()> call) {
    if (!oneBtn) return;
    // Without the removal, a press would also run the reactions of earlier dialogs.
    oneBtn->onClick().removeAllListeners();
    oneBtn->onClick().addListener(guarded(std::move(call)));
}

void PegoraMessageManager::InitializeTwoButtonsDialog(std::string_view title, std::string_view text,
                                                      std::string_view positiveBtnText,
                                                      std::string_view negativeBtnText) {
    if (!isTwoButtonDialog) {
        isTwoButtonDialog = true;
        needToUpdateButtons = true;
    }
    setDialogTexts(title, text);
    setButtonLabel(positiveBtn.get(), positiveBtnText);
    setButtonLabel(negativeBtn.get(), negativeBtnText);
    setVisible(positiveBtn.get(), true);
    setVisible(negativeBtn.get(), true);
}

void PegoraMessageManager::AddListenersToTwoButtonsDialog(std::function<void()> positiveCall,
                                                          std::function<void()> negativeCall) {
    // The buttons are handled separately, so a layout that lacks one still gets the other's
    // reaction.
    if (positiveBtn) {
        positiveBtn->onClick().removeAllListeners();
        positiveBtn->onClick().addListener(guarded(std::move(positiveCall)));
    }
    if (negativeBtn) {
        negativeBtn->onClick().removeAllListeners();
        negativeBtn->onClick().addListener(guarded(std::move(negativeCall)));
    }
}

std::function<void()> PegoraMessageManager::guarded(std::function<void()> call) {
    // A press may come in the frame after the owner's screen was left, before update() has closed
    // the dialog: the reaction is not run then. The listeners are dropped in update(), not here,
    // since this runs inside one of them.
    return [this, call = std::move(call)] {
        if (ownerGone()) {
            CloseDialog();
            return;
        }
        // An empty reaction is allowed. The press itself does not close the dialog, so the
        // reaction has to do that.
        if (call) call();
    };
}

void PegoraMessageManager::dropOrphanedDialog() {
    // The dead owner's check is dropped so that it no longer applies to the dialog. Removing the
    // listeners then frees whatever their reactions had captured.
    dialogOwnerAlive_ = nullptr;
    CloseDialog();
    for (engine::Button* button : {oneBtn.get(), positiveBtn.get(), negativeBtn.get()})
        if (button != nullptr) button->onClick().removeAllListeners();
}

void PegoraMessageManager::ShowDialog(const engine::Object& owner) {
    // Must come first, because the plain ShowDialog clears the owner check. The check holds the
    // owner's anchor and not the owner, so it can still be asked after the owner has died.
    ShowDialog();
    dialogOwnerAlive_ = [anchor = owner.anchor()] { return anchor->target != nullptr; };
}

void PegoraMessageManager::ShowDialog(std::weak_ptr<const void> token) {
    ShowDialog();
    // The weak token does not keep its owner alive; the owner counts as gone once the last shared
    // pointer is released. An empty token counts as expired from the start.
    dialogOwnerAlive_ = [token = std::move(token)] { return !token.expired(); };
}

void PegoraMessageManager::ShowDialog() {
    // Clears the check left by an earlier dialog, or that dialog's dead owner would close this
    // one.
    dialogOwnerAlive_ = nullptr;
    // The device may sleep while a dialog waits for an answer; CloseDialog does not switch
    // never-sleep back on.
    if (platform::Device* device = platform::services().device) device->setNeverSleep(false);
    setVisible(dialog.get(), true);
    setVisible(simpleDialog.get(), true);
    updateBtnVisibility();
}

void PegoraMessageManager::updateBtnVisibility() {
    // Runs only after a change of kind: going from two buttons to one shows oneBtn and hides the
    // other two.
    if (!needToUpdateButtons) return;
    setVisible(oneBtn.get(), !isTwoButtonDialog);
    setVisible(positiveBtn.get(), isTwoButtonDialog);
    setVisible(negativeBtn.get(), isTwoButtonDialog);
    needToUpdateButtons = false;
}

bool PegoraMessageManager::HasVisibleDialog() const { return dialog && dialog->activeInHierarchy(); }

void PegoraMessageManager::CloseDialog() {
    // Closing twice is harmless. Listeners stay attached, because this may be running inside one
    // of them.
    if (!HasVisibleDialog()) return;
    setVisible(dialog.get(), false);
    setVisible(simpleDialog.get(), false);
    setVisible(positiveBtn.get(), false);
    setVisible(negativeBtn.get(), false);
    setVisible(oneBtn.get(), false);
}

void PegoraMessageManager::setDialogTexts(std::string_view title, std::string_view text) {
    if (dialogTitle) dialogTitle->setText(std::string(title));
    if (dialogText) dialogText->setText(std::string(text));
}

void PegoraMessageManager::setButtonLabel(engine::Button* button, std::string_view text) {
    if (button == nullptr) return;
    if (auto* label = button->view().getComponentInChildren<engine::Label>(true)) label->setText(std::string(text));
}

void PegoraMessageManager::setVisible(engine::View* view, bool visible) {
    if (view != nullptr) view->setActive(visible);
}

void PegoraMessageManager::setVisible(engine::Component* component, bool visible) {
    if (component != nullptr) component->view().setActive(visible);
}
