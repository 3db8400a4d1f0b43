// The texts of every getter in English, Spanish and Portuguese (UTF-8), and the language choice.
#include "shell/PegoraTranslationManager.h"

#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraRoundFinishableType.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraLanguageType.h"
#include "shell/PegoraUtil.h"

namespace {

// One text in the three languages that have texts. All literals: views into static storage.
struct Texts {
    // The order en, es, pt matters: the constants below fill these fields by position, and since
    // they share one type, two swapped texts still compile. Leaving out the last text compiles too
    // and gives an empty Portuguese view.
    std::string_view en;
    std::string_view es;
    std::string_view pt;
};

// PT gives Portuguese, ES Spanish, every other language (EN, FR, DE) English.
std::string_view pick(const Texts& texts, const PegoraLanguageType* lang) {
    // Languages are told apart by the address of their constant, not by content. A copy of PT
    // would match neither test and end up with the English text.
    if (lang == &PegoraLanguageType::PT) return texts.pt;
    if (lang == &PegoraLanguageType::ES) return texts.es;
    // The unconditional last return also covers a null pointer, so a caller gets a text whatever
    // it passes.
    return texts.en;
}

// ---- Plain texts ----
constexpr Texts kPinText{"PEGS", "PINES", "PINOS"};
constexpr Texts kUnsolvedText{"UNSOLVED", "INCONCLUSO", "INACABADO"};
constexpr Texts kHowToPlayText{"How to Play", "Cómo Jugar", "Como Jogar"};
constexpr Texts kLodingMatchText{"WAITING FOR ANOTHER PLAYER", "ESPERANDO A OTRO JUGADOR", "ESPERANDO OUTRO JOGADOR"};
constexpr Texts kCancelText{"CANCEL", "CANCELAR", "CANCELAR"};
// Only the commas separate the languages here. Adjacent string literals are joined, so dropping
// the comma after the English line would merge it with the Spanish one, move Portuguese into the
// Spanish slot and leave pt empty.
constexpr Texts kConnectionLostText{"Connection to the server lost. Trying again…",
                                    "Se perdió la conexión con el servidor. Reintentando…",
                                    "A conexão com o servidor caiu. Tentando de novo…"};
constexpr Texts kRateGameTitle{"Rate the game", "Valorar el juego", "Avalie o jogo"};
constexpr Texts kRateGameText{"Rate with 5*?", "¿Calificar con 5*?", "Avaliar com 5*?"};
// The lengths of these views are bytes, not characters: "SÍ" is 3 bytes, because Í takes two in
// UTF-8. Code that cuts or measures a text must not assume one byte for each letter.
constexpr Texts kYesString{"YES", "SÍ", "SIM"};
constexpr Texts kNoString{"NO", "NO", "NÃO"};
// GetMultiplayerText reads only the English field and skips the language choice. If the entries
// ever differ, that getter has to go through pick like its neighbours.
constexpr Texts kMultiplayerText{"Multiplayer", "Multiplayer", "Multiplayer"};
constexpr Texts kEmptyPinsText{"EMPTY PEGS", "PINES VACÍOS", "PINOS VAZIOS"};
constexpr Texts kDuplicatedPinsText{"DUPLICATE PEGS", "PINES DUPLICADOS", "PINOS DUPLICADOS"};
constexpr Texts kNoBoardsMsgTitle{"No boards", "Sin tableros", "Sem tabuleiros"};
constexpr Texts kNoBoardsMsgText{
    "The boards of this level could not be loaded. Reinstalling the game should bring them back.",
    "No se pudieron cargar los tableros de este nivel. Reinstalar el juego debería recuperarlos.",
    "Não foi possível carregar os tabuleiros deste nível. Reinstalar o jogo deve recuperá-los."};
// The limit of 2 is typed into each translation and not taken from the rules code, so changing the
// rule means editing all three strings by hand.
constexpr Texts kExceedMaxColorRepetitionMsg{"On hard and insane you may only place 2 pegs of same color.", "En los niveles difícil y insano, solo puedes colocar 2 pines del mismo color.", "Nos níveis difícil e insano, você só pode colocar 2 pinos da mesma cor."};
constexpr Texts kPrivateCodePlaceholder{"4+ digits", "4+ dígitos", "4+ dígitos"};
constexpr Texts kPrivateCodeMinimumSizeMsg{"The private code must be at least 4 digits.", "El código privado debe tener al menos 4 dígitos.", "O código privado deve ter pelo menos 4 dígitos."};
constexpr Texts kEndPanelTitle{"You Win", "Ganaste", "Você Venceu"};
// The space after the colon belongs to the text, so a value appended directly is already separated
// from its label. Trimming it would make the two run together.
constexpr Texts kEndPanelTimeLabel_isBestTrue{"Best Time: ", "Mejor Tiempo: ", "Melhor Tempo: "};
constexpr Texts kEndPanelTimeLabel_isBestFalse{"Time: ", "Tiempo: ", "Tempo: "};
constexpr Texts kEndPanelRoundLabel_isBestTrue{"Best Match: ", "Mejor Partido: ", "Melhor Partida: "};
constexpr Texts kEndPanelRoundLabel_isBestFalse{"Rounds: ", "Rondas: ", "Rodadas: "};
constexpr Texts kEndPanelNextBtn{"Next", "Próximo", "Próxima"};
constexpr Texts kEndPanelHomeBtn{"Home", "Inicio", "Início"};
constexpr Texts kEndPanelRematchBtn{"Rematch", "Revancha", "Revanche"};
constexpr Texts kEndPanelReviewBtn{"Review Solution", "Revisar la Solución", "Rever Solução"};
constexpr Texts kFinishBtnTxt{"FINISH", "TERMINAR", "FINALIZAR"};
constexpr Texts kExitBtnTxt{"EXIT", "SALIR", "SAIR"};
// Where two constants differ only in a True or False ending, a getter with a bool parameter of
// that name picks between them: here isTitle true gives the heading and false the body of the same
// dialog.
constexpr Texts kFirstMediumMsgText_isTitleTrue{"Duplicate Pegs", "Pines Duplicados", "Pinos Duplicados"};
constexpr Texts kFirstMediumMsgText_isTitleFalse{"On this difficulty level, the secret code may have repeated colors. Good luck!", "En este nivel de dificultad, el código secreto puede tener colores repetidos. ¡Buena suerte!", "Nesse nível de dificuldade, a solução pode ter cores repetidas. Boa sorte!"};
constexpr Texts kFirstHardMsgText_isTitleTrue{"Duplicate and Empty", "Duplicados y Vacíos", "Duplicados e Vazios"};
constexpr Texts kFirstHardMsgText_isTitleFalse{"On this difficulty level, the secret code may have one empty peg, and also up to 2 pegs of the same color. Good luck!", "En este nivel de dificultad, la solución puede tener un pin vacío y hasta 2 pines del mismo color. ¡Buena suerte!", "Nesse nível de dificuldade, a solução pode ter um pino vazio e até 2 pinos da mesma cor. Boa sorte!"};
constexpr Texts kOpponentExitMatchMsg_isTitleTrue{"Opponent Gives Up", "El Oponente se Rinde", "Oponente Desistiu"};
constexpr Texts kOpponentExitMatchMsg_isTitleFalse{"The other player left the game. Do you want to continue playing alone?", "El otro jugador dejó el juego. ¿Quieres seguir jugando solo?", "O outro jogador abandonou a partida. Deseja continuar jogando sozinho?"};
// There is no matching isWinner-true constant: for the winner, GetEndPanelMultiplayerTitle reuses
// kEndPanelTitle.
constexpr Texts kEndPanelMultiplayerTitle_isWinnerFalse{"Opponent Won", "El Oponente Ganó", "Oponente Venceu"};
constexpr Texts kPlayText{"PLAY", "JUGAR", "JOGAR"};
constexpr Texts kPrivateFieldLabel_isCheckTrue{"Private Match", "Juego Privado", "Partida Privada"};
constexpr Texts kPrivateFieldLabel_isCheckFalse{"Private Code:", "Código Privado:", "Código Privado:"};
constexpr Texts kTurnText_isYourTurnTrue{"Your Turn", "Tu Turno", "Seu Turno"};
constexpr Texts kTurnText_isYourTurnFalse{"Opponent Turn", "Turno Oponente", "Turno do Oponente"};

// ---- Composed texts: fixed parts ----
constexpr Texts kRoundWord{"Round", "Ronda", "Rodada"};
// The plural is a full word of its own, not a suffix, so GetRoundsText picks between two constants
// where countText appends an ending.
constexpr Texts kRoundWordPlural{"Rounds", "Rondas", "Rodadas"};

// The names are stored in lower case, which is how GetDiffText returns them. GetHelpMsg passes
// them through UpperCaseFirst for its title, so a capital is not needed here.
constexpr Texts kDiffEasy{"easy", "fácil", "fácil"};
constexpr Texts kDiffMedium{"medium", "medio", "médio"};
constexpr Texts kDiffHard{"hard", "difícil", "difícil"};
constexpr Texts kDiffInsane{"insane", "insano", "insano"};

// "Put all N guesses first!" around the code length.
constexpr Texts kFinishGuessNotSetBefore{"Put all ", "Primero, coloque los ", "Primeiro, posicione os "};
// The spaces facing the number are part of the two fragments. With a code length of 4, "Put all "
// + "4" + " guesses first!" gives "Put all 4 guesses first!"; without them the number would touch
// the words.
constexpr Texts kFinishGuessNotSetAfter{" guesses first!", " pines de suposición!", " pinos do palpite!"};
constexpr Texts kFinishExceedGuessNotSet{
    "Only one guess can be empty!", "¡Solo una suposición puede estar vacía!", "Apenas um palpite pode ser vazio!"};
constexpr Texts kFinishTooSoon{
    "Please try again in 1 second.", "Por favor intente nuevamente en 1 segundo.", "Tente novamente em 1 segundo."};
constexpr Texts kFinishRepeatedGuess{
    "Same Guess as previous round.", "La misma suposición que la ronda anterior.", "Mesmo palpite da rodada anterior."};

// GetHelpMsg uses this body for MEDIUM alone.
constexpr Texts kHelpBodyMedium{
    "On this difficulty level, the secret code may have repeated colors. No limit on the number of repetitions.",
    "En este nivel de dificultad, el código secreto puede tener colores repetidos. No hay límite en el número de repeticiones.",
    "Nesse nível de dificuldade, a solução pode ter cores repetidas. Sem limite para o número de repetições."};
// This is the fallback body: GetHelpMsg takes it for whatever is not MEDIUM, which includes having
// no difficulty selected.
constexpr Texts kHelpBodyOther{
    "On this difficulty level, the secret code may have an empty peg, and also up to 2 pegs of the same color. Empty pegs do not provide any kind of hint.",
    "En este nivel de dificultad, la solución puede tener un pin vacío y hasta 2 pines del mismo color. Los pasadores vacíos no proporcionan ningún tipo de pista.",
    "Nesse nível de dificuldade, a solução pode ter um pino vazio e até 2 pinos da mesma cor. Pinos vazios não fornecem nenhum tipo de dica."};

// ---- Toasts ----
constexpr Texts kToastLaunchingStoreError{"Error launching Store!", "Error al iniciar Store!", "Erro ao iniciar a loja!"};
constexpr Texts kToastServerError{
    "There was an error connecting to the server.", "Hubo un error al conectarse al servidor.",
    "Ocorreu um erro ao conectar-se ao servidor."};
constexpr Texts kToastJoiningError{
    "Error joing multiplayer match. Try again.", "Error al unir partida multijugador. Inténtalo de nuevo.",
    "Erro ao ingressar na partida para vários jogadores. Tente novamente."};
constexpr Texts kToastJoinLost{
    "The server lost your match request. Press PLAY to try again.",
    "El servidor perdió tu solicitud de partida. Pulsa JUGAR para intentarlo de nuevo.",
    "O servidor perdeu seu pedido de partida. Toque em JOGAR para tentar de novo."};
constexpr Texts kToastMatchDraw{
    "Match ended with a draw result!", "El partido terminó en empate!", "A partida terminou empatada!"};
constexpr Texts kToastAbandonedMatches{
    "Too many abandoned matches. Please try again later.",
    "Demasiados partidos abandonados. Por favor, inténtelo de nuevo más tarde.",
    "Muitas partidas abandonadas. Por favor, tente novamente mais tarde."};
// The storage failures have separate texts so that the player learns the cause. Nothing here
// inspects the error: the caller has already sorted it into one of the identifiers that
// GetToastMessage maps to these constants.
constexpr Texts kToastSaveFailedDiskFull{
    "Progress cannot be saved: the device storage is full.",
    "No se puede guardar el progreso: el almacenamiento del dispositivo está lleno.",
    "Não é possível salvar o progresso: o armazenamento do dispositivo está cheio."};
constexpr Texts kToastSaveFailedReadOnly{
    "Progress cannot be saved: the game's storage is read-only.",
    "No se puede guardar el progreso: el almacenamiento del juego es de solo lectura.",
    "Não é possível salvar o progresso: o armazenamento do jogo é somente leitura."};
constexpr Texts kToastSaveFailed{
    "Progress cannot be saved: storage error.", "No se puede guardar el progreso: error de almacenamiento.",
    "Não é possível salvar o progresso: erro de armazenamento."};
constexpr Texts kToastSaveRecovered{
    "Progress is being saved again.", "El progreso se está guardando de nuevo.",
    "O progresso voltou a ser salvo."};

// ---- Long texts: how-to-play pages and lobby descriptions ----
constexpr Texts kHowToPlayPg1Text{
    "You are a code breaker, and your goal is to guess the secret code.\n\nThe code is a sequence of colored pegs, and in each round after you make a guess, you will get hints which will help to improve your guess. Repeat this until you figure out the secret code.\n\nThe hints are either WHITE or <color=#565454ff>BLACK</color>:",
    "Eres un descifrador de códigos y tu objetivo es adivinar el código secreto.\n\nEl código es una secuencia de pines de colores y, en cada ronda, después de una suposición, recibirá consejos que ayudarán a mejorar sus sugerencias. Repita esto hasta que descubra el código secreto.\n\nLos consejos son BLANCO o <color=#565454ff>NEGRO</color>:",
    "Você é um quebra códigos, e seu objetivo é adivinhar o código secreto.\n\nO código é uma sequência de pinos coloridos e, a cada rodada, após um palpite, você receberá dicas que ajudarão a melhorar seus palpites. Repita isso até descobrir o código secreto.\n\nAs dicas são BRANCAS ou <color=#565454ff>PRETAS</color>:"};
// The color tags and line breaks are part of the string and the getters return them untouched, so
// whatever draws the text has to interpret the markup. Each translation carries its own tags; keep
// them paired when editing one.
constexpr Texts kHowToPlayPg1White{
    "One of your guess pegs...\nHas the <color=#8eed93ff>correct color</color>\nBut is in the <color=#bd6b6bff>wrong position</color>",
    "Uno de tus pines de suposición...\nTiene el <color=#8eed93ff>color correcto</color>\nPero está en la <color=#bd6b6bff>posición equivocada</color>",
    "Um dos seus pinos de palpite...\nTem a <color=#8eed93ff>cor certa</color>\nMas está na <color=#bd6b6bff>posição errada</color>"};
// Both highlighted phrases use the same color value, the one that marks "correct color" in the
// WHITE hint text, because here both conditions hold. The WHITE text gives its "wrong position"
// phrase a different value.
constexpr Texts kHowToPlayPg1Black{
    "One of your guess pegs...\nHas the <color=#8eed93ff>correct color</color>\nAnd is in the <color=#8eed93ff>correct position</color>",
    "Uno de tus pines de suposición...\nTiene el <color=#8eed93ff>color correcto</color>\nY está en la <color=#8eed93ff>posición correcta</color>",
    "Um dos seus pinos de palpite...\nTem a <color=#8eed93ff>cor certa</color>\nE está na <color=#8eed93ff>posição certa</color>"};
constexpr Texts kHowToPlayPg2Text{
    "Don’t be fooled by the WHITE and <color=#565454ff>BLACK</color> hint pegs sequence: they are not in order with your guessed pegs.\n\nUsing logic and comparing hints from different rounds, you can figure out which of your guess pegs are in the correct position and which colors are correct, but not in the right position.\n\nOnce you master the Easy level, try out the Medium and Hard levels. On those harder levels you will face secret codes containing repeated colors and sometimes even an empty peg!",
    "No se deje engañar por la secuencia de pines de pistas BLANCO y <color=#565454ff>NEGRO</color>: no están en orden con sus pines supuestos.\n\nUtilizando la lógica y comparando sugerencias de diferentes rondas, puede averiguar cuáles de sus pines supuestos están en la posición correcta y qué colores son correctos, pero no en la posición correcta.\n\nUna vez que domines el nivel Fácil, prueba los niveles Medio y Difícil. ¡En esos niveles más difíciles, enfrentará códigos secretos que contienen colores repetidos y, a veces, incluso un pin vacío!",
    "Não se deixe enganar pela sequência de pinos de dica BRANCO e <color=#565454ff>PRETO</color>: eles não estão na mesma ordem dos seus pinos de palpite.\n\nUsando a lógica e comparando dicas de diferentes rodadas, você pode descobrir quais pinos de palpite estão na posição correta e quais cores estão corretas, mas não na posição correta.\n\nDepois de dominar o nível Fácil, experimente os níveis Médio e Difícil. Nesses níveis mais difíceis, você encontrará códigos secretos contendo cores repetidas e, às vezes, até um pino vazio!"};
constexpr Texts kHowToPlayPg3Text1{
    "Now let’s see an example:",
    "Veamos un ejemplo:",
    "Vamos ver um exemplo:"};
// The wording is tied to one fixed example of four pegs: pegs 3 and 4 give two BLACK hints, peg 2
// gives one WHITE and peg 1 none, so three hints in total. If the example shown with it changes,
// all three translations must change too.
constexpr Texts kHowToPlayPg3Text2{
    "The 3rd and 4th pegs are a perfect match, that’s why the hints shows 2 <color=#565454ff>BLACK</color> pegs. The 2nd peg has the right color, but is in the wrong position, so you get a WHITE hint for it. The 1st peg is completely wrong, so you get no hint for that.\n\nThat’s all - Good luck and have fun!",
    "Los pines 3 y 4 son una combinación perfecta, por eso ves 2 pines <color=#565454ff>NEGROS</color> en la insinuación. El segundo pin es del color correcto, pero está en la posición incorrecta, por lo que obtienes un pin de insinuación BLANCO. El primer pin está completamente equivocado, por lo que no obtienes ningúna insinuación.\n\nEso es todo. ¡Buena suerte y diviértete!",
    "O 3º e 4º pinos são uma combinação perfeita, é por isso que você vê 2 pinos <color=#565454ff>PRETOS</color> na dica. O segundo pino tem a cor certa, mas está na posição errada, então você recebe um pino de dica BRANCO. O 1º pino está completamente errado, então você não recebe dicas para ele.\n\nIsso é tudo - boa sorte e divirta-se!"};
constexpr Texts kMultiplayerScreenText_isPrivateTrue{
    "To play against a friend, type a 5 digit number and tell it to your friend so he can join using the same number.",
    "Para jugar una partida privada, solo establece un código numérico mayor que 1000 y dáselo a tu oponente para que use el mismo código.",
    "Para jogar uma partida privada, basta definir um código númerico superior a 1000 e fornece-lo ao seu adversario para que ele use o mesmo código."};
constexpr Texts kMultiplayerScreenText_isPrivateFalse{
    "Play against another player!\nEach player makes a guess with limited time to keep the match fast paced.\nWin the match by guessing the code before your opponent!",
    "Juega contra otros jugadores. Los jugadores hacen turnos alternativos con tiempo limitado. El primero en golpear el código secreto gana el juego.",
    "Jogue contra outros jogadores. Os jogadores fazem palpites em turnos alternados com tempo limitado. O primeiro a acertar o código secreto vence a partida."};

// "<count><word>" with the plural suffix unless count is exactly 1.
std::string countText(int count, std::string_view word, std::string_view pluralSuffix) {
    // Traced with " MATCH" and "ES": count 1 gives "1 MATCH", count 3 gives "3 MATCHES".
    std::string text = std::to_string(count);
    // No separator is added between number and word, so the caller's word has to begin with its
    // own space, as " WIN" does.
    text.append(word);
    // Zero and negative counts take the plural as well: 0 with " WIN" and "S" becomes "0 WINS".
    if (count != 1) text.append(pluralSuffix);
    return text;
}

}  // namespace

