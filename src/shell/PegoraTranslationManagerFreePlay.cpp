// The texts of free play, giving up a game, undo and redo, and hints in words, in English, Spanish
// and Portuguese (UTF-8).
#include <string>

#include "rules/PegoraFreePlaySettings.h"
#include "shell/PegoraTextTriple.h"
#include "shell/PegoraTranslationManager.h"

namespace {

using T = PegoraTextTriple;

// ---- Free-play settings screen ----
constexpr T kFreePlay{"Free Play", "Juego Libre", "Jogo Livre"};
constexpr T kLength{"Code length", "Largo del código", "Tamanho do código"};
constexpr T kColours{"Colours", "Colores", "Cores"};
constexpr T kRepeats{"Repeated colours", "Colores repetidos", "Cores repetidas"};
constexpr T kEmpties{"Empty holes", "Huecos vacíos", "Buracos vazios"};
constexpr T kRoundLimit{"Round limit", "Límite de rondas", "Limite de rodadas"};
// Shared by GetFreePlayRepeatsValue and GetFreePlayEmptiesValue, so the wording has to fit as an
// answer to both rows. The same holds for kAny.
constexpr T kNo{"No", "No", "Não"};
constexpr T kAtMostTwice{"At most 2", "Hasta 2", "Até 2"};
constexpr T kAtMostOne{"At most 1", "Hasta 1", "Até 1"};
constexpr T kAny{"Any", "Libres", "Livres"};
// Value shown in the round limit's own row, next to its label. The one-line summary has no labels
// and uses kUnlimited instead.
constexpr T kNoLimit{"None", "Sin límite", "Sem limite"};
constexpr T kNewGame{"NEW GAME", "NUEVA PARTIDA", "NOVA PARTIDA"};
constexpr T kContinue{"CONTINUE", "CONTINUAR", "CONTINUAR"};
constexpr T kInProgress{"Game in progress", "Partida en curso", "Partida em andamento"};
constexpr T kNoCodeFits{"No code fits that: add colours, repeats or empty holes first.",
                        "Ningún código cabe así: añade antes colores, repeticiones o huecos vacíos.",
                        "Nenhum código cabe assim: adicione antes cores, repetições ou buracos vazios."};
constexpr T kMaxTwice{"In this game a colour may stand at most twice.",
                      "En esta partida un color puede estar como máximo dos veces.",
                      "Nesta partida uma cor pode estar no máximo duas vezes."};
// Parts of a setting's summary.
constexpr T kPegs{"pegs", "pines", "pinos"};
constexpr T kColoursWord{"colours", "colores", "cores"};
// From here to kEmptyAny the parts name their own subject, since the summary shows them without a
// row label. They pair with the row values kNo, kAtMostTwice, kAtMostOne and kAny, so a change to
// what a rule means touches both sets.
constexpr T kNoRepeats{"no repeats", "sin repetir", "sem repetir"};
constexpr T kRepeatsTwice{"repeats ≤2", "repite ≤2", "repete ≤2"};
constexpr T kRepeatsAny{"repeats", "repite", "repete"};
constexpr T kNoEmpty{"no empty", "sin huecos", "sem buracos"};
constexpr T kEmptyOne{"≤1 empty", "≤1 hueco", "≤1 buraco"};
constexpr T kEmptyAny{"empty holes", "huecos", "buracos"};
constexpr T kRoundsWord{"rounds", "rondas", "rodadas"};
constexpr T kUnlimited{"no limit", "sin límite", "sem limite"};

// ---- Statistics ----
constexpr T kGames{"Games", "Partidas", "Partidas"};
constexpr T kNoFreePlayYet{"No free-play games yet", "Aún no hay partidas libres", "Nenhuma partida livre ainda"};

// ---- Giving up and the end panel ----
constexpr T kShowCode{"Show the code", "Mostrar el código", "Mostrar o código"};
constexpr T kShowCodeTitle{"Show the code?", "¿Mostrar el código?", "Mostrar o código?"};
constexpr T kShowCodeBody{"The game ends unsolved. Your best results stay as they are.",
                          "La partida termina sin resolver. Tus mejores resultados no cambian.",
                          "A partida termina sem solução. Seus melhores resultados não mudam."};
constexpr T kCodeShown{"Code Shown", "Código Revelado", "Código Revelado"};
constexpr T kOutOfRounds{"Out of Rounds", "Sin Rondas", "Sem Rodadas"};
constexpr T kRetry{"Retry", "Reintentar", "Tentar de Novo"};
constexpr T kUndo{"Undo", "Deshacer", "Desfazer"};
constexpr T kRedo{"Redo", "Rehacer", "Refazer"};

// ---- Hints in words ----
constexpr T kRound{"Round", "Ronda", "Rodada"};
// This phrase and kRightColour are written to follow a number directly, as in "2 en color y lugar,
// 1 solo en color", and do not change with the count.
constexpr T kRightPlace{"right colour and place", "en color y lugar", "na cor e no lugar"};
constexpr T kRightColour{"right colour", "solo en color", "só na cor"};
constexpr T kNothingRight{"no colour right", "ningún color acertado", "nenhuma cor certa"};
// Singular and plural are separate because the Spanish and Portuguese words change with the count
// (1 negro, 2 negros). English uses the same word in both, so its repeated entry is intended.
constexpr T kBlackOne{"black", "negro", "preto"};
constexpr T kBlackMany{"black", "negros", "pretos"};
constexpr T kWhiteOne{"white", "blanco", "branco"};
constexpr T kWhiteMany{"white", "blancos", "brancos"};
constexpr T kHintCountsSetting{"Hint counts", "Conteo de pistas", "Contagem das dicas"};
constexpr T kInWords{"in words", "en palabras", "em palavras"};
constexpr T kOff{"off", "no", "não"};

// The symbols of the hint pins: BLACK a filled disc, WHITE a ring.
constexpr std::string_view kBlackSymbol = "\xE2\x97\x8F";  // ●
constexpr std::string_view kWhiteSymbol = "\xE2\x97\x8B";  // ○

}  // namespace

