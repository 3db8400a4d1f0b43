// The how-to-play pages: one row per page, the one place their number comes from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One rule page of the how-to-play screen. Header-only and free of the engine, so that the art
// generator draws the page indicators from the same rows the screen shows.
struct PegoraHowToPlayPage {
    // Name of the page's view in the screen layout.
    std::string_view viewName;
    // Colour (0xRRGGBB) of the page's indicator pin while the page is shown.
    std::uint32_t indicatorColour;
};

// The pages in showing order. A new page is a row here, its layout builder (with its texts) in
// the menu screens' layout, and its texts in the translation manager; the indicators, their
// sprites and the screenshot scripts follow from this table.
inline constexpr std::array<PegoraHowToPlayPage, 3> HOW_TO_PLAY_PAGES{{
    {"Page1", 0xFF3B30},
    {"Page2", 0xFFC21A},
    {"Page3", 0x2FC25B},
}};
inline constexpr int HOW_TO_PLAY_PAGE_COUNT = static_cast<int>(HOW_TO_PLAY_PAGES.size());

// The sprite of a page's indicator while the page is shown ("howtoplayPinPgSpriteList_<page>").
inline std::string HowToPlayIndicatorSprite(int page) { return "howtoplayPinPgSpriteList_" + std::to_string(page); }

// Every page's indicator sprite, in page order.
inline std::vector<std::string> HowToPlayIndicatorSprites() {
    std::vector<std::string> out;
    for (int page = 0; page < HOW_TO_PLAY_PAGE_COUNT; ++page) out.push_back(HowToPlayIndicatorSprite(page));
    return out;
}
