// Horizontal, vertical and grid placement of children; content size fitting.
#include "engine/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/View.h"

namespace engine {

namespace detail {
// Places a view's children in a row, a column or a grid, and sizes a view to fit them. Setters
// store a value and mark the group dirty; layoutNow later runs applyLayout, which collects the
// children, measures them and writes their rectangles through placeChild. preferredSize picks the
// same children without moving them, and fitNow applies its result to the view. The pointer
// declared here is shared with RectTransform and names the group being applied, so placing
// children does not mark that group dirty again.
extern const LayoutGroup* applyingLayoutGroup;
}

void LayoutGroup::setPadding(const Padding& p) {
    if (p.left == padding_.left && p.right == padding_.right && p.top == padding_.top && p.bottom == padding_.bottom)
        return;
    padding_ = p;
    markDirty();
}

void LayoutGroup::setChildAlignment(Alignment a) {
    if (a == childAlignment_) return;
    childAlignment_ = a;
    markDirty();
}

// Only raises the flag and asks the engine for a layout, so several changes can share one pass.
// Without a current engine just the flag is set.
void LayoutGroup::markDirty() {
    dirty_ = true;
    if (Engine* e = Engine::current()) e->requestLayout();
}

void LayoutGroup::awake() { markDirty(); }

void LayoutGroup::onEnable() { markDirty(); }

void LayoutGroup::layoutNow() {
    // Cleared before the placement, so a markDirty that arrives while applyLayout runs stays set
    // instead of being wiped.
    dirty_ = false;
    const LayoutGroup* previous = detail::applyingLayoutGroup;
    detail::applyingLayoutGroup = this;
    applyLayout();
    // Restoring the earlier pointer rather than null keeps an outer group's guard working if
    // layouts nest.
    detail::applyingLayoutGroup = previous;
}

void LayoutGroup::layoutChildren(std::vector<View*>& out) const {
    out.clear();
    for (std::size_t i = 0; i < view().childCount(); ++i) {
        View* c = view().child(i);
        if (!c->activeSelf()) continue;
        auto* le = c->getComponent<LayoutElement>();
        if (le && le->enabled() && le->ignoreLayout()) continue;
        out.push_back(c);
    }
}

// Turns a top-left, y-down position into the pivot's offset from the parent's top-left corner,
// with y up. For x 10, y 20, w 100, h 40 and a centred pivot that is (60, -40). Both anchors
// become (0, 1), so the stored size does not depend on the parent's.
void LayoutGroup::placeChild(View& child, float x, float y, float w, float h) const {
    RectTransform& rt = child.rect();
    Vec2 p = rt.pivot();
    rt.place({0, 1}, p, {x + p.x * w, -(y + (1 - p.y) * h)}, {w, h});
}

// ---- horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::setSpacing(float s) {
    if (s == spacing_) return;
    spacing_ = s;
    markDirty();
}

void HorizontalOrVerticalLayoutGroup::setChildControl(bool width, bool height) {
    controlWidth_ = width;
    controlHeight_ = height;
    markDirty();
}

void HorizontalOrVerticalLayoutGroup::setChildForceExpand(bool width, bool height) {
    expandWidth_ = width;
    expandHeight_ = height;
    markDirty();
}

Vec2 HorizontalOrVerticalLayoutGroup::childSize(View& child) const {
    Vec2 s = child.rect().size();
    if (auto* le = child.getComponent<LayoutElement>(); le && le->enabled()) {
        // Zero is a valid preferred size; only a negative value falls back to the current size,
        // separately for each axis.
        if (le->preferredWidth() >= 0) s.x = le->preferredWidth();
        if (le->preferredHeight() >= 0) s.y = le->preferredHeight();
    }
    return s;
}

Vec2 HorizontalOrVerticalLayoutGroup::preferredSize() const {
    std::vector<View*> kids;
    layoutChildren(kids);
    float main = 0, cross = 0;
    for (View* k : kids) {
        Vec2 s = childSize(*k);
        main += vertical_ ? s.y : s.x;
        cross = std::max(cross, vertical_ ? s.x : s.y);
    }
    // Gaps lie only between children. Without the check, an empty group would wrap the unsigned
    // size() - 1 to a huge number.
    if (kids.size() > 1) main += spacing_ * static_cast<float>(kids.size() - 1);
    const Padding& p = padding();
    float w = static_cast<float>(p.left + p.right) + (vertical_ ? cross : main);
    float h = static_cast<float>(p.top + p.bottom) + (vertical_ ? main : cross);
    return {w, h};
}