std::string_view PegoraTranslationManager::GetFreePlayText() const { return kFreePlay.In(hubLang()); }
std::string_view PegoraTranslationManager::GetFreePlayLengthLabel() const { return kLength.In(hubLang()); }
std::string_view PegoraTranslationManager::GetFreePlayColoursLabel() const { return kColours.In(hubLang()); }
std::string_view PegoraTranslationManager::GetFreePlayRepeatsLabel() const { return kRepeats.In(hubLang()); }
std::string_view PegoraTranslationManager::GetFreePlayEmptiesLabel() const { return kEmpties.In(hubLang()); }
std::string_view PegoraTranslationManager::GetFreePlayRoundLimitLabel() const { return kRoundLimit.In(hubLang()); }

// The switch has no default, and ANY leaves it to reach the final return. A number outside the
// enumeration, which an enum with an int base can hold, therefore also reads as kAny instead of
// running off the end of the function.
std::string_view PegoraTranslationManager::GetFreePlayRepeatsValue(PegoraRepeatRule rule) const {
    switch (rule) {
        case PegoraRepeatRule::NONE: return kNo.In(hubLang());
        case PegoraRepeatRule::AT_MOST_TWICE: return kAtMostTwice.In(hubLang());
        case PegoraRepeatRule::ANY: break;
    }
    return kAny.In(hubLang());
}

// Built like GetFreePlayRepeatsValue: ANY and values outside the enumeration share the last
// return.
std::string_view PegoraTranslationManager::GetFreePlayEmptiesValue(PegoraEmptyRule rule) const {
    switch (rule) {
        case PegoraEmptyRule::NONE: return kNo.In(hubLang());
        case PegoraEmptyRule::AT_MOST_ONE: return kAtMostOne.In(hubLang());
        case PegoraEmptyRule::ANY: break;
    }
    return kAny.In(hubLang());
}

