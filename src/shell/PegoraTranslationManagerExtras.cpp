// The texts of the par, the statistics page, the settings dialog and the codes-left helper, in
// English, Spanish and Portuguese (UTF-8).
#include "shell/PegoraTranslationManager.h"

#include "rules/PegoraDifficultyType.h"
#include "shell/PegoraLanguageType.h"

namespace {

// One text in the three languages that have their own wording. The members are views of string
// literals, so a constant of this type allocates nothing, and a view taken from it stays valid for
// the whole run. Initialisers go in the order English, Spanish, Portuguese; two of them swapped
// would still compile and show the wrong language.
struct Texts {
    std::string_view en;
    std::string_view es;
    std::string_view pt;
};

// Compares addresses, not contents: lang has to point at the shared PegoraLanguageType object
// itself, since a copy of PT would match neither test and end up in English. Null takes the same
// way out, as lang is never dereferenced here.
std::string_view pickText(const Texts& texts, const PegoraLanguageType* lang) {
    if (lang == &PegoraLanguageType::PT) return texts.pt;
    if (lang == &PegoraLanguageType::ES) return texts.es;
    return texts.en;
}

// Spelt alike in all three languages, yet kept as a triple so that GetParText can go through
// pickText like the other getters.
constexpr Texts kPar{"Par", "Par", "Par"};
constexpr Texts kStatistics{"Statistics", "Estadísticas", "Estatísticas"};
constexpr Texts kStatsFinished{"Boards finished", "Tableros resueltos", "Resolvidos"};
constexpr Texts kStatsTotalRounds{"Total rounds", "Rondas en total", "Rodadas no total"};
constexpr Texts kStatsAverageRounds{"Average rounds", "Rondas de media", "Média de rodadas"};
constexpr Texts kStatsBestTime{"Best time", "Mejor tiempo", "Melhor tempo"};
constexpr Texts kStatsAverageTime{"Average time", "Tiempo medio", "Tempo médio"};
constexpr Texts kStatsAtPar{"At or under par", "En par o menos", "No par ou abaixo"};
constexpr Texts kStatsStreak{"Par streak", "Racha en par", "Sequência no par"};
constexpr Texts kStatsBestStreak{"Best par streak", "Mejor racha en par", "Melhor sequência"};
constexpr Texts kStatsOnline{"Online", "En línea", "Online"};
constexpr Texts kStatsMatches{"Matches", "Partidas", "Partidas"};
constexpr Texts kStatsWins{"Wins", "Victorias", "Vitórias"};
constexpr Texts kSettings{"Settings", "Ajustes", "Configurações"};
constexpr Texts kColorBlind{"Colour-blind pins", "Pines para daltónicos", "Pinos para daltônicos"};
constexpr Texts kCodesLeftSetting{"Codes-left helper", "Ayuda: códigos posibles", "Ajuda: códigos possíveis"};
constexpr Texts kClose{"CLOSE", "CERRAR", "FECHAR"};
// The words stand apart from the number so that GetCodesLeftWords can return them alone as a view,
// while GetCodesLeftText joins both halves with a space.
constexpr Texts kCodesLeftOne{"code left", "código posible", "código possível"};
constexpr Texts kCodesLeftMany{"codes left", "códigos posibles", "códigos possíveis"};
constexpr Texts kContradicts{"This guess cannot be the code", "Este intento no puede ser el código",
                             "Este palpite não pode ser o código"};
// Thousands separator of each language's numbers.
constexpr Texts kThousands{",", ".", "."};

// 1234567 -> "1,234,567" with the language's separator.
std::string GroupDigits(std::uint64_t value, std::string_view separator) {
    // The value is unsigned, so no minus sign can upset the grouping, and zero gives the single
    // digit 0.
    std::string digits = std::to_string(value);
    std::string out;
    // Length of the leading group, 1 to 3. Seven digits leave 7 % 3 = 1, so 1234567 starts with 1
    // and goes on with 234 and 567. When the digits divide evenly the group is 3, because a length
    // of 0 would put a separator in front of the number.
    const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, first);
    // What remains after the leading group is a multiple of three, so each pass appends exactly
    // three digits.
    for (std::size_t i = first; i < digits.size(); i += 3) {
        out.append(separator);
        out.append(digits, i, 3);
    }
    return out;
}

