// The five language instances and the device-language choice.
#include "shell/PegoraLanguageType.h"

#include "platform/Services.h"

#include <string>

const PegoraLanguageType PegoraLanguageType::EN{"EN", "English", 0, true};
const PegoraLanguageType PegoraLanguageType::ES{"ES", "Español", 1, true};
const PegoraLanguageType PegoraLanguageType::PT{"PT", "Português", 2, true};
const PegoraLanguageType PegoraLanguageType::FR{"FR", "Français", 3, false};
const PegoraLanguageType PegoraLanguageType::DE{"DE", "Deutsch", 4, false};

// Addresses only, so this list is usable during static initialisation of other files too.
const std::array<const PegoraLanguageType*, 5> PegoraLanguageType::values{
    &PegoraLanguageType::EN, &PegoraLanguageType::ES, &PegoraLanguageType::PT,
    &PegoraLanguageType::FR, &PegoraLanguageType::DE};

namespace {

// The primary language subtag in lower case: "pt-BR" and "PT_br" both give "pt".
std::string primarySubtag(std::string_view systemLanguage) {
    std::string code;
    for (char c : systemLanguage) {
        if (c == '-' || c == '_' || c == '.' || c == '@') break;
        code.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return code;
}

}  // namespace

const PegoraLanguageType* PegoraLanguageType::ForSystemLanguage(std::string_view systemLanguage) {
    const std::string code = primarySubtag(systemLanguage);
    // The order of the checks decides between languages only if several were ever enabled at once
    // for one device code; it is kept as the app has always had it.
    if (code == "pt" && PT.Enabled) return &PT;
    if (code == "de" && DE.Enabled) return &DE;
    if (code == "fr" && FR.Enabled) return &FR;
    if (code == "es" && ES.Enabled) return &ES;
    return &EN;
}

const PegoraLanguageType* PegoraLanguageType::GetDeviceLang() {
    const platform::Device* device = platform::services().device;
    if (device == nullptr) return &EN;
    return ForSystemLanguage(device->systemLanguage());
}

const PegoraLanguageType* PegoraLanguageType::fromName(std::string_view elemName) {
    for (const PegoraLanguageType* lang : values) {
        if (lang->Enabled && lang->LangCode == elemName) return lang;
    }
    return nullptr;
}

const PegoraLanguageType* PegoraLanguageType::GetNextLang(const PegoraLanguageType& currentLang) {
    const int32_t next = currentLang.Ordinal + 1;
    const int32_t wanted = next < static_cast<int32_t>(values.size()) ? next : 0;
    for (const PegoraLanguageType* lang : values) {
        if (lang->Ordinal == wanted) return lang;
    }
    return &currentLang;
}
