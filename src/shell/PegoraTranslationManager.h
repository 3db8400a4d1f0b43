// Every text the player sees, one getter per text, in the hub's selected language.
#pragma once

#include "shell/PegoraToastMessageType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PegoraGameManager;
class PegoraLanguageType;
class PegoraDifficultyType;
class PegoraRoundFinishableType;
struct PegoraFreePlaySettings;
enum class PegoraRepeatRule : int;
enum class PegoraEmptyRule : int;

// Texts are compiled in. PT gives Portuguese, ES Spanish, any other language (EN, and the disabled
// FR and DE) English. Constant texts come back as views of static storage (no allocation; valid for
// the whole run); texts that embed a number or another text are built as a new string per call.
// Owned by the hub; reads the hub's selectedLang, selectedDiff and currentMatch at each call.
class PegoraTranslationManager {
public:
    // The hub; not owned. May be null (texts are then English and the hub-dependent parts empty).
    PegoraGameManager* pegoraGame;

    explicit PegoraTranslationManager(PegoraGameManager* pegoraGame);

    // ---- Board tiles and board selection ----
    std::string_view GetPinText() const;
    std::string_view GetUnsolvedText() const;
    // The round word, plural for value 2 or more ("Round" / "Rounds").
    std::string_view GetRoundsText(int value) const;
    std::string_view GetEmptyPinsText() const;
    std::string_view GetDuplicatedPinsText() const;
    // The dialog shown instead of an empty board grid when a level's boards cannot be read.
    std::string_view GetNoBoardsMsgText(bool isTitle) const;

    // ---- Difficulty names and help dialog ----
    // Lower-case name of the level ("medium", "médio"); empty for a null level.
    std::string_view GetDiffText(const PegoraDifficultyType* diff) const;
    std::string_view GetDiffText(const PegoraDifficultyType& diff) const { return GetDiffText(&diff); }
    // Title (level name in the language's phrasing) or body of the match screen's help dialog,
    // for the hub's selectedDiff.
    std::string GetHelpMsg(bool isTitle) const;
    std::string_view GetFirstMediumMsgText(bool isTitle) const;
    std::string_view GetFirstHardMsgText(bool isTitle) const;

    // ---- Main menu and how-to-play ----
    std::string_view GetHowToPlayText() const;
    std::string_view GetHowToPlayPg1Text() const;
    std::string_view GetHowToPlayPg1White() const;
    std::string_view GetHowToPlayPg1Black() const;
    std::string_view GetHowToPlayPg2Text() const;
    std::string_view GetHowToPlayPg3Text1() const;
    std::string_view GetHowToPlayPg3Text2() const;

    // ---- Match screen ----
    std::string_view GetFinishBtnTxt() const;
    std::string_view GetExitBtnTxt() const;
    std::string_view GetExceedMaxColorRepetitionMsg() const;
    // Why the open round cannot be finished; empty for FINISHABLE_OK, an unknown or null status.
    // The "put all pins" message names the current match's code length (0 without a match).
    std::string GetFinishBtnMessage(const PegoraRoundFinishableType* status) const;
    std::string GetFinishBtnMessage(const PegoraRoundFinishableType& status) const {
        return GetFinishBtnMessage(&status);
    }
    std::string_view GetTurnText(bool isYourTurn) const;
    // Both turn texts in every language with texts: what a header that shows them sizes itself for,
    // so its size changes neither with the turn nor with the language.
    std::vector<std::string_view> GetTurnTextsOfEveryLanguage() const;

    // ---- End panel ----
    std::string_view GetEndPanelTitle() const;
    std::string_view GetEndPanelMultiplayerTitle(bool isWinner) const;
    std::string_view GetEndPanelTimeLabel(bool isBest) const;
    std::string_view GetEndPanelRoundLabel(bool isBest) const;
    std::string_view GetEndPanelNextBtn() const;
    std::string_view GetEndPanelHomeBtn() const;
    std::string_view GetEndPanelRematchBtn() const;
    std::string_view GetEndPanelReviewBtn() const;