void HorizontalOrVerticalLayoutGroup::applyLayout() {
    std::vector<View*> kids;
    layoutChildren(kids);
    if (kids.empty()) return;
    const Padding& p = padding();
    Vec2 own = view().rect().size();
    float availW = own.x - static_cast<float>(p.left + p.right);
    float availH = own.y - static_cast<float>(p.top + p.bottom);
    // From here on sizes are in main and cross terms, so one pass serves both directions; main is
    // height when vertical, width otherwise.
    float availMain = vertical_ ? availH : availW;
    float availCross = vertical_ ? availW : availH;
    bool controlMain = vertical_ ? controlHeight_ : controlWidth_;
    bool controlCross = vertical_ ? controlWidth_ : controlHeight_;
    bool expandMain = vertical_ ? expandHeight_ : expandWidth_;
    bool expandCross = vertical_ ? expandWidth_ : expandHeight_;

    std::vector<Vec2> sizes(kids.size());  // (main, cross)
    float total = 0;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Vec2 current = kids[i]->rect().size();
        Vec2 preferred = childSize(*kids[i]);
        Vec2 use = preferred;
        float main = vertical_ ? (controlMain ? use.y : current.y) : (controlMain ? use.x : current.x);
        float cross = vertical_ ? (controlCross ? use.x : current.x) : (controlCross ? use.y : current.y);
        if (controlCross && expandCross) cross = availCross;
        sizes[i] = {main, cross};
        total += main;
    }
    float spacingTotal = spacing_ * static_cast<float>(kids.size() - 1);
    if (controlMain && expandMain) {
        // Three children 50 wide with spacing 10 in 200 units leave 200 - 150 - 20 = 30, so each
        // grows by 10. A negative remainder is ignored: children are not shrunk and overflow the
        // padded area.
        float extra = availMain - total - spacingTotal;
        if (extra > 0) {
            for (auto& s : sizes) s.x += extra / static_cast<float>(kids.size());
            total += extra;
        }
    }
    float block = total + spacingTotal;
    float shareMain = vertical_ ? alignmentY(childAlignment()) : alignmentX(childAlignment());
    float shareCross = vertical_ ? alignmentX(childAlignment()) : alignmentY(childAlignment());
    // Spare room is split by the alignment share: 40 spare units start the block at 0, 20 or 40.
    // For a block that is too long this goes negative unless the share is 0, so a centred block
    // overflows both ends equally.
    float pos = (availMain - block) * shareMain;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        float crossPos = (availCross - sizes[i].y) * shareCross;
        // Entries hold (main, cross), so a vertical group passes them swapped to get width and
        // height.
        if (vertical_) {
            placeChild(*kids[i], static_cast<float>(p.left) + crossPos, static_cast<float>(p.top) + pos, sizes[i].y,
                       sizes[i].x);
        } else {
            placeChild(*kids[i], static_cast<float>(p.left) + pos, static_cast<float>(p.top) + crossPos, sizes[i].x,
                       sizes[i].y);
        }
        pos += sizes[i].x + spacing_;
    }
}

// ---- grid ----

void GridLayoutGroup::setCellSize(Vec2 s) {
    if (s == cellSize_) return;
    cellSize_ = s;
    markDirty();
}

void GridLayoutGroup::setSpacing(Vec2 s) {
    if (s == spacing_) return;
    spacing_ = s;
    markDirty();
}

void GridLayoutGroup::setConstraint(GridConstraint c, int count) {
    constraint_ = c;
    // Kept at 1 or more because columnsFor divides by it.
    constraintCount_ = std::max(1, count);
    markDirty();
}

// A fixed row count becomes columns by rounding up: 7 children in 3 rows need (7 + 2) / 3 = 3
// columns.
int GridLayoutGroup::columnsFor(int childCount) const {
    if (constraint_ == GridConstraint::FixedColumnCount) return constraintCount_;
    if (constraint_ == GridConstraint::FixedRowCount)
        return std::max(1, (childCount + constraintCount_ - 1) / constraintCount_);
    const Padding& p = padding();
    float avail = view().rect().size().x - static_cast<float>(p.left + p.right);
    // The last column has no gap after it, so one spacing is added to the width before dividing:
    // 320 units with cells of 100 and spacing 10 give 330 / 110 = 3 columns.
    float step = cellSize_.x + spacing_.x;
    // The negated test catches NaN as well as zero and negative steps.
    if (!(step > 0)) return 1;
    // A small tolerance keeps float rounding from dropping a column that fits exactly.
    int cols = static_cast<int>(std::floor((avail + spacing_.x + 0.001f) / step));
    return std::max(1, cols);
}