// Only the pointer is stored; no state is read yet. The getters look up the language through it on
// each call, so a new selectedLang shows from the next call on, while views handed out earlier
// keep their old text. Null is accepted, since the hub helpers at the end test for it. A game
// object that is passed must stay alive for as long as the getters are used.
PegoraTranslationManager::PegoraTranslationManager(PegoraGameManager* pegoraGame) : pegoraGame(pegoraGame) {}

// ---- Board tiles and board selection ----

std::string_view PegoraTranslationManager::GetPinText() const { return pick(kPinText, hubLang()); }
std::string_view PegoraTranslationManager::GetUnsolvedText() const { return pick(kUnsolvedText, hubLang()); }
// The number only selects the word and is not part of the result, so the caller has to show it
// separately. From 2 upwards the plural is returned, below that the singular.
std::string_view PegoraTranslationManager::GetRoundsText(int value) const {
    return pick(value >= 2 ? kRoundWordPlural : kRoundWord, hubLang());
}
std::string_view PegoraTranslationManager::GetEmptyPinsText() const { return pick(kEmptyPinsText, hubLang()); }
std::string_view PegoraTranslationManager::GetDuplicatedPinsText() const {
    return pick(kDuplicatedPinsText, hubLang());
}
// One getter serves both parts of the dialog: it has to be called twice, with true for the heading
// and false for the body. The other getters with an isTitle parameter work the same way.
std::string_view PegoraTranslationManager::GetNoBoardsMsgText(bool isTitle) const {
    return pick(isTitle ? kNoBoardsMsgTitle : kNoBoardsMsgText, hubLang());
}

