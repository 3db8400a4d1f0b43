// A push button whose label takes another colour while the button is held down.
#pragma once

#include "engine/Button.h"
#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"

// On every visual-state change it keeps the button's own tint, raises onTransition, and switches
// TextObject's colour to PressedColor while pressed and back to the colour the label had at the
// first state change once released. A label that is not in the pressed colour is left alone, so
// colour changes made by others while the button is not held are kept.
class PegoraButtonWithTextColor final : public engine::Button {
public:
    // The selectable's visual state, by its stable number.
    enum class VisualState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };
    // Raised with (state, instant) on every state change.
    using TransitionEvent = engine::Event<VisualState, bool>;

    // The label shows PressedColor.
    bool isPressedText = false;
    // The label whose colour changes (layout reference).
    engine::Ref<engine::Label> TextObject;
    // The label's own colour, captured at the first state change.
    engine::Color TextColor{1, 1, 1, 1};
    bool inicializedColor = false;
    // The label colour while pressed (layout value).
    engine::Color PressedColor{1, 1, 1, 1};
    TransitionEvent onTransition;

    // The state-transition hook of the selectable (public so the transition can be driven directly).
    void DoStateTransition(engine::SelectionState state, bool instant);

protected:
    void doStateTransition(engine::SelectionState state, bool instant) override;
};
