// Layout of the statistics screen (1080x1920 canvas units, y up).
#include "screens/menus/StatisticsScene.h"

#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/View.h"
#include "screens/menus/FreePlayStatisticsControl.h"
#include "screens/menus/StatisticsSceneManager.h"
#include "shell/PegoraTheme.h"

namespace {

using engine::Alignment;
using engine::Vec2;
namespace theme = PegoraTheme;

constexpr float kCardTop = 235;
constexpr float kCardHeight = 296;
constexpr float kCardGap = 14;
// Rows of two cells in a level's card.
constexpr float kCellRowHeight = 52;
constexpr float kCardWidth = 980;
constexpr float kOnlineHeight = 150;

void placeFromTop(engine::View& v, float top, Vec2 size, float x = 0) {
    v.rect().place({0.5f, 1}, {0.5f, 1}, {x, -top}, size);
}

engine::Label& cellLabel(engine::View& card, const std::string& name, float x, float top, float w, float h,
                         float fontSize, theme::Color color, bool bold) {
    engine::Label& label = theme::makeLabel(name, &card, "", fontSize, color, Alignment::MiddleLeft, bold);
    label.view().rect().place({0, 1}, {0, 1}, {x, -top}, {w, h});
    label.setWrap(false);
    label.setBestFit(true, fontSize * 0.55f, fontSize);
    return label;
}

// One level's card: the level's name in its colour, then four rows of two cells, each a caption
// over its value.
void buildLevelCard(engine::View& root, std::size_t level, StatisticsSceneManager& m) {
    const float top = kCardTop + float(level) * (kCardHeight + kCardGap);
    engine::Image& card = theme::makePlate("LevelCard" + std::to_string(level), &root, theme::Surface, 40);
    placeFromTop(card.view(), top, {kCardWidth, kCardHeight});
    card.setRaycastTarget(false);
    StatisticsSceneManager::LevelCard& refs = m.Levels[level];
    engine::Label& title = cellLabel(card.view(), "LevelTitle", 40, 14, 900, 64, 50,
                                     theme::DifficultyStyles[level].face, true);
    refs.title = &title;
    for (std::size_t i = 0; i < 8; ++i) {
        const float x = i % 2 == 0 ? 40.0f : 520.0f;
        const float rowTop = 78.0f + float(i / 2) * kCellRowHeight;
        engine::Label& caption = cellLabel(card.view(), "Caption" + std::to_string(i), x, rowTop, 300, kCellRowHeight,
                                           30, theme::TextLightMuted, false);
        engine::Label& value = cellLabel(card.view(), "Value" + std::to_string(i), x + 300, rowTop, 150, kCellRowHeight, 34,
                                         theme::TextLight, true);
        refs.captions[i] = &caption;
        refs.values[i] = &value;
    }
}

}  // namespace

void BuildStatisticsScene() {
    engine::View& root = theme::makeScreenCanvas("StatisticsCanvas");
    auto& manager = root.addComponent<StatisticsSceneManager>();

    engine::View& header = theme::makeHeader("Header", &root, "");
    if (engine::View* title = header.findChild("Title")) {
        title->rect().stretch(230, 8, 230, 0);
        manager.TitleLbl = title->getComponent<engine::Label>();
    }
    const Vec2 backSize{170, 130};
    engine::Button& back = theme::makeButton("BackBtn", &header, "\xE2\x97\x80", theme::SecondaryStyle, backSize, 64);  // ◀
    back.view().rect().place({0, 0.5f}, {0, 0.5f}, {48, 4}, backSize);
    back.onClick().addListener(&manager, &StatisticsSceneManager::OnBackBtnClick);

    for (std::size_t level = 0; level < manager.Levels.size(); ++level) buildLevelCard(root, level, manager);

    const float onlineTop = kCardTop + 4 * (kCardHeight + kCardGap);
    engine::Image& online = theme::makePlate("OnlineCard", &root, theme::Surface, 40);
    placeFromTop(online.view(), onlineTop, {kCardWidth, kOnlineHeight});
    online.setRaycastTarget(false);
    manager.OnlineTitleLbl = &cellLabel(online.view(), "OnlineTitle", 40, 14, 900, 64, 50, theme::Highlight, true);
    manager.OnlineMatchesCaption = &cellLabel(online.view(), "MatchesCaption", 40, 84, 300, 54, 30, theme::TextLightMuted, false);
    manager.OnlineMatchesValue = &cellLabel(online.view(), "MatchesValue", 340, 84, 150, 54, 34, theme::TextLight, true);
    manager.OnlineWinsCaption = &cellLabel(online.view(), "WinsCaption", 520, 84, 300, 54, 30, theme::TextLightMuted, false);
    manager.OnlineWinsValue = &cellLabel(online.view(), "WinsValue", 820, 84, 150, 54, 34, theme::TextLight, true);

    BuildFreePlayStatisticsCard(root, onlineTop + kOnlineHeight + kCardGap, kCardWidth, 232);
}
