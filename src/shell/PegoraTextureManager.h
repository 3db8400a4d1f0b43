// The shared sprites: pin colours, hint pins, holes, check marks and how-to-play indicators.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "shell/PegoraHowToPlayPages.h"

class PegoraHintColorType;

// Lives on the hub's persistent view and is reached as the hub's textureManager. A sprite is its
// asset name (assets/sprites/<name>.png), what engine images take; the layout sets every field.
// Each lookup is a plain read; nothing is loaded or cached here.
class PegoraTextureManager final : public engine::Component {
public:
    // ---- Sprites (layout references) ----
    std::string EmptySprite = "EmptySprite";
    std::string howtoplayEmptyPinSprite = "howtoplayEmptyPinSprite";
    // Indicator of each how-to-play page while it is shown, by page index.
    std::vector<std::string> howtoplayPinPgSpriteList = HowToPlayIndicatorSprites();
    std::string PositiveCheckSprite = "PositiveCheckSprite";
    std::string NegativeCheckSprite = "NegativeCheckSprite";
    // One pin sprite per guess colour, by ordinal (0 is EMPTY, then RED ... LIGHT_GREEN).
    std::vector<std::string> ColorPins{"EMPTY",  "RED",  "BLUE", "GREEN",  "YELLOW",     "ORANGE",
                                       "BROWN",  "PINK", "PURPLE", "LIGHT_BLUE", "LIGHT_GREEN"};
    std::string BlackHintPinSprite = "BLACK";
    std::string WhiteHintPinSprite = "WHITE";
    // Colour-blind pins: each colour's pin with its symbol, by ordinal, and the WHITE hint pin as a
    // ring. Used instead of the plain sprites while ColorBlindPins is on.
    std::vector<std::string> ColorBlindPinList{"EMPTY",    "RED_CB",  "BLUE_CB",   "GREEN_CB",      "YELLOW_CB",
                                               "ORANGE_CB", "BROWN_CB", "PINK_CB", "PURPLE_CB", "LIGHT_BLUE_CB",
                                               "LIGHT_GREEN_CB"};
    std::string WhiteRingHintPinSprite = "WHITE_RING";
    // The player's colour-blind setting, kept in step with the stored one by the hub at start-up
    // and by the settings switch. Views pick their sprites when they are filled, so a change shows
    // on the next screen.
    bool ColorBlindPins = false;
    std::string PinHole = "PinHole";

    // ColorPins[index]. An index outside the list is a caller's fault: it is logged once and the
    // empty sprite is returned, so nothing is drawn instead of reading out of bounds.
    const std::string& GetColorPinSprite(int index) const;
    // BLACK and WHITE hint pins; anything else (EMPTY) the EMPTY colour's sprite, ColorPins[0].
    const std::string& GetHintPinSprite(const PegoraHintColorType& hintPinColor) const;
    // The sprite to show for a pin or hint sprite named as in ColorPins or "BLACK"/"WHITE" (the
    // pictures of the menu and rules pages): its colour-blind form while that is on, else the name.
    const std::string& GetPinSpriteByName(const std::string& name) const;
    // The "yes" or "no" mark.
    const std::string& GetCheckSprite(bool isPositive) const;
    // The indicator of a shown how-to-play page; howtoplayEmptyPinSprite outside the list.
    const std::string& GetHowtoplayPgPin(int page) const;
    const std::string& GetPinHoleSprite() const { return PinHole; }
    const std::string& GetEmptySprite() const { return EmptySprite; }

private:
    mutable bool reportedBadIndex_ = false;
};
