// Lookups and level palettes of guess colours.
#include "rules/PegoraGuessColorType.h"

// Scans the colour table for a name or character code and picks a level's palette, handing out
// pointers to the shared instances, so callers can compare results by address.
const PegoraGuessColorType* PegoraGuessColorType::FromCode(std::string_view elemCode) {
    for (const PegoraGuessColorType* color : values) {
        if (color->colorCode == elemCode) {
            return color;
        }
    }
    return nullptr;
}

const PegoraGuessColorType* PegoraGuessColorType::fromColorCharCode(char elemColorCode) {
    for (const PegoraGuessColorType* color : values) {
        if (color->colorCharCode == elemColorCode) {
            return color;
        }
    }
    return nullptr;
}

PegoraGuessColorList PegoraGuessColorType::GetDiffValueList(const PegoraDifficultyType* diff) {
    // Compares addresses only, so a null diff is never dereferenced.
    if (diff == &PegoraDifficultyType::EASY) {
        return values_easy;
    }
    if (diff == &PegoraDifficultyType::MEDIUM) {
        return values_medium;
    }
    if (diff == &PegoraDifficultyType::HARD) {
        return values_hard;
    }
    return values_insane;
}

const PegoraGuessColorType* PegoraGuessColorType::GetValidPinByOrdinalSeq(int index, const PegoraDifficultyType* diff) {
    const PegoraGuessColorList list = GetDiffValueList(diff);
    const int length = int(list.size());
    // With MEDIUM's nine entries and shift 5, indices 6 to 12 give ordinals 6, 7, 8, 1, 2, 3, 4:
    // seven different colours.
    if (index >= length) {
        index = index - length + 1;  // one wrap only, skipping EMPTY at position 0
    }
    // Tested after the wrap: 17 on nine entries becomes 9, still outside.
    if (index < 0 || index >= length) {
        return nullptr;
    }
    return list[std::size_t(index)];
}
