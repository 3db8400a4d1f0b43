// Every text the player sees, one getter per text, in the hub's selected language.
#pragma once

#include "shell/PegoraToastMessageType.h"

#include <string>
#include <string_view>

class PegoraGameManager;
class PegoraLanguageType;
class PegoraDifficultyType;
class PegoraRoundFinishableType;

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
    std::string_view GetLodingMatchText() const;
    std::string_view GetCancelText() const;
    // "<count> WIN" / "<count> WINS" (plural unless exactly 1), in every language.
    std::string GetMultiplayerWinCountTxt(int count) const;
    // "<count> MATCH" / "<count> MATCHES" (plural unless exactly 1), in every language.
    std::string GetMultiplayerGameCountTxt(int count) const;

    // ---- Toasts ----
    // The toast text of msgType; empty for a value outside the enumeration.
    std::string_view GetToastMessage(PegoraToastMessageType msgType) const;

private:
    // The hub state the texts depend on; each is safe without a hub or a match.
    // The hub's selectedLang (EN without a hub).
    const PegoraLanguageType* hubLang() const;
    // The hub's selectedDiff (nullptr without a hub).
    const PegoraDifficultyType* hubDiff() const;
    // Code length of the current match's board (0 without a match).
    int hubTargetCount() const;
};
