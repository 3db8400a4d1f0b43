// Read-only views of the running tree for automation, plus simulated touches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class View;

// What automation sees of one view active in the hierarchy.
struct ViewInfo {
    View* view = nullptr;
    std::string path;                   // names from the root joined by '/', [k] on shared names
    std::string name;
    Rect screenRect;                    // pixels from the top-left: x, y, w, h
    std::optional<std::string> text;    // a label's raw text (markup included)
    std::optional<std::string> sprite;  // an image's sprite name (when set)
    std::optional<std::string> description;  // the view's words (View::description), when it has any
    float alpha = 1;                    // graphic alpha × canvas group alphas (1 without graphic)
    bool isButton = false;              // carries a Button
    bool interactable = false;          // a selectable that is interactable now
};

// Appends (after clearing) every view active in the hierarchy: the screen's roots, then the
// surviving roots, each depth first in sibling order.
void collectActiveViews(std::vector<ViewInfo>& out);
// The first view active in the hierarchy with the name (same order), or nullptr.
View* findActiveView(std::string_view name);
// The first view active in the hierarchy whose path (as in ViewInfo) equals path, or nullptr.
View* findActiveViewByPath(std::string_view path);

// Simulated touches, processed by the next frames like backend events.
// A tap: finger down at the point in the next frame, up in the frame after.
void simulateTouch(Vec2 screenPoint, std::int64_t fingerId = 0);
void simulateTouchDown(Vec2 screenPoint, std::int64_t fingerId = 0);
void simulateTouchMove(Vec2 screenPoint, std::int64_t fingerId = 0);
void simulateTouchUp(Vec2 screenPoint, std::int64_t fingerId = 0);

}  // namespace engine