// ---- Difficulty names and help dialog ----

std::string_view PegoraTranslationManager::GetDiffText(const PegoraDifficultyType* diff) const {
    // Like the languages, difficulties are compared by address, so only pointers to these shared
    // constants are recognised.
    if (diff == &PegoraDifficultyType::EASY) return pick(kDiffEasy, hubLang());
    if (diff == &PegoraDifficultyType::MEDIUM) return pick(kDiffMedium, hubLang());
    if (diff == &PegoraDifficultyType::HARD) return pick(kDiffHard, hubLang());
    if (diff == &PegoraDifficultyType::INSANE) return pick(kDiffInsane, hubLang());
    // A null or unlisted difficulty ends here with an empty view. That can happen through
    // GetHelpMsg, because hubDiff returns null when there is no game or no selection.
    return {};
}

// Unlike most getters this returns an owning string: the title is assembled at run time, and a
// view of it would dangle once the local pieces are destroyed. The body is copied into a string
// only to share that return type.
std::string PegoraTranslationManager::GetHelpMsg(bool isTitle) const {
    const PegoraLanguageType* lang = hubLang();
    const PegoraDifficultyType* diff = hubDiff();
    if (!isTitle) {
        // The test is for MEDIUM alone, so a null difficulty is harmless here and selects the
        // general body.
        return std::string(pick(diff == &PegoraDifficultyType::MEDIUM ? kHelpBodyMedium : kHelpBodyOther, lang));
    }
    // GetDiffText looks up the language again instead of taking lang, so the name and the words
    // around it agree as long as the selected language does not change during this call.
    const std::string levelName = PegoraUtil::UpperCaseFirst(GetDiffText(diff));
    // The word order depends on the language: Portuguese and Spanish put the word for level before
    // the name, English puts " Board" after it. For HARD in Portuguese, the name made from
    // "difícil" follows "Nível ". This is why the title cannot be a single entry in a Texts
    // constant.
    if (lang == &PegoraLanguageType::PT) return "Nível " + levelName;
    if (lang == &PegoraLanguageType::ES) return "Nivel " + levelName;
    // The languages without texts of their own arrive here too. That matches the fallback in pick,
    // so an English name gets the English frame.
    return levelName + " Board";
}