    // ---- Dialogs ----
    std::string_view GetRateGameTitle() const;
    std::string_view GetRateGameText() const;
    std::string_view GetYesString() const;
    std::string_view GetNoString() const;
    std::string_view GetOpponentExitMatchMsg(bool isTitle) const;

    // ---- Multiplayer lobby and joining ----
    // The same text in every language.
    std::string_view GetMultiplayerText() const;
    std::string_view GetMultiplayerScreenText(bool isPrivate) const;
    std::string_view GetPlayText() const;
    std::string_view GetPrivateFieldLabel(bool isCheck) const;
    std::string_view GetPrivateCodeMinimumSizeMsg() const;
    // The private code field's placeholder: a hint of what to type, never mistaken for a code.
    std::string_view GetPrivateCodePlaceholder() const;
    std::string_view GetLodingMatchText() const;
    std::string_view GetCancelText() const;
    // The notice of the match and joining screens while the server cannot be reached.
    std::string_view GetConnectionLostText() const;
    // "<count> WIN" / "<count> WINS" (plural unless exactly 1), in every language.
    std::string GetMultiplayerWinCountTxt(int count) const;
    // "<count> MATCH" / "<count> MATCHES" (plural unless exactly 1), in every language.
    std::string GetMultiplayerGameCountTxt(int count) const;

    // ---- Toasts ----
    // The toast text of msgType; empty for a value outside the enumeration.
    std::string_view GetToastMessage(PegoraToastMessageType msgType) const;

    // ---- Par, statistics page, settings and the codes-left helper (PegoraTranslationManagerExtras.cpp) ----
    // "Par 5": the rounds of the reference solver on a board.
    std::string GetParText(int par) const;
    // Statistics page: title, the row labels, and the online block.
    std::string_view GetStatisticsText() const;
    std::string_view GetStatsFinishedLabel() const;
    std::string_view GetStatsTotalRoundsLabel() const;
    std::string_view GetStatsAverageRoundsLabel() const;
    std::string_view GetStatsBestTimeLabel() const;
    std::string_view GetStatsAverageTimeLabel() const;
    std::string_view GetStatsAtParLabel() const;
    std::string_view GetStatsStreakLabel() const;
    std::string_view GetStatsBestStreakLabel() const;
    std::string_view GetStatsOnlineTitle() const;
    std::string_view GetStatsMatchesLabel() const;
    std::string_view GetStatsWinsLabel() const;
    // The board grid's legend lines for a level: on the levels with empty holes (HARD, INSANE) they
    // state the limits the level's one-time dialog states ("EMPTY PEGS: UP TO 1", "UP TO 2 OF A
    // COLOR"); elsewhere the plain GetEmptyPinsText and GetDuplicatedPinsText.
    std::string_view GetEmptyPinsLegendText(const PegoraDifficultyType& diff) const;
    std::string_view GetDuplicatedPinsLegendText(const PegoraDifficultyType& diff) const;
    // Settings dialog: title, the two switches and the close button.
    std::string_view GetSettingsText() const;
    std::string_view GetColorBlindSettingText() const;
    std::string_view GetCodesLeftSettingText() const;
    std::string_view GetCloseText() const;
    // The helper's count: "1,234 codes left", "1 code left", and for an estimate "~12,000 codes
    // left", rounded to the significant digits it supports (1 to 3; 2 when not said).
    std::string GetCodesLeftText(std::uint64_t count, bool exact, int significantDigits = 2) const;
    // The two parts of that text: the number ("~12,000") and the words ("codes left").
    std::string GetCodesLeftNumber(std::uint64_t count, bool exact, int significantDigits = 2) const;
    std::string_view GetCodesLeftWords(std::uint64_t count, bool exact) const;
    // The warning over a guess that contradicts earlier hints.
    std::string_view GetGuessContradictsText() const;
    // Told once when the saved progress could not be read at start: the game starts afresh, and
    // the old file was kept under keptAs.
    std::string GetStoreSetAsideText(std::string_view keptAs) const;
    // Told once when the older edition's progress could not be imported and its file was kept
    // under keptAs.
    std::string GetLegacySetAsideText(std::string_view keptAs) const;

