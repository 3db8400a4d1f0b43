// Base of drawn components (images, labels): colour, raycast target, drawing hook.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace platform {
class Renderer;
}

namespace engine {

// What a graphic draws with: the renderer, the opacity of its canvas groups, the active clip.
struct DrawContext {
    platform::Renderer& renderer;
    float groupAlpha = 1;           // product of the CanvasGroup alphas above
    std::optional<Rect> clip;       // screen clip in effect (already intersected)
};

// A component that draws on its view's rectangle and can be hit by raycasts.
class Graphic : public Component {
public:
    static constexpr std::uint16_t componentRole = detail::roleGraphic;  // see detail::ComponentRole
    using ComponentRoleClass = Graphic;
    // Colour (tint for sprites and text); alpha is the opacity.
    Color color() const { return color_; }
    void setColor(Color c);
    // Sets only the alpha, keeping red, green and blue.
    void setAlpha(float a);
    // Whether raycasts can hit it (default true).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on);

    // Extra multiplier set by a selectable's colour tint (engine-internal; default white).
    Color tint() const { return tint_; }
    void setTint(Color c);

    // Draws into the renderer (called by the engine's draw pass for active views).
    virtual void draw(DrawContext& ctx) = 0;
    // Whether a screen point counts as a hit (default: inside the screen rectangle).
    virtual bool hitTest(Vec2 screenPoint) const;

protected:
    // colour × tint × group alpha.
    Color finalColor(const DrawContext& ctx) const;

private:
    Color color_{1, 1, 1, 1};
    Color tint_{1, 1, 1, 1};
    bool raycastTarget_ = true;
};

}  // namespace engine