// The selected difficulty is not checked here, nor whether the message was shown before. Deciding
// when it applies is up to the caller; the same goes for the hard-level message below.
std::string_view PegoraTranslationManager::GetFirstMediumMsgText(bool isTitle) const {
    return pick(isTitle ? kFirstMediumMsgText_isTitleTrue : kFirstMediumMsgText_isTitleFalse, hubLang());
}
std::string_view PegoraTranslationManager::GetFirstHardMsgText(bool isTitle) const {
    return pick(isTitle ? kFirstHardMsgText_isTitleTrue : kFirstHardMsgText_isTitleFalse, hubLang());
}

// ---- Main menu and how-to-play ----

std::string_view PegoraTranslationManager::GetHowToPlayText() const { return pick(kHowToPlayText, hubLang()); }
std::string_view PegoraTranslationManager::GetHowToPlayPg1Text() const { return pick(kHowToPlayPg1Text, hubLang()); }
std::string_view PegoraTranslationManager::GetHowToPlayPg1White() const {
    return pick(kHowToPlayPg1White, hubLang());
}
std::string_view PegoraTranslationManager::GetHowToPlayPg1Black() const {
    return pick(kHowToPlayPg1Black, hubLang());
}
std::string_view PegoraTranslationManager::GetHowToPlayPg2Text() const { return pick(kHowToPlayPg2Text, hubLang()); }
// The third page is split into two texts with a getter each, so the caller can place them
// separately; joining them takes its own separator.
std::string_view PegoraTranslationManager::GetHowToPlayPg3Text1() const {
    return pick(kHowToPlayPg3Text1, hubLang());
}
std::string_view PegoraTranslationManager::GetHowToPlayPg3Text2() const {
    return pick(kHowToPlayPg3Text2, hubLang());
}

