// Texts of every getter in each language, the composed texts and their dependence on the hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraRoundFinishableType.h"
#include "shell/PegoraLanguageType.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/TranslationTestHub.h"

namespace {

using Lang = const PegoraLanguageType*;
// These are addresses of the language objects, not copies. The every-getter test compares
// languages with lang == EN, so EN must be the same object that PegoraLanguageType::values lists.
const Lang EN = &PegoraLanguageType::EN;
const Lang ES = &PegoraLanguageType::ES;
const Lang PT = &PegoraLanguageType::PT;

using Getter = std::function<std::string(const PegoraTranslationManager&)>;

// The name is more than a label for failure messages: the Spanish and Portuguese test looks
// entries up by it to decide which may equal English. It points to a string literal and owns
// nothing.
struct NamedGetter {
    const char* name;
    // Takes the manager as an argument instead of capturing one, so a list built once can be run
    // again after each change of language or level.
    Getter get;
};

// Every getter with every argument value, so that a text missing in one language shows up by name.
std::vector<NamedGetter> allGetters() {
    using T = const PegoraTranslationManager&;
    // Getters that give a string_view need this explicit copy, because std::string does not
    // convert from a view implicitly and Getter must return a std::string. The entries written
    // without s already give something that converts.
    const auto s = [](std::string_view v) { return std::string(v); };
    // A getter or argument value is covered by the two list-driven tests only once it has an entry
    // here. An argument that changes the text is spelled out in the name, as in
    // "GetRoundsText(1)", so both branches are run and can be told apart on failure.
    std::vector<NamedGetter> g = {
        {"GetPinText", [=](T t) { return s(t.GetPinText()); }},
        {"GetUnsolvedText", [=](T t) { return s(t.GetUnsolvedText()); }},
        {"GetRoundsText(1)", [=](T t) { return s(t.GetRoundsText(1)); }},
        {"GetRoundsText(2)", [=](T t) { return s(t.GetRoundsText(2)); }},
        {"GetEmptyPinsText", [=](T t) { return s(t.GetEmptyPinsText()); }},
        {"GetDuplicatedPinsText", [=](T t) { return s(t.GetDuplicatedPinsText()); }},
        {"GetHelpMsg(true)", [=](T t) { return t.GetHelpMsg(true); }},
        {"GetHelpMsg(false)", [=](T t) { return t.GetHelpMsg(false); }},
        {"GetFirstMediumMsgText(true)", [=](T t) { return s(t.GetFirstMediumMsgText(true)); }},
        {"GetFirstMediumMsgText(false)", [=](T t) { return s(t.GetFirstMediumMsgText(false)); }},
        {"GetFirstHardMsgText(true)", [=](T t) { return s(t.GetFirstHardMsgText(true)); }},
        {"GetFirstHardMsgText(false)", [=](T t) { return s(t.GetFirstHardMsgText(false)); }},
        {"GetHowToPlayText", [=](T t) { return s(t.GetHowToPlayText()); }},
        {"GetHowToPlayPg1Text", [=](T t) { return s(t.GetHowToPlayPg1Text()); }},
        {"GetHowToPlayPg1White", [=](T t) { return s(t.GetHowToPlayPg1White()); }},
        {"GetHowToPlayPg1Black", [=](T t) { return s(t.GetHowToPlayPg1Black()); }},
        {"GetHowToPlayPg2Text", [=](T t) { return s(t.GetHowToPlayPg2Text()); }},
        {"GetHowToPlayPg3Text1", [=](T t) { return s(t.GetHowToPlayPg3Text1()); }},
        {"GetHowToPlayPg3Text2", [=](T t) { return s(t.GetHowToPlayPg3Text2()); }},
        {"GetFinishBtnTxt", [=](T t) { return s(t.GetFinishBtnTxt()); }},
        {"GetExitBtnTxt", [=](T t) { return s(t.GetExitBtnTxt()); }},
        {"GetExceedMaxColorRepetitionMsg", [=](T t) { return s(t.GetExceedMaxColorRepetitionMsg()); }},
        {"GetTurnText(true)", [=](T t) { return s(t.GetTurnText(true)); }},
        {"GetTurnText(false)", [=](T t) { return s(t.GetTurnText(false)); }},
        {"GetEndPanelTitle", [=](T t) { return s(t.GetEndPanelTitle()); }},
        {"GetEndPanelMultiplayerTitle(true)", [=](T t) { return s(t.GetEndPanelMultiplayerTitle(true)); }},
        {"GetEndPanelMultiplayerTitle(false)", [=](T t) { return s(t.GetEndPanelMultiplayerTitle(false)); }},
        {"GetEndPanelTimeLabel(true)", [=](T t) { return s(t.GetEndPanelTimeLabel(true)); }},
        {"GetEndPanelTimeLabel(false)", [=](T t) { return s(t.GetEndPanelTimeLabel(false)); }},
        {"GetEndPanelRoundLabel(true)", [=](T t) { return s(t.GetEndPanelRoundLabel(true)); }},
        {"GetEndPanelRoundLabel(false)", [=](T t) { return s(t.GetEndPanelRoundLabel(false)); }},
        {"GetEndPanelNextBtn", [=](T t) { return s(t.GetEndPanelNextBtn()); }},
        {"GetEndPanelHomeBtn", [=](T t) { return s(t.GetEndPanelHomeBtn()); }},
        {"GetEndPanelRematchBtn", [=](T t) { return s(t.GetEndPanelRematchBtn()); }},
        {"GetEndPanelReviewBtn", [=](T t) { return s(t.GetEndPanelReviewBtn()); }},
        {"GetRateGameTitle", [=](T t) { return s(t.GetRateGameTitle()); }},
        {"GetRateGameText", [=](T t) { return s(t.GetRateGameText()); }},
        {"GetYesString", [=](T t) { return s(t.GetYesString()); }},
        {"GetNoString", [=](T t) { return s(t.GetNoString()); }},
        {"GetOpponentExitMatchMsg(true)", [=](T t) { return s(t.GetOpponentExitMatchMsg(true)); }},
        {"GetOpponentExitMatchMsg(false)", [=](T t) { return s(t.GetOpponentExitMatchMsg(false)); }},
        {"GetMultiplayerText", [=](T t) { return s(t.GetMultiplayerText()); }},
        {"GetMultiplayerScreenText(true)", [=](T t) { return s(t.GetMultiplayerScreenText(true)); }},
        {"GetMultiplayerScreenText(false)", [=](T t) { return s(t.GetMultiplayerScreenText(false)); }},
        {"GetPlayText", [=](T t) { return s(t.GetPlayText()); }},
        {"GetPrivateFieldLabel(true)", [=](T t) { return s(t.GetPrivateFieldLabel(true)); }},
        {"GetPrivateFieldLabel(false)", [=](T t) { return s(t.GetPrivateFieldLabel(false)); }},
        {"GetPrivateCodeMinimumSizeMsg", [=](T t) { return s(t.GetPrivateCodeMinimumSizeMsg()); }},
        {"GetLodingMatchText", [=](T t) { return s(t.GetLodingMatchText()); }},
        {"GetCancelText", [=](T t) { return s(t.GetCancelText()); }},
        {"GetConnectionLostText", [=](T t) { return s(t.GetConnectionLostText()); }},
        {"GetMultiplayerWinCountTxt(3)", [=](T t) { return t.GetMultiplayerWinCountTxt(3); }},
        {"GetMultiplayerGameCountTxt(3)", [=](T t) { return t.GetMultiplayerGameCountTxt(3); }},
    };
    // The lambda copies the pointer d, so it stays usable after the loop variable is gone. These
    // entries share one name, so exempting "GetDiffText" by name would exempt each level at once.
    for (const PegoraDifficultyType* d : PegoraDifficultyType::values) {
        g.push_back({"GetDiffText", [=](T t) { return s(t.GetDiffText(d)); }});
    }
    for (const PegoraRoundFinishableType* f : PegoraRoundFinishableType::values) {
        // A finishable status has nothing to complain about: the finish-message table expects ""
        // for FINISHABLE_OK, which the non-empty check would reject.
        if (f->isFinishable) continue;
        g.push_back({"GetFinishBtnMessage", [=](T t) { return t.GetFinishBtnMessage(f); }});
    }
    // The toast constants are listed by hand, so a new one must be added here to be checked for a
    // missing or untranslated text.
    for (PegoraToastMessageType m : {TOAST_LAUNCHING_STORE_ERROR, TOAST_SERVER_ERROR, TOAST_JOING_ERROR,
                                     TOAST_MATCH_DRAW, TOAST_ABANDONED_MATCHES, TOAST_JOIN_LOST}) {
        g.push_back({"GetToastMessage", [=](T t) { return s(t.GetToastMessage(m)); }});
    }
    // The order of the list matters to callers, since the every-getter test pairs texts from
    // different languages by their index in it.
    return g;
}

// GoogleTest builds a new fixture for each test, so each starts with its own hub and no language,
// level or match carries over. A test calls set() to change the hub and then reads through
// texts(), which shows that the texts follow the hub's state without the manager being told of a
// change.
class PegoraTranslationManagerTest : public ::testing::Test {
protected:
    // Language and level of the hub, and a current match whose code has targetCount pins.
    void set(Lang lang, const PegoraDifficultyType& diff = PegoraDifficultyType::EASY, int targetCount = 4) {
        hub_.setLanguage(lang);
        hub_.setDifficulty(diff);
        // The helper's board is built as EASY whatever diff is. After set(EN, HARD, 6) the hub's
        // selected level is HARD while the match holds an EASY board with a six-pin code, so a
        // text that took its level from the match would show up as wrong.
        hub_.setMatchWithCodeLength(targetCount);
    }
    // Ask for this again after each change instead of keeping the reference: setDeviceLanguage
    // destroys the hub and makes another, and a reference taken earlier would belong to the old
    // one.
    const PegoraTranslationManager& texts() { return hub_.translations(); }