// An estimate to two significant digits: 123456 -> 120000.
// value rounded to `digits` significant digits (1 to 3).
std::uint64_t RoundEstimate(std::uint64_t value, int digits) {
    // Ends as 10 to the power of digits, the smallest number with one digit too many: 10, 100 or
    // 1000. For one digit the loop does not run.
    std::uint64_t limit = 10;
    for (int d = 1; d < digits; ++d) limit *= 10;
    // Grows to the smallest power of ten that brings the quotient below limit. For 123456 at two
    // digits, limit is 100 and scale stops at 10000, where the quotient is 12. A value already
    // below limit keeps scale 1 and comes back unchanged, zero included.
    std::uint64_t scale = 1;
    while (value / scale >= limit) scale *= 10;
    // Adding half of scale before the integer division rounds to the nearest step, halves upwards:
    // (123456 + 5000) / 10000 is 12, which gives 120000. The rounding may carry into a new digit:
    // 999 at two digits has scale 10 and becomes 1000.
    return (value + scale / 2) / scale * scale;
}

// ---- The board grid's legend on the levels with limits ----
constexpr Texts kEmptyPinsLimited{"EMPTY PEGS: UP TO 1", "PINES VACÍOS: HASTA 1", "PINOS VAZIOS: ATÉ 1"};
constexpr Texts kDuplicatedPinsLimited{"DUPLICATE PEGS: UP TO 2 OF A COLOR", "PINES DUPLICADOS: HASTA 2 POR COLOR",
                                       "PINOS DUPLICADOS: ATÉ 2 POR COR"};

// ---- Files set aside at start; "{0}" is where the old file was kept ----
constexpr Texts kStoreSetAside{
    "Saved progress could not be read, so the game starts afresh. The old file was kept as {0}",
    "No se pudo leer el progreso guardado, así que el juego empieza de nuevo. El archivo anterior se guardó como {0}",
    "Não foi possível ler o progresso salvo, então o jogo recomeça do zero. O arquivo antigo foi guardado como {0}"};
constexpr Texts kLegacySetAside{
    "Progress from the older edition could not be imported. Its file was kept as {0}",
    "No se pudo importar el progreso de la edición anterior. Su archivo se guardó como {0}",
    "Não foi possível importar o progresso da edição anterior. O arquivo foi guardado como {0}"};

// Only the first marker is replaced and the inserted text is not searched again, so a place that
// itself contains {0} is shown as given. A text without the marker comes back whole, with the
// place left out.
std::string withPlace(std::string_view text, std::string_view place) {
    std::string out(text);
    const std::size_t at = out.find("{0}");
    // The 3 is the length of the marker {0}, so a longer marker would need another number here.
    if (at != std::string::npos) out.replace(at, 3, place);
    return out;
}

}  // namespace

std::string PegoraTranslationManager::GetParText(int par) const {
    std::string text(pickText(kPar, hubLang()));
    text += ' ';
    text += std::to_string(par);
    return text;
}

