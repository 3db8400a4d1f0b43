// Base of interactive controls: interactable flag, visual states with a colour tint, and the
// overridable state-transition hook.
#pragma once

#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/Ref.h"
#include "engine/View.h"

namespace engine {

// Visual state of a selectable (values as numbers are stable: Normal 0 … Disabled 3).
enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

// Tint colours per visual state, multiplied into the target graphic's colour.
struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

// An interactive control on a view. It takes presses through the event system (nearest handler
// up the tree), tracks Normal/Pressed/Disabled (Highlighted is available for subclasses; touch
// screens have no hover), and on every change of state calls doStateTransition, which tints the
// target graphic (default: the first Graphic on the same view) and which subclasses may override
// (call the base first to keep the tint).
class Selectable : public Component, public PointerHandler {
public:
    static constexpr std::uint16_t componentRole = detail::roleSelectable;  // see detail::ComponentRole
    using ComponentRoleClass = Selectable;
    // Own interactable flag (default true).
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Own flag and no CanvasGroup above forbidding interaction.
    bool isInteractable() const;
    // The graphic tinted by the states (nullptr: the first Graphic of the view).
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g);
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c);
    // The current visual state.
    SelectionState currentState() const { return state_; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

protected:
    // Applies a visual state: tints the target graphic with the state's colour. `instant` is true
    // when no fade should be shown (the tint here is always instant).
    virtual void doStateTransition(SelectionState state, bool instant);
    // Whether a finger holds this control down now.
    bool isPressed() const { return pressed_; }

    void onEnable() override;

public:
    // Engine-internal: re-evaluates the state (after interactable changes of a CanvasGroup above).
    void refreshState(bool instant);

private:

    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
    SelectionState state_ = SelectionState::Normal;
    bool interactable_ = true;
    bool pressed_ = false;
    bool stateApplied_ = false;
};

}  // namespace engine