    // Installs in-memory platform services while it lives and puts the previous ones back on
    // destruction, so tests leave the global services as they found them.
    TranslationTestHub hub_;
};

// Runs on two levels because the help body has one wording for MEDIUM and another for the rest;
// one level alone would leave a wording unread.
TEST_F(PegoraTranslationManagerTest, EveryGetterHasATextInEachLanguageAndTheDisabledOnesReadEnglish) {
    const std::vector<NamedGetter> getters = allGetters();
    for (const PegoraDifficultyType* diff : {&PegoraDifficultyType::MEDIUM, &PegoraDifficultyType::HARD}) {
        // Collected anew for each level, since the help title and body change with it and a
        // disabled language has to match the English of the same level.
        std::vector<std::string> english;
        // English must come before any disabled language in values: english is filled during the
        // EN pass, and a disabled language visited earlier would index an empty vector.
        for (Lang lang : PegoraLanguageType::values) {
            set(lang, *diff);
            for (std::size_t i = 0; i < getters.size(); ++i) {
                const std::string text = getters[i].get(texts());
                // EXPECT rather than ASSERT lets the loop go on, so one run reports each missing
                // text and not just the first.
                EXPECT_FALSE(text.empty()) << getters[i].name << " in " << lang->LangCode;
                // One push per getter, in list order, keeps english[i] the English text of
                // getters[i].
                if (lang == EN) english.push_back(text);
                // A disabled language may have texts of its own, but the player must not see them:
                // each getter has to answer exactly as in English.
                if (!lang->Enabled) {
                    EXPECT_EQ(text, english[i]) << getters[i].name << " in " << lang->LangCode;
                }
            }
        }
    }
}

// All three languages are read on the same level, so a difference comes from the language and not
// the level. For the help title that means comparing "Hard Board" with "Nivel Difícil".
TEST_F(PegoraTranslationManagerTest, SpanishAndPortugueseTextsDifferFromEnglishWhereTheyShould) {
    // A getter that answers English in another language means its column was wired wrongly.
    // Only the texts that are the same word in two languages are exempt.
    const std::vector<std::string> sameAsEnglish = {"GetMultiplayerText", "GetMultiplayerWinCountTxt(3)",
                                                    "GetMultiplayerGameCountTxt(3)"};
    const std::vector<NamedGetter> getters = allGetters();
    for (const NamedGetter& g : getters) {
        // Comparing the std::string elements with g.name goes by content, argument part included.
        // An entry spelled differently from the name in allGetters would exempt nothing.
        const bool exempt = std::find(sameAsEnglish.begin(), sameAsEnglish.end(), g.name) != sameAsEnglish.end();
        set(EN, PegoraDifficultyType::HARD);
        // Each text is held as an owned string before the next set() switches the hub's language,
        // so the three can be compared afterwards.
        const std::string english = g.get(texts());
        set(ES, PegoraDifficultyType::HARD);
        const std::string spanish = g.get(texts());
        set(PT, PegoraDifficultyType::HARD);
        const std::string portuguese = g.get(texts());
        // Exempt texts are asserted equal instead of being skipped. If one is translated later,
        // this branch fails until its name is taken off the list.
        if (exempt) {
            EXPECT_EQ(spanish, english) << g.name;
            EXPECT_EQ(portuguese, english) << g.name;
        } else {
            EXPECT_NE(portuguese, english) << g.name;
            // Spanish "NO" is excused, while Portuguese "NÃO" has already been checked above. The
            // string_view makes this a comparison of characters; comparing the two const char
            // pointers directly would compare addresses.
            if (std::string_view(g.name) != "GetNoString") {
                EXPECT_NE(spanish, english) << g.name;
            }
        }
    }
}

// Catches what the list-driven tests cannot. A Portuguese text placed in the Spanish column is
// neither empty nor equal to English, so it passes both of them and fails only against an exact
// expectation.
TEST_F(PegoraTranslationManagerTest, ExactTextsTable) {
    struct Case {
        Lang lang;
        Getter get;
        const char* expected;
    };
    using T = const PegoraTranslationManager&;
    const auto s = [](std::string_view v) { return std::string(v); };
    // The whole text is compared, so accents, colour tags, line breaks and the trailing space of
    // labels such as "Best Time: " all count. Adjacent literals are joined by the compiler, so a
    // break between them must keep the space between words.
    const Case cases[] = {
        {EN, [=](T t) { return s(t.GetPinText()); }, "PEGS"},
        {ES, [=](T t) { return s(t.GetPinText()); }, "PINES"},
        {PT, [=](T t) { return s(t.GetPinText()); }, "PINOS"},
        {ES, [=](T t) { return s(t.GetNoString()); }, "NO"},
        {PT, [=](T t) { return s(t.GetNoString()); }, "NÃO"},
        {ES, [=](T t) { return s(t.GetYesString()); }, "SÍ"},
        {ES, [=](T t) { return s(t.GetCancelText()); }, "CANCELAR"},
        {PT, [=](T t) { return s(t.GetCancelText()); }, "CANCELAR"},
        {ES, [=](T t) { return s(t.GetRateGameText()); }, "¿Calificar con 5*?"},
        {PT, [=](T t) { return s(t.GetEndPanelTitle()); }, "Você Venceu"},
        {EN, [=](T t) { return s(t.GetEndPanelTimeLabel(true)); }, "Best Time: "},
        {ES, [=](T t) { return s(t.GetEndPanelTimeLabel(false)); }, "Tiempo: "},
        {PT, [=](T t) { return s(t.GetEndPanelRoundLabel(true)); }, "Melhor Partida: "},
        {EN, [=](T t) { return s(t.GetEndPanelRoundLabel(false)); }, "Rounds: "},
        {PT, [=](T t) { return s(t.GetEndPanelHomeBtn()); }, "Início"},
        {ES, [=](T t) { return s(t.GetEndPanelReviewBtn()); }, "Revisar la Solución"},
        {EN, [=](T t) { return s(t.GetEndPanelMultiplayerTitle(true)); }, "You Win"},
        {ES, [=](T t) { return s(t.GetEndPanelMultiplayerTitle(true)); }, "Ganaste"},
        {ES, [=](T t) { return s(t.GetEndPanelMultiplayerTitle(false)); }, "El Oponente Ganó"},
        {PT, [=](T t) { return s(t.GetTurnText(false)); }, "Turno do Oponente"},
        {ES, [=](T t) { return s(t.GetPrivateFieldLabel(false)); }, "Código Privado:"},
        {EN, [=](T t) { return s(t.GetLodingMatchText()); }, "WAITING FOR ANOTHER PLAYER"},
        {PT, [=](T t) { return s(t.GetExceedMaxColorRepetitionMsg()); },
         "Nos níveis difícil e insano, você só pode colocar 2 pinos da mesma cor."},
        {ES, [=](T t) { return s(t.GetOpponentExitMatchMsg(false)); },
         "El otro jugador dejó el juego. ¿Quieres seguir jugando solo?"},
        {EN, [=](T t) { return s(t.GetFirstHardMsgText(false)); },
         "On this difficulty level, the secret code may have one empty peg, and also up to 2 pegs of the same "
         "color. Good luck!"},
        {EN, [=](T t) { return s(t.GetHowToPlayPg1White()); },
         "One of your guess pegs...\nHas the <color=#8eed93ff>correct color</color>\nBut is in the "
         "<color=#bd6b6bff>wrong position</color>"},
        {PT, [=](T t) { return s(t.GetHowToPlayPg1Black()); },
         "Um dos seus pinos de palpite...\nTem a <color=#8eed93ff>cor certa</color>\nE está na "
         "<color=#8eed93ff>posição certa</color>"},
        {EN, [=](T t) { return s(t.GetHowToPlayPg3Text1()); }, "Now let\u2019s see an example:"},
        {ES, [=](T t) { return s(t.GetHowToPlayPg3Text1()); }, "Veamos un ejemplo:"},
        {EN, [=](T t) { return s(t.GetHowToPlayPg1Text()); },
         "You are a code breaker, and your goal is to guess the secret code.\n\nThe code is a sequence of "
         "colored pegs, and in each round after you make a guess, you will get hints which will help to improve "
         "your guess. Repeat this until you figure out the secret code.\n\nThe hints are either WHITE or "
         "<color=#565454ff>BLACK</color>:"},
        {PT, [=](T t) { return s(t.GetHowToPlayPg3Text2()); },
         "O 3º e 4º pinos são uma combinação perfeita, é por isso que você vê 2 pinos "
         "<color=#565454ff>PRETOS</color> na dica. O segundo pino tem a cor certa, mas está na posição errada, "
         "então você recebe um pino de dica BRANCO. O 1º pino está completamente errado, então você não recebe "
         "dicas para ele.\n\nIsso é tudo - boa sorte e divirta-se!"},
        {ES, [=](T t) { return s(t.GetMultiplayerScreenText(false)); },
         "Juega contra otros jugadores. Los jugadores hacen turnos alternativos con tiempo limitado. El primero "
         "en golpear el código secreto gana el juego."},
        {EN, [=](T t) { return s(t.GetMultiplayerScreenText(true)); },
         "To play against a friend, type a 5 digit number and tell it to your friend so he can join using the "
         "same number."},
        {ES, [=](T t) { return s(t.GetToastMessage(TOAST_JOING_ERROR)); },
         "Error al unir partida multijugador. Inténtalo de nuevo."},
        {EN, [=](T t) { return s(t.GetToastMessage(TOAST_JOING_ERROR)); }, "Error joing multiplayer match. Try again."},
        {PT, [=](T t) { return s(t.GetToastMessage(TOAST_LAUNCHING_STORE_ERROR)); }, "Erro ao iniciar a loja!"},
        {ES, [=](T t) { return s(t.GetToastMessage(TOAST_MATCH_DRAW)); }, "El partido terminó en empate!"},
        {PT, [=](T t) { return s(t.GetToastMessage(TOAST_ABANDONED_MATCHES)); },
         "Muitas partidas abandonadas. Por favor, tente novamente mais tarde."},
        {EN, [=](T t) { return s(t.GetToastMessage(TOAST_SERVER_ERROR)); },
         "There was an error connecting to the server."},
        {PT, [=](T t) { return s(t.GetMultiplayerText()); }, "Multiplayer"},
    };
    // Rows run with the defaults of set(), level EASY and a four-pin code. Texts that depend on
    // either belong in the finish-message and help tests, which choose them per row.
    for (const Case& c : cases) {
        set(c.lang);
        EXPECT_EQ(c.get(texts()), c.expected) << "in " << c.lang->LangCode;
    }
}

// The hub stays on EASY throughout, so getting "insane" or "médio" shows that the name comes from
// the argument and not from the selected level.
TEST_F(PegoraTranslationManagerTest, DifficultyNames) {
    struct Case {
        const PegoraDifficultyType* diff;
        const char* en;
        const char* es;
        const char* pt;
    };
    const Case cases[] = {
        {&PegoraDifficultyType::EASY, "easy", "fácil", "fácil"},
        {&PegoraDifficultyType::MEDIUM, "medium", "medio", "médio"},
        {&PegoraDifficultyType::HARD, "hard", "difícil", "difícil"},
        {&PegoraDifficultyType::INSANE, "insane", "insano", "insano"},
    };
    for (const Case& c : cases) {
        set(EN);
        EXPECT_EQ(texts().GetDiffText(c.diff), c.en);
        set(ES);
        EXPECT_EQ(texts().GetDiffText(c.diff), c.es);
        set(PT);
        EXPECT_EQ(texts().GetDiffText(c.diff), c.pt);
    }
    // A null level gives an empty name instead of being dereferenced.
    EXPECT_EQ(texts().GetDiffText(nullptr), "");
    // Passes the object instead of its address; both forms must work. The expected "médio" relies
    // on the loop having left the hub in Portuguese.
    EXPECT_EQ(texts().GetDiffText(PegoraDifficultyType::MEDIUM), "médio");
}

TEST_F(PegoraTranslationManagerTest, PluralsOfRoundsAndCounters) {
    struct RoundCase {
        Lang lang;
        int value;
        const char* expected;
    };
    // Round labels turn plural above 1: 2 and 5 give "Rounds" or "Rodadas", while 1, 0 and -3 keep
    // the singular.
    const RoundCase rounds[] = {
        {ES, 1, "Ronda"}, {ES, 2, "Rondas"}, {PT, 0, "Rodada"}, {PT, 5, "Rodadas"},
        {EN, 1, "Round"}, {EN, 2, "Rounds"}, {EN, -3, "Round"},
    };
    for (const RoundCase& c : rounds) {
        set(c.lang);
        EXPECT_EQ(texts().GetRoundsText(c.value), c.expected) << c.value << " in " << c.lang->LangCode;
    }
    struct CountCase {
        int count;
        const char* wins;
        const char* matches;
    };
    // Counters follow another rule than round labels: exactly 1 is singular and the rest plural,
    // so 0 gives "0 WINS" and -1 gives "-1 WINS". Digits are not grouped, so 123456 stays as it
    // is, unlike the codes-left counts.
    const CountCase counts[] = {
        {0, "0 WINS", "0 MATCHES"}, {1, "1 WIN", "1 MATCH"}, {2, "2 WINS", "2 MATCHES"},
        {-1, "-1 WINS", "-1 MATCHES"}, {123456, "123456 WINS", "123456 MATCHES"},
    };
    // The counters read the same in all three languages, which is why they are on the
    // sameAsEnglish list.
    for (Lang lang : {EN, ES, PT}) {
        set(lang);
        for (const CountCase& c : counts) {
            EXPECT_EQ(texts().GetMultiplayerWinCountTxt(c.count), c.wins) << lang->LangCode;
            EXPECT_EQ(texts().GetMultiplayerGameCountTxt(c.count), c.matches) << lang->LangCode;
        }
    }
}

// The helper's count shows an estimate with only the digits it supports, an exact count whole.
TEST_F(PegoraTranslationManagerTest, CodesLeftCountsShowTheDigitsTheyCanStandBehind) {
    struct Case {
        Lang lang;
        std::uint64_t count;
        bool exact;
        // Number of leading digits to keep in an estimate. The exact rows pass 0 and still expect
        // the whole count.
        int digits;
        const char* expected;
    };
    // An estimate gets a "~" and is rounded to its leading digits: 314159 becomes 300,000 with one
    // digit, 310,000 with two and 314,000 with three. Rounding may carry into a new digit, as 96
    // with one digit becomes 100, while 7 has nothing to round. English groups thousands with
    // commas, Spanish and Portuguese with dots, and an exact 1 takes the singular "code".
    const Case cases[] = {
        {EN, 1, true, 0, "1 code left"},
        {EN, 360, true, 0, "360 codes left"},
        {EN, 1073741824, true, 0, "1,073,741,824 codes left"},  // a known space, whole
        {EN, 314159, false, 1, "~300,000 codes left"},          // good to about ±11%: one digit
        {EN, 314159, false, 2, "~310,000 codes left"},
        {EN, 314159, false, 3, "~314,000 codes left"},
        {EN, 96, false, 1, "~100 codes left"},
        {EN, 7, false, 1, "~7 codes left"},
        {ES, 314159, false, 1, "~300.000 códigos posibles"},
        {PT, 2718281, false, 2, "~2.700.000 códigos possíveis"},
    };
    for (const Case& c : cases) {
        set(c.lang);
        EXPECT_EQ(texts().GetCodesLeftText(c.count, c.exact, c.digits), c.expected) << c.count;
    }
}

TEST_F(PegoraTranslationManagerTest, FinishMessagesNameTheCurrentCodeLength) {
    struct Case {
        Lang lang;
        const PegoraRoundFinishableType* status;
        int targetCount;
        const char* expected;
    };
    // The guess-not-set message carries the code length, so it is tried with 4, 5 and 6; the other
    // messages hold no such number. FINISHABLE_OK and a null status both give an empty text.
    const Case cases[] = {
        {EN, &PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET, 5, "Put all 5 guesses first!"},
        {EN, &PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET, 4, "Put all 4 guesses first!"},
        {ES, &PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET, 6,
         "Primero, coloque los 6 pines de suposición!"},
        {PT, &PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET, 5, "Primeiro, posicione os 5 pinos do palpite!"},
        {ES, &PegoraRoundFinishableType::NOT_FINISHABLE_EXCEED_GUESS_NOT_SET, 5,
         "¡Solo una suposición puede estar vacía!"},
        {PT, &PegoraRoundFinishableType::NOT_FINISHABLE_EXCEED_GUESS_NOT_SET, 5, "Apenas um palpite pode ser vazio!"},
        {EN, &PegoraRoundFinishableType::NOT_FINISHABLE_TOO_SOON, 5, "Please try again in 1 second."},
        {ES, &PegoraRoundFinishableType::NOT_FINISHABLE_TOO_SOON, 5, "Por favor intente nuevamente en 1 segundo."},
        {PT, &PegoraRoundFinishableType::NOT_FINISHABLE_REPEATED_GUESS_STATIC, 5, "Mesmo palpite da rodada anterior."},
        {EN, &PegoraRoundFinishableType::NOT_FINISHABLE_REPEATED_GUESS_STATIC, 5, "Same Guess as previous round."},
        {EN, &PegoraRoundFinishableType::FINISHABLE_OK, 5, ""},
        {ES, &PegoraRoundFinishableType::FINISHABLE_OK, 5, ""},
        {PT, &PegoraRoundFinishableType::FINISHABLE_OK, 5, ""},
        {EN, nullptr, 5, ""},
    };
    // The rules hand the status over by reference.
    set(EN, PegoraDifficultyType::HARD, 6);
    // The 6 comes from the match that set() has just made, not from the status, which is the same
    // object the table uses with 4 and 5.
    EXPECT_EQ(texts().GetFinishBtnMessage(PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET),
              "Put all 6 guesses first!");
    for (const Case& c : cases) {
        set(c.lang, PegoraDifficultyType::EASY, c.targetCount);
        // The last row has a null status, so the failure message must test the pointer before
        // reading its name.
        EXPECT_EQ(texts().GetFinishBtnMessage(c.status), c.expected)
            << (c.status ? c.status->name : "null") << " in " << c.lang->LangCode;
    }
}

TEST_F(PegoraTranslationManagerTest, HelpTitleAndBodyFollowTheSelectedLevel) {
    struct Case {
        Lang lang;
        const PegoraDifficultyType* diff;
        const char* title;
    };
    // The title joins the capitalised level name with a word for the board, in each language's own
    // order: "hard" gives "Hard Board", while "difícil" gives "Nivel Difícil".
    const Case titles[] = {
        {EN, &PegoraDifficultyType::HARD, "Hard Board"},
        {ES, &PegoraDifficultyType::HARD, "Nivel Difícil"},
        {PT, &PegoraDifficultyType::MEDIUM, "Nível Médio"},
        {ES, &PegoraDifficultyType::EASY, "Nivel Fácil"},
        {EN, &PegoraDifficultyType::INSANE, "Insane Board"},
    };
    for (const Case& c : titles) {
        set(c.lang, *c.diff);
        EXPECT_EQ(texts().GetHelpMsg(true), c.title);
    }

    // The wording for MEDIUM, where colours may repeat without limit and no empty peg is
    // mentioned.
    const std::string mediumEn =
        "On this difficulty level, the secret code may have repeated colors. No limit on the number of repetitions.";
    const std::string otherEn =
        "On this difficulty level, the secret code may have an empty peg, and also up to 2 pegs of the same color. "
        "Empty pegs do not provide any kind of hint.";
    set(EN, PegoraDifficultyType::MEDIUM);
    EXPECT_EQ(texts().GetHelpMsg(false), mediumEn);
    // The three other levels, EASY among them, are expected to share one body, so a change to that
    // text shows on all of them.
    for (const PegoraDifficultyType* d : {&PegoraDifficultyType::EASY, &PegoraDifficultyType::HARD,
                                          &PegoraDifficultyType::INSANE}) {
        set(EN, *d);
        EXPECT_EQ(texts().GetHelpMsg(false), otherEn) << d->diffCode;
    }
    set(PT, PegoraDifficultyType::MEDIUM);
    // Portuguese is checked on MEDIUM and Spanish on INSANE, so each of the two wordings is also
    // pinned down in a second language.
    EXPECT_EQ(texts().GetHelpMsg(false),
              "Nesse nível de dificuldade, a solução pode ter cores repetidas. Sem limite para o número de repetições.");
    set(ES, PegoraDifficultyType::INSANE);
    EXPECT_EQ(texts().GetHelpMsg(false),
              "En este nivel de dificultad, la solución puede tener un pin vacío y hasta 2 pines del mismo color. "
              "Los pasadores vacíos no proporcionan ningún tipo de pista.");
}

// Leaves set() out on purpose of the check: it would overwrite the language the hub picked from
// the device when it was made. A system language of "fr" has to end in English texts, and the
// title "Easy Board" shows that a new hub starts on EASY.
TEST_F(PegoraTranslationManagerTest, FrenchDeviceReadsEnglish) {
    hub_.setDeviceLanguage("fr");
    EXPECT_EQ(texts().GetFinishBtnTxt(), "FINISH");
    EXPECT_EQ(texts().GetDiffText(&PegoraDifficultyType::MEDIUM), "medium");
    EXPECT_EQ(texts().GetHelpMsg(true), "Easy Board");
}

// A plain TEST without the fixture, because the manager is built here with no hub behind it.
TEST(PegoraTranslationManagerWithoutHubTest, EnglishTextsAndSafeDefaults) {
    const PegoraTranslationManager texts(nullptr);
    EXPECT_EQ(texts.GetPinText(), "PEGS");
    // With no hub there is no match to ask, so the code length reads as 0 and the sentence is
    // still composed.
    EXPECT_EQ(texts.GetFinishBtnMessage(&PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET),
              "Put all 0 guesses first!");
    // With no selected level the name part is empty, which leaves the leading space of the English
    // pattern in place.
    EXPECT_EQ(texts.GetHelpMsg(true), " Board");
    // A value that matches no toast message gives an empty text, for a number too high as well as
    // for a negative one on the next line.
    EXPECT_EQ(texts.GetToastMessage(static_cast<PegoraToastMessageType>(99)), "");
    EXPECT_EQ(texts.GetToastMessage(static_cast<PegoraToastMessageType>(-1)), "");
}

}  // namespace