// ---- Match screen ----

std::string_view PegoraTranslationManager::GetFinishBtnTxt() const { return pick(kFinishBtnTxt, hubLang()); }
std::string_view PegoraTranslationManager::GetExitBtnTxt() const { return pick(kExitBtnTxt, hubLang()); }
std::string_view PegoraTranslationManager::GetExceedMaxColorRepetitionMsg() const {
    return pick(kExceedMaxColorRepetitionMsg, hubLang());
}

// The result is an owning string because one of the messages contains a number known only at run
// time; the fixed messages are copied to fit the same return type.
std::string PegoraTranslationManager::GetFinishBtnMessage(const PegoraRoundFinishableType* status) const {
    // The language is read once and used for every fragment, so the halves before and after the
    // number cannot come from different languages.
    const PegoraLanguageType* lang = hubLang();
    if (status == &PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET) {
        std::string text(pick(kFinishGuessNotSetBefore, lang));
        // The number is the target count of the current board. Without a match or board
        // hubTargetCount gives 0 and the text would read "Put all 0 guesses first!", so this
        // status makes sense only while a match is loaded.
        text.append(std::to_string(hubTargetCount()));
        text.append(pick(kFinishGuessNotSetAfter, lang));
        return text;
    }
    if (status == &PegoraRoundFinishableType::NOT_FINISHABLE_EXCEED_GUESS_NOT_SET) {
        return std::string(pick(kFinishExceedGuessNotSet, lang));
    }
    if (status == &PegoraRoundFinishableType::NOT_FINISHABLE_TOO_SOON) {
        return std::string(pick(kFinishTooSoon, lang));
    }
    if (status == &PegoraRoundFinishableType::NOT_FINISHABLE_REPEATED_GUESS_STATIC) {
        return std::string(pick(kFinishRepeatedGuess, lang));
    }
    // A status with no message of its own, null included, gives an empty string, which a caller
    // can take to mean there is nothing to show.
    return std::string();
}