int GridLayoutGroup::columnCount() const {
    std::vector<View*> kids;
    layoutChildren(kids);
    return columnsFor(static_cast<int>(kids.size()));
}

Vec2 GridLayoutGroup::preferredSize() const {
    std::vector<View*> kids;
    layoutChildren(kids);
    int n = static_cast<int>(kids.size());
    // Columns beyond the child count take no room, so two children need two cells even where five
    // would fit. An empty grid still reports one cell of width but no rows. In Flexible mode the
    // count, and so this width, depends on the view's current width.
    int cols = std::max(1, std::min(columnsFor(n), std::max(n, 1)));
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    const Padding& p = padding();
    float w = static_cast<float>(p.left + p.right) + static_cast<float>(cols) * cellSize_.x +
              static_cast<float>(std::max(0, cols - 1)) * spacing_.x;
    float h = static_cast<float>(p.top + p.bottom) + static_cast<float>(rows) * cellSize_.y +
              static_cast<float>(std::max(0, rows - 1)) * spacing_.y;
    return {w, h};
}

void GridLayoutGroup::applyLayout() {
    std::vector<View*> kids;
    layoutChildren(kids);
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int cols = columnsFor(n);
    // Alignment uses the columns really filled, so a single short row is aligned as a block. A
    // short last row under full ones starts at the left column instead.
    int usedCols = std::min(cols, n);
    int rows = (n + cols - 1) / cols;
    const Padding& p = padding();
    Vec2 own = view().rect().size();
    float availW = own.x - static_cast<float>(p.left + p.right);
    float availH = own.y - static_cast<float>(p.top + p.bottom);
    float blockW = static_cast<float>(usedCols) * cellSize_.x + static_cast<float>(usedCols - 1) * spacing_.x;
    float blockH = static_cast<float>(rows) * cellSize_.y + static_cast<float>(rows - 1) * spacing_.y;
    float x0 = static_cast<float>(p.left) + (availW - blockW) * alignmentX(childAlignment());
    float y0 = static_cast<float>(p.top) + (availH - blockH) * alignmentY(childAlignment());
    for (int i = 0; i < n; ++i) {
        int col = i % cols, row = i / cols;
        placeChild(*kids[static_cast<std::size_t>(i)], x0 + static_cast<float>(col) * (cellSize_.x + spacing_.x),
                   y0 + static_cast<float>(row) * (cellSize_.y + spacing_.y), cellSize_.x, cellSize_.y);
    }
}

// ---- per-child options and fitting ----

void LayoutElement::setIgnoreLayout(bool on) {
    if (on == ignoreLayout_) return;
    ignoreLayout_ = on;
    // The option sits on the child but changes the parent's arrangement, so the parent's group is
    // the one to queue.
    if (View* p = view().parent()) {
        if (auto* g = p->getComponent<LayoutGroup>()) g->markDirty();
    }
}

void LayoutElement::setPreferredSize(float width, float height) {
    preferredWidth_ = width;
    preferredHeight_ = height;
    if (View* p = view().parent()) {
        if (auto* g = p->getComponent<LayoutGroup>()) g->markDirty();
    }
}

void ContentSizeFitter::setFit(FitMode horizontal, FitMode vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
    if (Engine* e = Engine::current()) e->requestLayout();
}

bool ContentSizeFitter::fitNow() {
    auto* g = view().getComponent<LayoutGroup>();
    if (!g) return false;
    Vec2 before = view().rect().size();
    // Measured once for both axes, so setting the width cannot alter the height used in the same
    // call.
    Vec2 pref = g->preferredSize();
    if (horizontal_ == FitMode::PreferredSize && std::fabs(before.x - pref.x) > 0.001f) view().rect().setWidth(pref.x);
    if (vertical_ == FitMode::PreferredSize && std::fabs(before.y - pref.y) > 0.001f) view().rect().setHeight(pref.y);
    // Reads the size back instead of assuming it changed: a root view takes its size from the
    // screen, so setting its width or height leaves it as it was.
    return !(view().rect().size() == before);
}

}  // namespace engine