// Zero and negative limits both count as no limit, the same test GetFreePlaySummary makes, so the
// row and the summary agree.
std::string PegoraTranslationManager::GetFreePlayRoundLimitValue(int roundLimit) const {
    return roundLimit > 0 ? std::to_string(roundLimit) : std::string(kNoLimit.In(hubLang()));
}

std::string_view PegoraTranslationManager::GetFreePlayNewGameBtn() const { return kNewGame.In(hubLang()); }
std::string_view PegoraTranslationManager::GetFreePlayContinueBtn() const { return kContinue.In(hubLang()); }
std::string_view PegoraTranslationManager::GetFreePlayMaxTwiceMsg() const { return kMaxTwice.In(hubLang()); }
std::string_view PegoraTranslationManager::GetFreePlayNoCodeFitsMsg() const { return kNoCodeFits.In(hubLang()); }

// Puts the heading before the line from GetFreePlaySummary, then the rounds played. With 1 round
// the text ends in "· 1 Round", with 3 in "· 3 Rounds", since GetRoundsText picks the noun from
// the same number.
std::string PegoraTranslationManager::GetFreePlayInProgressText(const PegoraFreePlaySettings& settings,
                                                                int roundsPlayed) const {
    const PegoraLanguageType* lang = hubLang();
    std::string text(kInProgress.In(lang));
    text += ": ";
    text += GetFreePlaySummary(settings);
    // Leaves out the separator together with the count, so a game without a played round does not
    // end in a dangling dot.
    if (roundsPlayed > 0) {
        text += " \xC2\xB7 ";  // ·
        text += std::to_string(roundsPlayed);
        text += ' ';
        text += GetRoundsText(roundsPlayed);
    }
    return text;
}

// Builds five parts in a fixed order: length, colours, repeats, empty holes, round limit. Each
// part is always present, also when its rule forbids something. Length 4, 6 colours, both rules
// NONE and limit 0 give "4 pegs · 6 colours · no repeats · no empty · no limit".
std::string PegoraTranslationManager::GetFreePlaySummary(const PegoraFreePlaySettings& settings) const {
    const PegoraLanguageType* lang = hubLang();
    // The dot is written as its two UTF-8 bytes. The space after the last escape also ends it,
    // because a hex escape takes in every hex digit that follows; a letter such as "a" put there
    // directly would change the character.
    const std::string_view dot = " \xC2\xB7 ";  // ·
    // The view is turned into a string first because the standard library long had no + between a
    // string and a string_view; the += lines below take a view as it is.
    std::string text = std::to_string(settings.codeLength) + " " + std::string(kPegs.In(lang));
    text += dot;
    text += std::to_string(settings.colourCount) + " " + std::string(kColoursWord.In(lang));
    text += dot;
    // The last branch takes ANY and every other value, the same fallback as in
    // GetFreePlayRepeatsValue.
    text += settings.repeats == PegoraRepeatRule::NONE            ? kNoRepeats.In(lang)
            : settings.repeats == PegoraRepeatRule::AT_MOST_TWICE ? kRepeatsTwice.In(lang)
                                                                  : kRepeatsAny.In(lang);
    text += dot;
    // Falls back like the repeats part, so a value outside the enumeration reads as empty holes
    // without a limit, in line with GetFreePlayEmptiesValue.
    text += settings.empties == PegoraEmptyRule::NONE          ? kNoEmpty.In(lang)
            : settings.empties == PegoraEmptyRule::AT_MOST_ONE ? kEmptyOne.In(lang)
                                                               : kEmptyAny.In(lang);
    text += dot;
    if (settings.roundLimit > 0) {
        text += std::to_string(settings.roundLimit) + " " + std::string(kRoundsWord.In(lang));
    } else {
        text += kUnlimited.In(lang);
    }
    return text;
}

