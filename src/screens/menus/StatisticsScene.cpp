// Layout of the statistics screen (canvas units; the cards' arrangement follows the window's shape).
#include "screens/menus/StatisticsScene.h"

#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/View.h"
#include "screens/menus/FreePlayStatisticsControl.h"
#include "screens/menus/MenuPieces.h"
#include "screens/menus/StatisticsPageLayout.h"
#include "screens/menus/StatisticsSceneManager.h"
#include "shell/PegoraTheme.h"

namespace {

using engine::Alignment;
using engine::Vec2;
namespace theme = PegoraTheme;

using Layout = StatisticsPageLayout;
// These sizes are taken from the layout component instead of being repeated here, so the cards
// built below cannot drift from the dimensions it declares.
constexpr float kCardHeight = Layout::kCardHeight;
constexpr float kCardWidth = Layout::kCardWidth;
constexpr float kCellRowHeight = Layout::kRowHeight;
constexpr float kCaptionWidth = Layout::kCaptionWidth;
constexpr float kValueLeft = Layout::kValueLeft;
constexpr float kValueWidth = Layout::kValueWidth;

// Makes an empty label on a card; the text is written later through the reference the caller
// stores in the manager. x and top count from the card's top left corner, with top growing
// downwards, which is why it is negated when the rectangle is placed.
engine::Label& cellLabel(engine::View& card, const std::string& name, float x, float top, float w, float h,
                         float fontSize, theme::Color color, bool bold, Alignment alignment = Alignment::MiddleLeft) {
    engine::Label& label = theme::makeLabel(name, &card, "", fontSize, color, alignment, bold);
    label.view().rect().place({0, 1}, {0, 1}, {x, -top}, {w, h});
    label.setWrap(false);
    // A long text stays on one line and shrinks to fit, down to 55% of its size: a 30-unit caption
    // can go to 16.5, a 34-unit value to 18.7.
    label.setBestFit(true, fontSize * 0.55f, fontSize);
    return label;
}

// One level's card: the level's name in its colour, then four rows of two cells, each a caption
// over its value.
engine::View& buildLevelCard(engine::View& root, std::size_t level, StatisticsSceneManager& m) {
    engine::Image& card = theme::makePlate("LevelCard" + std::to_string(level), &root, theme::Surface, 40);
    // Only the size is set here; the position comes from the layout, which gets the card through
    // its Cards list.
    card.view().rect().setSizeDelta({kCardWidth, kCardHeight});
    card.setRaycastTarget(false);
    // Refers to the manager's own entry, so the assignments below wire the labels straight into
    // it. level must be a valid index of Levels.
    StatisticsSceneManager::LevelCard& refs = m.Levels[level];
    engine::Label& title = cellLabel(card.view(), "LevelTitle", 40, 14, 900, 64, 50,
                                     theme::DifficultyStyles[level].face, true);
    refs.title = &title;
    // The count must match the size of the captions and values arrays in LevelCard, and i is the
    // cell's index in both.
    for (std::size_t i = 0; i < 8; ++i) {
        // Even cells go to the left column and odd ones to the right, while the integer division i
        // / 2 picks the row. Cell 5 lands at x = 520, two row steps below the first row.
        const float x = i % 2 == 0 ? 40.0f : 520.0f;
        const float rowTop = Layout::kFirstRowTop + float(i / 2) * Layout::kRowStep;
        engine::Label& caption = cellLabel(card.view(), "Caption" + std::to_string(i), x, rowTop, kCaptionWidth,
                                           kCellRowHeight, 30, theme::TextLightMuted, false);
        engine::Label& value = cellLabel(card.view(), "Value" + std::to_string(i), x + kValueLeft, rowTop, kValueWidth,
                                         kCellRowHeight, 34, theme::TextLight, true, Alignment::MiddleRight);
        refs.captions[i] = &caption;
        refs.values[i] = &value;
    }
    return card.view();
}

}  // namespace

void BuildStatisticsScene() {
    engine::View& root = theme::makeScreenCanvas("StatisticsCanvas");
    // Added before any card is built, because the card builders store their labels in it.
    auto& manager = root.addComponent<StatisticsSceneManager>();

    const menu_pieces::PageHeader header = menu_pieces::makePageHeader(root);
    manager.TitleLbl = header.title;
    header.back.onClick().addListener(&manager, &StatisticsSceneManager::OnBackBtnClick);

    auto& layout = root.addComponent<StatisticsPageLayout>();
    for (std::size_t level = 0; level < manager.Levels.size(); ++level)
        layout.Cards.push_back(&buildLevelCard(root, level, manager));

    engine::Image& online = theme::makePlate("OnlineCard", &root, theme::Surface, 40);
    online.view().rect().setSizeDelta({kCardWidth, Layout::kOnlineCardHeight});
    online.setRaycastTarget(false);
    // Cards follow the order they are pushed in: the levels, then this one at index 4, then free
    // play.
    layout.Cards.push_back(&online.view());
    const float onlineRow = Layout::kOnlineFirstRowTop;
    // The online card has a single row, using the same two column starts, 40 and 520, as the level
    // cards.
    manager.OnlineTitleLbl = &cellLabel(online.view(), "OnlineTitle", 40, 14, 900, 64, 50, theme::Highlight, true);
    manager.OnlineMatchesCaption =
        &cellLabel(online.view(), "MatchesCaption", 40, onlineRow, kCaptionWidth, kCellRowHeight, 30, theme::TextLightMuted, false);
    manager.OnlineMatchesValue = &cellLabel(online.view(), "MatchesValue", 40 + kValueLeft, onlineRow, kValueWidth,
                                            kCellRowHeight, 34, theme::TextLight, true, Alignment::MiddleRight);
    manager.OnlineWinsCaption =
        &cellLabel(online.view(), "WinsCaption", 520, onlineRow, kCaptionWidth, kCellRowHeight, 30, theme::TextLightMuted, false);
    manager.OnlineWinsValue = &cellLabel(online.view(), "WinsValue", 520 + kValueLeft, onlineRow, kValueWidth,
                                         kCellRowHeight, 34, theme::TextLight, true, Alignment::MiddleRight);

    // The free-play card keeps its own inside; the layout only places it, last.
    FreePlayStatisticsControl& freePlay = BuildFreePlayStatisticsCard(root, 0, kCardWidth, Layout::kFreePlayCardHeight);
    layout.Cards.push_back(&freePlay.view());
    // Called after the last push, so that this pass has the complete list of cards to work on.
    layout.Arrange();
}