    // ---- Free play, giving up, undo and hints in words (PegoraTranslationManagerFreePlay.cpp) ----
    // Free-play settings screen: title (also the main menu's entry), the five rows and their values.
    std::string_view GetFreePlayText() const;
    std::string_view GetFreePlayLengthLabel() const;
    std::string_view GetFreePlayColoursLabel() const;
    std::string_view GetFreePlayRepeatsLabel() const;
    std::string_view GetFreePlayEmptiesLabel() const;
    std::string_view GetFreePlayRoundLimitLabel() const;
    std::string_view GetFreePlayRepeatsValue(PegoraRepeatRule rule) const;
    std::string_view GetFreePlayEmptiesValue(PegoraEmptyRule rule) const;
    // "12", or "None" for no limit.
    std::string GetFreePlayRoundLimitValue(int roundLimit) const;
    std::string_view GetFreePlayNewGameBtn() const;
    std::string_view GetFreePlayContinueBtn() const;
    // Toast of a third pin of one colour in a free-play game with a colour at most twice.
    std::string_view GetFreePlayMaxTwiceMsg() const;
    // Toast of a step refused because no code would fit the setting.
    std::string_view GetFreePlayNoCodeFitsMsg() const;
    // "Game in progress: <summary> · 3 Rounds" (the rounds left out while none is played).
    std::string GetFreePlayInProgressText(const PegoraFreePlaySettings& settings, int roundsPlayed) const;
    // One line for a setting: "5 pegs · 8 colours · repeats ≤2 · ≤1 empty · 12 rounds".
    std::string GetFreePlaySummary(const PegoraFreePlaySettings& settings) const;
    // Statistics page: the free-play card's title, its games label and the line shown before any game.
    std::string_view GetStatsFreePlayTitle() const;
    std::string_view GetStatsGamesLabel() const;
    std::string_view GetStatsNoFreePlayText() const;
    // "Show the code": the button, and the confirmation's title or body.
    std::string_view GetShowCodeBtn() const;
    std::string_view GetShowCodeMsg(bool isTitle) const;
    // The end panel of a game ended unsolved: its title (code shown, or out of rounds) and Retry.
    std::string_view GetEndPanelUnsolvedTitle(bool outOfRounds) const;
    std::string_view GetEndPanelRetryBtn() const;
    // Names of the undo and redo buttons.
    std::string_view GetUndoText() const;
    std::string_view GetRedoText() const;
    // The counts beside a round's hint pins: "2 ● 1 ○", or in words "2 black, 1 white"; the two
    // counts joined by `separator` (a space or comma by default, a line break under a round number).
    std::string GetHintCountsText(int blacks, int whites, bool inWords, std::string_view separator = {}) const;
    // A hint spelled out: "2 right colour and place, 1 right colour" ("no colour right" for none).
    std::string GetHintSpelledOut(int blacks, int whites) const;
    // The same after the round: "Round 3: 2 right colour and place, 1 right colour".
    std::string GetRoundHintSpelledOut(int roundNumber, int blacks, int whites) const;
    // The settings row of the counts beside hint pins for mode 0 (off), 1 (symbols) or 2 (words).
    std::string GetHintCountsSettingText(int mode) const;

private:
    // The hub state the texts depend on; each is safe without a hub or a match.
    // The hub's selectedLang (EN without a hub).
    const PegoraLanguageType* hubLang() const;
    // The hub's selectedDiff (nullptr without a hub).
    const PegoraDifficultyType* hubDiff() const;
    // Code length of the current match's board (0 without a match).
    int hubTargetCount() const;
};