std::string_view PegoraTranslationManager::GetTurnText(bool isYourTurn) const {
    return pick(isYourTurn ? kTurnText_isYourTurnTrue : kTurnText_isYourTurnFalse, hubLang());
}

// The selected language plays no part, so this works without a game object. The result has six
// entries in a fixed order: "Your Turn", "Tu Turno", "Seu Turno", then the three opponent texts.
// The views point to static text and stay valid after the vector is gone.
std::vector<std::string_view> PegoraTranslationManager::GetTurnTextsOfEveryLanguage() const {
    std::vector<std::string_view> out;
    // The loop runs over the addresses of the two constants, so no Texts is copied. The fields are
    // listed by hand in its body: a language added to Texts has to be added there as well as in
    // pick.
    for (const Texts* texts : {&kTurnText_isYourTurnTrue, &kTurnText_isYourTurnFalse})
        out.insert(out.end(), {texts->en, texts->es, texts->pt});
    return out;
}

// ---- End panel ----

std::string_view PegoraTranslationManager::GetEndPanelTitle() const { return pick(kEndPanelTitle, hubLang()); }
// The winner's title comes from the getter used for the plain end panel, so a change to that text
// reaches both panels.
std::string_view PegoraTranslationManager::GetEndPanelMultiplayerTitle(bool isWinner) const {
    return isWinner ? GetEndPanelTitle() : pick(kEndPanelMultiplayerTitle_isWinnerFalse, hubLang());
}
std::string_view PegoraTranslationManager::GetEndPanelTimeLabel(bool isBest) const {
    return pick(isBest ? kEndPanelTimeLabel_isBestTrue : kEndPanelTimeLabel_isBestFalse, hubLang());
}
// The flag changes the wording and not only adds a word: in English, true gives "Best Match: " and
// false "Rounds: ". As with the time label, the value itself is left to the caller.
std::string_view PegoraTranslationManager::GetEndPanelRoundLabel(bool isBest) const {
    return pick(isBest ? kEndPanelRoundLabel_isBestTrue : kEndPanelRoundLabel_isBestFalse, hubLang());
}
std::string_view PegoraTranslationManager::GetEndPanelNextBtn() const { return pick(kEndPanelNextBtn, hubLang()); }
std::string_view PegoraTranslationManager::GetEndPanelHomeBtn() const { return pick(kEndPanelHomeBtn, hubLang()); }
std::string_view PegoraTranslationManager::GetEndPanelRematchBtn() const {
    return pick(kEndPanelRematchBtn, hubLang());
}
std::string_view PegoraTranslationManager::GetEndPanelReviewBtn() const {
    return pick(kEndPanelReviewBtn, hubLang());
}

