// The text-colour button's state transition.
#include "shell/PegoraButtonWithTextColor.h"

void PegoraButtonWithTextColor::doStateTransition(engine::SelectionState state, bool instant) {
    DoStateTransition(state, instant);
}

void PegoraButtonWithTextColor::DoStateTransition(engine::SelectionState state, bool instant) {
    // The qualified call runs the base version directly; a virtual call would come back here
    // without end.
    engine::Button::doStateTransition(state, instant);
    onTransition.invoke(static_cast<VisualState>(static_cast<int>(state)), instant);
    engine::Label* label = TextObject.get();
    if (label == nullptr) return;
    // The capture must come before PressedColor is applied, or a first change to Pressed would
    // store the pressed colour as the label's own.
    if (!inicializedColor) {
        TextColor = label->color();
        inicializedColor = true;
    }
    if (state == engine::SelectionState::Pressed) {
        label->setColor(PressedColor);
        isPressedText = true;
    } else if (isPressedText) {
        label->setColor(TextColor);
        isPressedText = false;
    }
}
