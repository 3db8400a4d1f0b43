// Layout groups (horizontal, vertical, grid) that place their children, content size fitting and
// per-child layout options. Layout is queued by a dirty flag and done once per frame.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Insets of a layout group, whole units.
struct Padding {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Base of the groups. A group places its active children (those without an ignoreLayout
// LayoutElement) by setting their anchors to the group's top-left corner and their anchored
// position and size, respecting each child's pivot. It marks itself dirty when a child is added,
// removed, reordered, shown, hidden or resized, when its own rectangle or settings change; the
// engine lays out every dirty group once per frame, parents before children.
class LayoutGroup : public Component {
public:
    static constexpr std::uint16_t componentRole = detail::roleLayoutGroup;  // see detail::ComponentRole
    using ComponentRoleClass = LayoutGroup;
    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& p);
    // Placement of the children's block inside the padded area (default UpperLeft).
    Alignment childAlignment() const { return childAlignment_; }
    void setChildAlignment(Alignment a);

    // Queues a layout of this group for the end of the frame.
    void markDirty();
    // Whether a layout is queued.
    bool isDirty() const { return dirty_; }
    // The size the children need (padding included), in own units.
    virtual Vec2 preferredSize() const = 0;
    // Engine-internal: places the children now (clears the dirty flag).
    void layoutNow();

protected:
    virtual void applyLayout() = 0;
    // Places a child's rectangle at (x, y) from the group's top-left (y down, own units), w × h.
    void placeChild(View& child, float x, float y, float w, float h) const;
    // The children the group arranges, in sibling order.
    void layoutChildren(std::vector<View*>& out) const;
    void awake() override;
    void onEnable() override;

private:
    Padding padding_;
    Alignment childAlignment_ = Alignment::UpperLeft;
    bool dirty_ = true;
};

// Places children one after another along one axis with spacing.
// Child size along each axis: with childControl, the child's LayoutElement preferred size if set,
// else its current size, and with forceExpand the remaining space is shared equally; without
// childControl the child's current size is kept. Cross axis with control and forceExpand: the
// full padded extent.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void setSpacing(float s);
    bool childControlWidth() const { return controlWidth_; }
    bool childControlHeight() const { return controlHeight_; }
    void setChildControl(bool width, bool height);
    bool childForceExpandWidth() const { return expandWidth_; }
    bool childForceExpandHeight() const { return expandHeight_; }
    void setChildForceExpand(bool width, bool height);

    Vec2 preferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void applyLayout() override;

private:
    Vec2 childSize(View& child) const;
    bool vertical_;
    float spacing_ = 0;
    bool controlWidth_ = false, controlHeight_ = false;
    bool expandWidth_ = false, expandHeight_ = false;
};

// Stacks children top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Lines children up left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// How a grid decides its column count.
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Places children in rows of equal cells (left to right, then top to bottom), each child sized to
// the cell. Flexible: as many columns as fit the padded width (at least one).
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize() const { return cellSize_; }
    void setCellSize(Vec2 s);
    Vec2 spacing() const { return spacing_; }
    void setSpacing(Vec2 s);
    GridConstraint constraint() const { return constraint_; }
    int constraintCount() const { return constraintCount_; }
    void setConstraint(GridConstraint c, int count = 1);
    // Columns used for the current width and child count.
    int columnCount() const;

    Vec2 preferredSize() const override;

protected:
    void applyLayout() override;

private:
    int columnsFor(int childCount) const;
    Vec2 cellSize_{100, 100};
    Vec2 spacing_{0, 0};
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 1;
};

// Per-child layout options read by the groups.
class LayoutElement : public Component {
public:
    static constexpr std::uint16_t componentRole = detail::roleLayoutElement;  // see detail::ComponentRole
    using ComponentRoleClass = LayoutElement;
    // Excluded from its parent's layout (keeps its own rectangle).
    bool ignoreLayout() const { return ignoreLayout_; }
    void setIgnoreLayout(bool on);
    // Preferred width/height in own units; negative: not set.
    float preferredWidth() const { return preferredWidth_; }
    float preferredHeight() const { return preferredHeight_; }
    void setPreferredSize(float width, float height);

private:
    bool ignoreLayout_ = false;
    float preferredWidth_ = -1, preferredHeight_ = -1;
};

// Resizes its view to the preferred size of the layout group on the same view (scroll content).
class ContentSizeFitter : public Component {
public:
    static constexpr std::uint16_t componentRole = detail::roleContentSizeFitter;  // see detail::ComponentRole
    using ComponentRoleClass = ContentSizeFitter;
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit() const { return horizontal_; }
    FitMode verticalFit() const { return vertical_; }
    void setFit(FitMode horizontal, FitMode vertical);
    // Engine-internal: applies the fit now; true when the size changed.
    bool fitNow();

private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace engine