// ---- Dialogs ----

std::string_view PegoraTranslationManager::GetRateGameTitle() const { return pick(kRateGameTitle, hubLang()); }
std::string_view PegoraTranslationManager::GetRateGameText() const { return pick(kRateGameText, hubLang()); }
std::string_view PegoraTranslationManager::GetYesString() const { return pick(kYesString, hubLang()); }
std::string_view PegoraTranslationManager::GetNoString() const { return pick(kNoString, hubLang()); }
std::string_view PegoraTranslationManager::GetOpponentExitMatchMsg(bool isTitle) const {
    return pick(isTitle ? kOpponentExitMatchMsg_isTitleTrue : kOpponentExitMatchMsg_isTitleFalse, hubLang());
}

// ---- Multiplayer lobby and joining ----

std::string_view PegoraTranslationManager::GetMultiplayerText() const { return kMultiplayerText.en; }
std::string_view PegoraTranslationManager::GetMultiplayerScreenText(bool isPrivate) const {
    return pick(isPrivate ? kMultiplayerScreenText_isPrivateTrue : kMultiplayerScreenText_isPrivateFalse, hubLang());
}
std::string_view PegoraTranslationManager::GetPlayText() const { return pick(kPlayText, hubLang()); }
// The flag selects between two different labels, not a label and its state: true names the private
// match option, false labels the code entry. Neither ends in a space, unlike the end panel labels.
std::string_view PegoraTranslationManager::GetPrivateFieldLabel(bool isCheck) const {
    return pick(isCheck ? kPrivateFieldLabel_isCheckTrue : kPrivateFieldLabel_isCheckFalse, hubLang());
}
std::string_view PegoraTranslationManager::GetPrivateCodePlaceholder() const {
    return pick(kPrivateCodePlaceholder, hubLang());
}
std::string_view PegoraTranslationManager::GetPrivateCodeMinimumSizeMsg() const {
    return pick(kPrivateCodeMinimumSizeMsg, hubLang());
}
std::string_view PegoraTranslationManager::GetLodingMatchText() const { return pick(kLodingMatchText, hubLang()); }
std::string_view PegoraTranslationManager::GetCancelText() const { return pick(kCancelText, hubLang()); }
std::string_view PegoraTranslationManager::GetConnectionLostText() const {
    return pick(kConnectionLostText, hubLang());
}
// The word is passed as a literal and hubLang is not consulted, so the result is the same in every
// language: 1 gives "1 WIN", 5 gives "5 WINS".
std::string PegoraTranslationManager::GetMultiplayerWinCountTxt(int count) const {
    return countText(count, " WIN", "S");
}
// The suffix is "ES" because countText appends it as it stands, without any spelling rules.
std::string PegoraTranslationManager::GetMultiplayerGameCountTxt(int count) const {
    return countText(count, " MATCH", "ES");
}

