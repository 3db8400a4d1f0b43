// Lookup of hint colours by name.
#include "rules/PegoraHintColorType.h"

const PegoraHintColorType* PegoraHintColorType::FromColorCode(std::string_view elemCode) {
    for (const PegoraHintColorType* color : values) {
        if (color->colorCode == elemCode) {
            return color;
        }
    }
    return nullptr;
}
