// The shared sprites: plain lookups with safe answers for out-of-range indexes.
#include "shell/PegoraTextureManager.h"

#include <string>

#include "platform/Services.h"
#include "rules/PegoraHintColorType.h"

// The colour-blind list is tried first, but only above index 0, so EMPTY comes from ColorPins in
// both modes. An index past the end of ColorBlindPinList falls through to the plain sprite.
const std::string& PegoraTextureManager::GetColorPinSprite(int index) const {
    if (ColorBlindPins && index > 0 && static_cast<std::size_t>(index) < ColorBlindPinList.size())
        return ColorBlindPinList[static_cast<std::size_t>(index)];
    if (index >= 0 && static_cast<std::size_t>(index) < ColorPins.size()) return ColorPins[static_cast<std::size_t>(index)];
    // The flag is mutable because the lookup is const. It is not reset here, so a second bad
    // index, even a different one, is not logged.
    if (!reportedBadIndex_) {
        reportedBadIndex_ = true;
        platform::log().error("PegoraTextureManager: no pin sprite for colour ordinal " + std::to_string(index));
    }
    return EmptySprite;
}

const std::string& PegoraTextureManager::GetHintPinSprite(const PegoraHintColorType& hintPinColor) const {
    if (hintPinColor == PegoraHintColorType::BLACK) return BlackHintPinSprite;
    if (hintPinColor == PegoraHintColorType::WHITE) return ColorBlindPins ? WhiteRingHintPinSprite : WhiteHintPinSprite;
    return GetColorPinSprite(0);
}

// The result may refer to the argument itself, so the caller's string must outlive the returned
// reference.
const std::string& PegoraTextureManager::GetPinSpriteByName(const std::string& name) const {
    if (!ColorBlindPins) return name;
    if (name == WhiteHintPinSprite) return WhiteRingHintPinSprite;
    // Starts at 1 because EMPTY has no other form. With the default lists "BLUE" is found at 2 and
    // becomes "BLUE_CB".
    for (std::size_t i = 1; i < ColorPins.size(); ++i)
        if (ColorPins[i] == name) return GetColorPinSprite(static_cast<int>(i));
    return name;
}

const std::string& PegoraTextureManager::GetCheckSprite(bool isPositive) const {
    return isPositive ? PositiveCheckSprite : NegativeCheckSprite;
}

const std::string& PegoraTextureManager::GetHowtoplayPgPin(int page) const {
    if (page >= 0 && static_cast<std::size_t>(page) < howtoplayPinPgSpriteList.size())
        return howtoplayPinPgSpriteList[static_cast<std::size_t>(page)];
    return howtoplayEmptyPinSprite;
}
