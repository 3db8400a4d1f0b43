// One text in the three enabled languages, and the pick by language.
#pragma once

#include <string_view>

#include "shell/PegoraLanguageType.h"

// A text in English, Spanish and Portuguese (UTF-8, static storage).
struct PegoraTextTriple {
    std::string_view en;
    std::string_view es;
    std::string_view pt;

    // Portuguese for PT, Spanish for ES, English for any other language (null included).
    constexpr std::string_view In(const PegoraLanguageType* lang) const {
        if (lang == &PegoraLanguageType::PT) return pt;
        if (lang == &PegoraLanguageType::ES) return es;
        return en;
    }
};
