// The statistics page's arrangement for the window's shape: its cards in one, two or three columns.
#pragma once

#include <cstddef>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/View.h"

// Lives on the statistics canvas. A phone-shaped window shows the cards (four levels, the online
// record, free play) in one column on the 1080x1920 reference, two cells to a row. A wide one would
// shrink that column to a strip of tiny text, so the cards go two or three abreast and the canvas
// takes the reference that holds just them; of these arrangements the one whose content is drawn
// largest is used. A window so tall and narrow that a one-cell-per-row column fits at the same
// scale gets that (no caption has to shrink beside its value; the free-play card keeps its own
// inside). The choice is made again whenever the window's size changes (checked each frame, cheap).
class StatisticsPageLayout final : public engine::Component {
public:
    // Card sizes and spacing, canvas units.
    static constexpr float kCardWidth = 980;
    static constexpr float kCardHeight = 296;
    static constexpr float kOnlineCardHeight = 150;
    static constexpr float kFreePlayCardHeight = 232;
    static constexpr float kCardGap = 14;
    // Room above the first row (the header) and around the cards.
    static constexpr float kTop = 235;
    static constexpr float kMargin = 50;
    // Cell rows of the level cards (and of the online card, from its own first row).
    static constexpr float kFirstRowTop = 78;
    static constexpr float kOnlineFirstRowTop = 84;
    static constexpr float kRowStep = 52;
    static constexpr float kRowHeight = 52;
    // Within a card's half: the caption's box, a gap, then the value's box, right-aligned, so that
    // a caption shrunk to its box never runs into its value.
    static constexpr float kCaptionWidth = 285;
    static constexpr float kValueLeft = 310;
    static constexpr float kValueWidth = 130;

    // The level cards, then the online card, then the free-play card (layout references).
    engine::RefList<engine::View> Cards;

    // Columns in use (1 to 3; 0 before the first arrangement) and whether the cells are stacked one
    // per row (only with one column).
    int Columns() const { return columns_; }
    bool Stacked() const { return stacked_; }
    // The columns whose content is drawn largest on a window of that size (ties: fewer columns).
    static int ColumnsFor(engine::Vec2 window);
    // Whether a window of that size shows one cell per row.
    static bool StackedFor(engine::Vec2 window);
    // The canvas reference that just holds the cards in that many columns (stacked: one cell a row).
    static engine::Vec2 ReferenceFor(int columns, bool stacked = false);
    // Places the cards for the current window and sets the canvas reference.
    void Arrange();

protected:
    void update() override;

private:
    void placeCells(engine::View& card, bool online);
    void placeFreePlayCells(engine::View& card);

    int columns_ = 0;
    bool stacked_ = false;
    engine::Vec2 arrangedFor_{-1, -1};
};