// Uses the same constant as GetFreePlayText, so rewording the menu entry also renames the
// statistics card.
std::string_view PegoraTranslationManager::GetStatsFreePlayTitle() const { return kFreePlay.In(hubLang()); }
std::string_view PegoraTranslationManager::GetStatsGamesLabel() const { return kGames.In(hubLang()); }
std::string_view PegoraTranslationManager::GetStatsNoFreePlayText() const { return kNoFreePlayYet.In(hubLang()); }

std::string_view PegoraTranslationManager::GetShowCodeBtn() const { return kShowCode.In(hubLang()); }
// The flag picks the triple first and the language is applied once to the result, so title and
// body cannot come out in different languages.
std::string_view PegoraTranslationManager::GetShowCodeMsg(bool isTitle) const {
    return (isTitle ? kShowCodeTitle : kShowCodeBody).In(hubLang());
}
std::string_view PegoraTranslationManager::GetEndPanelUnsolvedTitle(bool outOfRounds) const {
    return (outOfRounds ? kOutOfRounds : kCodeShown).In(hubLang());
}
std::string_view PegoraTranslationManager::GetEndPanelRetryBtn() const { return kRetry.In(hubLang()); }
std::string_view PegoraTranslationManager::GetUndoText() const { return kUndo.In(hubLang()); }
std::string_view PegoraTranslationManager::GetRedoText() const { return kRedo.In(hubLang()); }

// An empty separator means the default of the chosen style, a space between symbols and a comma
// with a space between words; a caller therefore cannot ask for no separator at all. For 2 and 1
// with a line break, the symbol style gives "2 ●" above "1 ○".
std::string PegoraTranslationManager::GetHintCountsText(int blacks, int whites, bool inWords,
                                                        std::string_view separator) const {
    const PegoraLanguageType* lang = hubLang();
    if (!inWords) {
        return std::to_string(blacks) + " " + std::string(kBlackSymbol) + std::string(separator.empty() ? " " : separator) +
               std::to_string(whites) + " " + std::string(kWhiteSymbol);
    }
    // Each count chooses its own form, and only exactly 1 is singular: 0 and 1 in Spanish give "0
    // negros, 1 blanco".
    return std::to_string(blacks) + " " + std::string((blacks == 1 ? kBlackOne : kBlackMany).In(lang)) +
           std::string(separator.empty() ? ", " : separator) + std::to_string(whites) + " " +
           std::string((whites == 1 ? kWhiteOne : kWhiteMany).In(lang));
}

// Only a hint with both counts at zero gets the sentence of its own. If just one is zero it is
// still spelled out, as in "0 right colour and place, 1 right colour", so the two numbers keep
// their places.
std::string PegoraTranslationManager::GetHintSpelledOut(int blacks, int whites) const {
    const PegoraLanguageType* lang = hubLang();
    if (blacks == 0 && whites == 0) return std::string(kNothingRight.In(lang));
    return std::to_string(blacks) + " " + std::string(kRightPlace.In(lang)) + ", " + std::to_string(whites) + " " +
           std::string(kRightColour.In(lang));
}

// Adds only the round in front and leaves the rest to GetHintSpelledOut, so an empty hint in round
// 3 reads "Round 3: no colour right".
std::string PegoraTranslationManager::GetRoundHintSpelledOut(int roundNumber, int blacks, int whites) const {
    return std::string(kRound.In(hubLang())) + " " + std::to_string(roundNumber) + ": " + GetHintSpelledOut(blacks, whites);
}

// Any mode other than 1 and 2 reads as off, negative numbers included.
std::string PegoraTranslationManager::GetHintCountsSettingText(int mode) const {
    const PegoraLanguageType* lang = hubLang();
    std::string text(kHintCountsSetting.In(lang));
    text += ": ";
    if (mode == 1) {
        // The symbol style is shown by a sample with fixed counts, "2 ● 1 ○", made by the function
        // that writes the real counts, so the setting looks like what it switches on. The 2 and 1
        // come from no game.
        text += GetHintCountsText(2, 1, false);
    } else if (mode == 2) {
        text += kInWords.In(lang);
    } else {
        text += kOff.In(lang);
    }
    return text;
}
