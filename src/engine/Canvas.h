// Canvases: the root of a drawn interface, scaled from a reference resolution; canvas groups.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// How a root canvas maps its units to screen pixels.
enum class CanvasScaleMode {
    ConstantPixelSize,  // one unit is one pixel (× scaleFactor)
    ScaleWithScreenSize  // units of a reference resolution, scaled to the screen
};

// How ScaleWithScreenSize picks its scale when the screen's aspect differs from the reference.
enum class CanvasScreenMatchMode {
    MatchWidthOrHeight,  // log-interpolated between the width and height ratios (matchWidthOrHeight)
    Expand,  // the smaller ratio: the whole reference area stays on screen, the canvas grows on the other axis
    Shrink   // the larger ratio: the reference area covers the screen, cropping the other axis
};

// Marks a view as a canvas. On a root view it makes the view fill the screen and sets the scale
// from canvas units to pixels: with ScaleWithScreenSize, log-interpolated between width ratio
// (match 0) and height ratio (match 1), as phone layouts authored at 1080×1920 expect. A canvas
// below another (nested) takes its parent's scale and only starts a new raycast/tag scope.
// Raycast hits report their nearest canvas; its view's tag (e.g. "UI") tells overlay canvases apart.
// Root canvases are drawn in ascending sortingOrder (then root order) and hit-tested the other way.
class Canvas : public Component {
public:
    static constexpr std::uint16_t componentRole = detail::roleCanvas;  // see detail::ComponentRole
    using ComponentRoleClass = Canvas;
    CanvasScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(CanvasScaleMode m);
    // Design resolution in canvas units (default 1080×1920).
    Vec2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(Vec2 r);
    // 0 = scale by width, 1 = by height, in between log-interpolated (default 0).
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float m);
    // Which ratio ScaleWithScreenSize uses (default MatchWidthOrHeight).
    CanvasScreenMatchMode screenMatchMode() const { return screenMatch_; }
    void setScreenMatchMode(CanvasScreenMatchMode m);
    // Extra factor for ConstantPixelSize (default 1).
    float constantScaleFactor() const { return constantScale_; }
    void setConstantScaleFactor(float f);
    // Draw order among root canvases (default 0; higher draws on top).
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);

    // Pixels per canvas unit for the current screen size (root canvases; nested: their root's).
    float scaleFactor() const;
    // Whether this canvas is on a root view (it then sets the scale).
    bool isRootCanvas() const;
    // The nearest canvas on a view or its ancestors, or nullptr.
    static Canvas* of(const View& view);
    // The outermost canvas on a view or its ancestors (the one that sets the scale), or nullptr.
    static Canvas* rootOf(const View& view);

private:
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution_{1080, 1920};
    float match_ = 0;
    CanvasScreenMatchMode screenMatch_ = CanvasScreenMatchMode::MatchWidthOrHeight;
    float constantScale_ = 1;
    int sortingOrder_ = 0;
};

// Opacity and interaction switch for a subtree: alpha multiplies every graphic below (nested
// groups multiply); interactable false makes every selectable below non-interactable;
// blocksRaycasts false makes the subtree invisible to raycasts.
class CanvasGroup : public Component {
public:
    static constexpr std::uint16_t componentRole = detail::roleCanvasGroup;  // see detail::ComponentRole
    using ComponentRoleClass = CanvasGroup;
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on);

    // Product of the alphas of every group on the view and its ancestors.
    static float effectiveAlpha(const View& view);
    // False when any group on the view or its ancestors is not interactable.
    static bool allowsInteraction(const View& view);
    // False when any group on the view or its ancestors does not block raycasts.
    static bool allowsRaycasts(const View& view);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

// Clips the drawing and the raycasts of its view's children to its view's rectangle (nested masks
// intersect). Scroll areas put one on their viewport.
class RectMask : public Component {
public:
    static constexpr std::uint16_t componentRole = detail::roleRectMask;  // see detail::ComponentRole
    using ComponentRoleClass = RectMask;
};

}  // namespace engine