std::string_view PegoraTranslationManager::GetStatisticsText() const { return pickText(kStatistics, hubLang()); }
std::string_view PegoraTranslationManager::GetStatsFinishedLabel() const { return pickText(kStatsFinished, hubLang()); }
std::string_view PegoraTranslationManager::GetStatsTotalRoundsLabel() const {
    return pickText(kStatsTotalRounds, hubLang());
}
std::string_view PegoraTranslationManager::GetStatsAverageRoundsLabel() const {
    return pickText(kStatsAverageRounds, hubLang());
}
std::string_view PegoraTranslationManager::GetStatsBestTimeLabel() const { return pickText(kStatsBestTime, hubLang()); }
std::string_view PegoraTranslationManager::GetStatsAverageTimeLabel() const {
    return pickText(kStatsAverageTime, hubLang());
}
std::string_view PegoraTranslationManager::GetStatsAtParLabel() const { return pickText(kStatsAtPar, hubLang()); }
std::string_view PegoraTranslationManager::GetStatsStreakLabel() const { return pickText(kStatsStreak, hubLang()); }
std::string_view PegoraTranslationManager::GetStatsBestStreakLabel() const {
    return pickText(kStatsBestStreak, hubLang());
}
std::string_view PegoraTranslationManager::GetStatsOnlineTitle() const { return pickText(kStatsOnline, hubLang()); }
std::string_view PegoraTranslationManager::GetStatsMatchesLabel() const { return pickText(kStatsMatches, hubLang()); }
std::string_view PegoraTranslationManager::GetStatsWinsLabel() const { return pickText(kStatsWins, hubLang()); }
std::string_view PegoraTranslationManager::GetSettingsText() const { return pickText(kSettings, hubLang()); }
std::string_view PegoraTranslationManager::GetColorBlindSettingText() const { return pickText(kColorBlind, hubLang()); }
std::string_view PegoraTranslationManager::GetCodesLeftSettingText() const {
    return pickText(kCodesLeftSetting, hubLang());
}
std::string_view PegoraTranslationManager::GetCloseText() const { return pickText(kClose, hubLang()); }

// An exact count is grouped as it stands and significantDigits has no effect; an estimate is
// rounded first and marked with a tilde. An estimate of 12345 at two digits is rounded to 12000
// and shown as ~12,000 in English, ~12.000 in Spanish and Portuguese.
std::string PegoraTranslationManager::GetCodesLeftNumber(std::uint64_t count, bool exact, int significantDigits) const {
    std::string text = exact ? "" : "~";
    // Forces the argument into the range RoundEstimate works with: 0 or a negative number counts
    // as 1, and 7 counts as 3.
    const int digits = significantDigits < 1 ? 1 : significantDigits > 3 ? 3 : significantDigits;
    text += GroupDigits(exact ? count : RoundEstimate(count, digits), pickText(kThousands, hubLang()));
    return text;
}

// The singular needs an exact count of 1. An estimate takes the plural even at 1, and so does an
// exact 0.
std::string_view PegoraTranslationManager::GetCodesLeftWords(std::uint64_t count, bool exact) const {
    return pickText(exact && count == 1 ? kCodesLeftOne : kCodesLeftMany, hubLang());
}

// Both halves get the same count and exact flag, which keeps the noun in step with the number.
std::string PegoraTranslationManager::GetCodesLeftText(std::uint64_t count, bool exact, int significantDigits) const {
    std::string text = GetCodesLeftNumber(count, exact, significantDigits);
    text += ' ';
    text += GetCodesLeftWords(count, exact);
    return text;
}

std::string_view PegoraTranslationManager::GetGuessContradictsText() const { return pickText(kContradicts, hubLang()); }

std::string PegoraTranslationManager::GetStoreSetAsideText(std::string_view keptAs) const {
    return withPlace(pickText(kStoreSetAside, hubLang()), keptAs);
}

std::string PegoraTranslationManager::GetLegacySetAsideText(std::string_view keptAs) const {
    return withPlace(pickText(kLegacySetAside, hubLang()), keptAs);
}

// Levels without empty holes fall back to the general getter of this class, so their wording is
// kept in one place.
std::string_view PegoraTranslationManager::GetEmptyPinsLegendText(const PegoraDifficultyType& diff) const {
    return diff.allowsEmptyPosition ? pickText(kEmptyPinsLimited, hubLang()) : GetEmptyPinsText();
}

// Tests allowsEmptyPosition too, not a flag about duplicates, so both legend lines switch to their
// limited wording on the same levels.
std::string_view PegoraTranslationManager::GetDuplicatedPinsLegendText(const PegoraDifficultyType& diff) const {
    return diff.allowsEmptyPosition ? pickText(kDuplicatedPinsLimited, hubLang()) : GetDuplicatedPinsText();
}
