// Check boxes: an on/off selectable with a check-mark graphic.
#pragma once

#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Ref.h"
#include "engine/Selectable.h"

namespace engine {

// A check box: a click flips isOn; the check-mark graphic is enabled (drawn) exactly while on.
class Toggle : public Selectable {
public:
    bool isOn() const { return isOn_; }
    // Sets the value; raises onValueChanged when it changed and notify is true.
    void setIsOn(bool on, bool notify = true);
    // The check mark drawn while on (optional).
    Graphic* checkmark() const { return checkmark_.get(); }
    void setCheckmark(Graphic* g);
    // Raised with the new value.
    Event<bool>& onValueChanged() { return onValueChanged_; }

    void onPointerClick(const PointerEvent& e) override;

protected:
    void awake() override;

private:
    void applyCheckmark();
    Ref<Graphic> checkmark_;
    Event<bool> onValueChanged_;
    bool isOn_ = false;
};

}  // namespace engine