// ---- Toasts ----

std::string_view PegoraTranslationManager::GetToastMessage(PegoraToastMessageType msgType) const {
    // There is no default label, which lets compilers that check enum switches warn when an
    // identifier is added without a text. Each case returns directly, so none can fall through
    // into the next.
    switch (msgType) {
        case TOAST_LAUNCHING_STORE_ERROR: return pick(kToastLaunchingStoreError, hubLang());
        case TOAST_SERVER_ERROR: return pick(kToastServerError, hubLang());
        case TOAST_JOING_ERROR: return pick(kToastJoiningError, hubLang());
        case TOAST_MATCH_DRAW: return pick(kToastMatchDraw, hubLang());
        case TOAST_ABANDONED_MATCHES: return pick(kToastAbandonedMatches, hubLang());
        case TOAST_SAVE_FAILED_DISK_FULL: return pick(kToastSaveFailedDiskFull, hubLang());
        case TOAST_SAVE_FAILED_READ_ONLY: return pick(kToastSaveFailedReadOnly, hubLang());
        case TOAST_SAVE_FAILED: return pick(kToastSaveFailed, hubLang());
        case TOAST_SAVE_RECOVERED: return pick(kToastSaveRecovered, hubLang());
        case TOAST_JOIN_LOST: return pick(kToastJoinLost, hubLang());
    }
    // Reached when the value matches no enumerator. The enum has a fixed int32_t base, so a cast
    // can produce any 32-bit number, for instance 42, and the caller then gets an empty view.
    return {};
}

// ---- Hub state ----

const PegoraLanguageType* PegoraTranslationManager::hubLang() const {
    // The order of the tests matters: the game pointer must be known to be non-null before
    // selectedLang is read through it. Falling back to EN means this helper never returns null.
    if (pegoraGame == nullptr || pegoraGame->selectedLang == nullptr) return &PegoraLanguageType::EN;
    return pegoraGame->selectedLang;
}

// Unlike hubLang this has no default and may return null, so callers must compare the result and
// not dereference it. GetDiffText and GetHelpMsg do just that.
const PegoraDifficultyType* PegoraTranslationManager::hubDiff() const {
    return pegoraGame == nullptr ? nullptr : pegoraGame->selectedDiff;
}

int PegoraTranslationManager::hubTargetCount() const {
    // The short-circuit keeps the second test from running on a null game. Zero stands for "no
    // match" here, and also for "no board" further down.
    if (pegoraGame == nullptr || pegoraGame->currentMatch == nullptr) return 0;
    // Binding by reference avoids copying the member, whatever kind of pointer it is. The
    // reference is used only within this call, while the match it belongs to is still in place.
    const auto& board = pegoraGame->currentMatch->boardRawData;
    return board == nullptr ? 0 : board->targetCount;
}
