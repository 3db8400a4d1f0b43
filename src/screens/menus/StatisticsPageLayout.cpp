// StatisticsPageLayout: choosing the columns for the window and placing the cards.
#include "screens/menus/StatisticsPageLayout.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Canvas.h"
#include "engine/Engine.h"

namespace {

using L = StatisticsPageLayout;

constexpr int kMaxColumns = 3;
constexpr int kCards = 6;
// Positions in Cards: 0 to 3 are level cards, 4 the online card, 5 free play. Both height and cell
// placement are chosen by these indices, so the list's order must match them.
constexpr int kOnline = 4;
constexpr int kFreePlay = 5;
constexpr int kLevelCells = 8;
constexpr int kOnlineCells = 2;
constexpr int kFreePlayCells = 3;
// The free-play card's cells start under its title and its setting line.
constexpr float kFreePlayFirstRowTop = 156;
// Stacked: the caption takes most of the card's width, the value the rest.
constexpr float kLeft = 40;
constexpr float kHalf = 480;
constexpr float kStackedCaptionWidth = 620;
constexpr float kStackedValueLeft = 660;
constexpr float kStackedValueWidth = 280;

// The 14 is the room left under the last cell. A stacked level card is 78 + 8 × 52 + 14 = 508
// high, the online card 202, free play 326.
float stackedHeight(int cells, float firstRowTop) { return firstRowTop + float(cells) * L::kRowStep + 14; }

// The height of card i in the arrangement.
float cardHeight(int i, bool stacked) {
    if (i == kFreePlay) return stacked ? stackedHeight(kFreePlayCells, kFreePlayFirstRowTop) : L::kFreePlayCardHeight;
    if (i == kOnline) return stacked ? stackedHeight(kOnlineCells, L::kOnlineFirstRowTop) : L::kOnlineCardHeight;
    return stacked ? stackedHeight(kLevelCells, L::kFirstRowTop) : L::kCardHeight;
}

// The top of each row of cards, and the height of the whole stack of rows.
std::array<float, kCards + 1> rowTops(int columns, bool stacked) {
    // One entry more than there are cards: a single column fills six row tops and still needs a
    // slot for the end of the stack. Entries past that end stay 0. Columns must be at least 1, as
    // it divides the card count.
    std::array<float, kCards + 1> tops{};
    const int rows = (kCards + columns - 1) / columns;
    float top = L::kTop;
    for (int r = 0; r < rows; ++r) {
        tops[std::size_t(r)] = top;
        float tallest = 0;
        for (int c = 0; c < columns && r * columns + c < kCards; ++c)
            tallest = std::max(tallest, cardHeight(r * columns + c, stacked));
        top += tallest + L::kCardGap;
    }
    // The loop adds a gap after each row, the last included, so one is taken back. Two columns
    // side by side: tops 235, 545 and 855, end 855 + 232 = 1087.
    tops[std::size_t(rows)] = top - L::kCardGap;
    return tops;
}

// Top is measured downwards from the card's upper edge and negated for the upward y axis. A child
// that was not found is skipped.
void placeCell(engine::View* v, float x, float top, float w) {
    if (v != nullptr) v->rect().place({0, 1}, {0, 1}, {x, -top}, {w, L::kRowHeight});
}

}  // namespace

// Stacking overrides the column count. Results: one column 1080 x 1921, two 2074 x 1137, three
// 3068 x 891, stacked 1080 x 2915.
engine::Vec2 StatisticsPageLayout::ReferenceFor(int columns, bool stacked) {
    const int c = stacked ? 1 : std::clamp(columns, 1, kMaxColumns);
    const int rows = (kCards + c - 1) / c;
    const float height = rowTops(c, stacked)[std::size_t(rows)] + kMargin;
    if (c == 1) return {1080, std::max(1920.0f, height)};
    return {float(c) * kCardWidth + float(c - 1) * kCardGap + 2 * kMargin, height};
}

// Tries each column count and keeps the largest scale at which its whole reference fits. For 1920
// x 1080 the scales are about 0.56, 0.93 and 0.63, so two columns win. A window of zero size gives
// scale 0 throughout and keeps one column.
int StatisticsPageLayout::ColumnsFor(engine::Vec2 window) {
    int best = 1;
    float bestScale = 0;
    for (int c = 1; c <= kMaxColumns; ++c) {
        const engine::Vec2 r = ReferenceFor(c);
        const float scale = std::min(window.x / r.x, window.y / r.y);
        // The small margin keeps rounding noise from moving a tie to more columns.
        if (scale > bestScale * 1.0001f) {
            bestScale = scale;
            best = c;
        }
    }
    return best;
}

bool StatisticsPageLayout::StackedFor(engine::Vec2 window) {
    // Only when it costs nothing: the stacked column is as wide as the usual one, so it is drawn at
    // the same scale whenever the window is tall enough to hold it.
    const engine::Vec2 r = ReferenceFor(1, true);
    // The width test comes first so that the division never sees zero. The limit is 2915 / 1080,
    // about 2.7: 1080 x 2400 (2.22) stays side by side.
    return window.x > 0 && window.y / window.x >= r.y / r.x;
}

