// Selectable visual states and colour tint; buttons and check boxes built on it.
#include "engine/Selectable.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Toggle.h"

namespace engine {

namespace {
// Turns an interactable flag and pointer presses into one visual state and hands that state's
// colour to a graphic as its tint. Selectable's setters, pointer handlers and onEnable end in
// refreshState, which picks the state and calls doStateTransition only when the state changed or
// stateApplied_ was cleared. Button and Toggle add clicks on top and test isInteractable at the
// click, so a disabled control ignores it. The colour multiplier scales red, green and blue but
// leaves alpha alone.
Color scaledColor(Color c, float m) { return Color{c.r * m, c.g * m, c.b * m, c.a}; }
}  // namespace

void Selectable::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    refreshState(false);
}

bool Selectable::isInteractable() const { return interactable_ && CanvasGroup::allowsInteraction(view()); }

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get()) return g;
    return view().getComponent<Graphic>();
}

void Selectable::setTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    // The new graphic has not received the tint yet; clearing the flag gets past the early return
    // in refreshState although the state itself is unchanged.
    stateApplied_ = false;
    refreshState(true);
}

void Selectable::setColors(const ColorBlock& c) {
    colors_ = c;
    stateApplied_ = false;
    refreshState(true);
}

void Selectable::onEnable() { refreshState(true); }

void Selectable::onPointerDown(const PointerEvent&) {
    if (!isInteractable()) return;
    pressed_ = true;
    refreshState(false);
}

void Selectable::onPointerUp(const PointerEvent&) {
    if (!pressed_) return;
    pressed_ = false;
    refreshState(false);
}

void Selectable::refreshState(bool instant) {
    bool canInteract = isInteractable();
    // Dropping the press here means a control disabled while held comes back as Normal, not
    // Pressed, when it is enabled again.
    if (!canInteract) pressed_ = false;
    SelectionState next = !canInteract ? SelectionState::Disabled
                          : pressed_   ? SelectionState::Pressed
                                       : SelectionState::Normal;
    if (next == state_ && stateApplied_) return;
    state_ = next;
    stateApplied_ = true;
    doStateTransition(state_, instant);
}

void Selectable::doStateTransition(SelectionState state, bool) {
    Graphic* g = targetGraphic();
    if (!g) return;
    Color c = colors_.normal;
    switch (state) {
        case SelectionState::Normal: c = colors_.normal; break;
        case SelectionState::Highlighted: c = colors_.highlighted; break;
        case SelectionState::Pressed: c = colors_.pressed; break;
        case SelectionState::Disabled: c = colors_.disabled; break;
    }
    g->setTint(scaledColor(c, colors_.colorMultiplier));
}

// ---- button ----

void Button::press() {
    if (isInteractable()) onClick_.invoke();
}

void Button::onPointerClick(const PointerEvent&) { press(); }

// ---- toggle ----

void Toggle::setIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    // Value and check mark are updated before the event, so a handler that reads isOn sees the new
    // value.
    isOn_ = on;
    applyCheckmark();
    requestRedraw();
    if (notify) onValueChanged_.invoke(isOn_);
}

void Toggle::setCheckmark(Graphic* g) {
    checkmark_ = g;
    applyCheckmark();
}

void Toggle::awake() { applyCheckmark(); }

void Toggle::applyCheckmark() {
    if (Graphic* g = checkmark_.get()) g->setEnabled(isOn_);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn_);
}

}  // namespace engine
