// The closed set of languages the app knows, and the choice of one from the device language.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One language: an enumeration with data. The five instances exist once for the whole run and are
// compared by identity; the hub keeps a pointer to one of them (`selectedLang`).
class PegoraLanguageType {
public:
    // The language code, upper case ("EN").
    std::string_view LangCode;
    // The language's own name ("Español").
    std::string_view LanguageName;
    // Position in `values`.
    int32_t Ordinal;
    // A disabled language is never chosen (it has no texts of its own).
    bool Enabled;

    static const PegoraLanguageType EN;
    static const PegoraLanguageType ES;
    static const PegoraLanguageType PT;
    static const PegoraLanguageType FR;
    static const PegoraLanguageType DE;

    // All five, in ordinal order.
    static const std::array<const PegoraLanguageType*, 5> values;

    // The language for the device's system language (platform::services().device); EN when the
    // device is unknown or its language has no enabled entry. Never null.
    static const PegoraLanguageType* GetDeviceLang();

    // The enabled language whose LangCode equals elemName exactly (case-sensitive), or nullptr.
    static const PegoraLanguageType* fromName(std::string_view elemName);

    // The language with the next ordinal, wrapping to ordinal 0 after the last; Enabled is not
    // consulted. Returns &currentLang should no language have that ordinal.
    static const PegoraLanguageType* GetNextLang(const PegoraLanguageType& currentLang);

    // The choice behind GetDeviceLang for a given system language text (an ISO 639-1 code such as
    // "pt", optionally with a region such as "pt-BR"; case is ignored). Never null.
    static const PegoraLanguageType* ForSystemLanguage(std::string_view systemLanguage);
};