void StatisticsPageLayout::Arrange() {
    engine::Engine* engine = engine::Engine::current();
    if (engine == nullptr) return;
    const engine::Vec2 window = engine->screenSize();
    // Recorded before the early return below; otherwise update() would call this again each frame
    // after a resize that keeps the arrangement.
    arrangedFor_ = window;
    const bool stacked = StackedFor(window);
    const int columns = stacked ? 1 : ColumnsFor(window);
    // Positions are in canvas units, so the same arrangement needs no new placing. The initial 0
    // columns match no choice, which lets the first call through.
    if (columns == columns_ && stacked == stacked_) return;
    columns_ = columns;
    // Must be set before the cards are visited, since both cell placers read it.
    stacked_ = stacked;
    if (auto* canvas = view().getComponent<engine::Canvas>())
        canvas->setReferenceResolution(ReferenceFor(columns, stacked));
    const std::array<float, kCards + 1> tops = rowTops(columns, stacked);
    for (std::size_t i = 0; i < Cards.size() && i < std::size_t(kCards); ++i) {
        engine::View* card = Cards[i];
        if (card == nullptr) continue;
        if (int(i) < kFreePlay) placeCells(*card, int(i) == kOnline);
        else placeFreePlayCells(*card);
        const int col = int(i) % columns;
        const int row = int(i) / columns;
        // Centres the row on the canvas: two columns give x = -497 and 497, three give -994, 0 and
        // 994. Six cards fill each row for one, two or three columns, so no short row needs its
        // own centring.
        const float x = (float(col) - float(columns - 1) / 2.0f) * (kCardWidth + kCardGap);
        card->rect().place({0.5f, 1}, {0.5f, 1}, {x, -tops[std::size_t(row)]}, {kCardWidth, cardHeight(int(i), stacked)});
    }
}

// Finds the cells by child name and moves them, creating none. Stacked, cell i takes row i;
// otherwise cells run left to right, then down.
void StatisticsPageLayout::placeCells(engine::View& card, bool online) {
    const int cells = online ? kOnlineCells : kLevelCells;
    const float firstTop = online ? kOnlineFirstRowTop : kFirstRowTop;
    for (int i = 0; i < cells; ++i) {
        const std::string n = std::to_string(i);
        engine::View* caption = card.findChild(online ? (i == 0 ? "MatchesCaption" : "WinsCaption") : "Caption" + n);
        engine::View* value = card.findChild(online ? (i == 0 ? "MatchesValue" : "WinsValue") : "Value" + n);
        if (stacked_) {
            const float top = firstTop + float(i) * kRowStep;
            placeCell(caption, kLeft, top, kStackedCaptionWidth);
            placeCell(value, kStackedValueLeft, top, kStackedValueWidth);
        } else {
            // Cell 5 goes right at x = 520, in row 2 at 78 + 104 = 182; its value spans 830 to 960
            // inside the 980-wide card.
            const float x = i % 2 == 0 ? kLeft : kHalf + kLeft;
            const float top = firstTop + float(i / 2) * kRowStep;
            placeCell(caption, x, top, kCaptionWidth);
            placeCell(value, x + kValueLeft, top, kValueWidth);
        }
    }
}

void StatisticsPageLayout::placeFreePlayCells(engine::View& card) {
    // Side by side as the card was built; stacked, one a row like the other cards' cells.
    static constexpr const char* kNames[kFreePlayCells][2] = {
        {"GamesCaption", "GamesValue"}, {"FreePlayWinsCaption", "FreePlayWinsValue"}, {"AverageCaption", "AverageValue"}};
    static constexpr float kSideBySide[kFreePlayCells][4] = {
        {40, 150, 195, 80}, {300, 160, 465, 80}, {570, 285, 870, 90}};  // caption x, w; value x, w (as built)
    for (int i = 0; i < kFreePlayCells; ++i) {
        engine::View* caption = card.findChild(kNames[i][0]);
        engine::View* value = card.findChild(kNames[i][1]);
        if (stacked_) {
            const float top = kFreePlayFirstRowTop + float(i) * kRowStep;
            placeCell(caption, kLeft, top, kStackedCaptionWidth);
            placeCell(value, kStackedValueLeft, top, kStackedValueWidth);
        } else {
            // All three pairs share one row, and each box ends before the next begins: 40 to 190,
            // 195 to 275, then 300.
            const float* c = kSideBySide[i];
            placeCell(caption, c[0], kFreePlayFirstRowTop, c[1]);
            placeCell(value, c[2], kFreePlayFirstRowTop, c[3]);
        }
    }
}

void StatisticsPageLayout::update() {
    engine::Engine* engine = engine::Engine::current();
    if (engine == nullptr) return;
    const engine::Vec2 window = engine->screenSize();
    // The stored size starts at (-1, -1), which no real window has, so the first frame with an
    // engine arranges the page.
    if (window.x != arrangedFor_.x || window.y != arrangedFor_.y) Arrange();
}
