// Push buttons with a replaceable click event.
#pragma once

#include "engine/Event.h"
#include "engine/Selectable.h"

namespace engine {

// A push button: a click (finger down and up over it, no drag in between, while interactable)
// raises onClick. Listeners are replaced with onClick().removeAllListeners(); addListener(...).
class Button : public Selectable {
public:
    // The click event.
    Event<>& onClick() { return onClick_; }
    // Raises onClick as a click would (when interactable); for automation and keyboard use.
    void press();

    void onPointerClick(const PointerEvent& e) override;

private:
    Event<> onClick_;
};

}  // namespace engine
