// The statistics screen's controller.
#include "screens/menus/StatisticsSceneManager.h"

#include <cstdio>
#include <string>

#include "engine/Input.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/Services.h"
#include "rules/PegoraDifficultyType.h"
#include "screens/menus/PegoraStatistics.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraLanguageType.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraScreenType.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

namespace {

// Shown for a value that has nothing to be counted from yet.
constexpr const char* kNone = "\xE2\x80\x93";  // –

// A reference the layout left empty is skipped, so one absent label does not stop the rest from
// being filled.
void set(const engine::Ref<engine::Label>& label, std::string text) {
    if (label) label->setText(std::move(text));
}

// One decimal, with the language's decimal mark (4.5 / 4,5).
std::string oneDecimal(double value, const PegoraLanguageType* lang) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out(text);
    // Languages are compared by address, as shared objects; a null lang keeps the point.
    if (lang == &PegoraLanguageType::ES || lang == &PegoraLanguageType::PT) {
        for (char& c : out)
            if (c == '.') c = ',';
    }
    return out;
}

}  // namespace

// The hub has to exist before this screen is created. Without it the labels keep their layout text
// and the back button does nothing.
void StatisticsSceneManager::awake() {
    pegoraGame = PegoraGameManager::pegoraGame;
    if (pegoraGame == nullptr) {
        platform::log().error("StatisticsSceneManager: no hub; the persistent objects must be built first");
        return;
    }
    FillStatistics();
}

void StatisticsSceneManager::update() {
    if (!engine::Input::backKey() || HandledEscapePress) return;
    // The hub's guard spans screens: a key held since a press accepted at 10.0 s is refused here
    // until 10.5 s, although this screen's own flag is still clear. It records the time when it
    // accepts, so it is asked only after the local checks pass. A refusal leaves the flag clear,
    // and the next frame asks again.
    if (pegoraGame != nullptr && !pegoraGame->TryHandleEscapePress()) return;
    HandledEscapePress = true;
    invoke(&StatisticsSceneManager::resetEscapePress, BACK_KEY_REPEAT_SEC);
    PegoraMessageManager* messages = pegoraGame != nullptr ? pegoraGame->messageManager : nullptr;
    // An open dialog uses up the press; leaving the screen takes another accepted one.
    if (messages != nullptr && messages->HasVisibleDialog()) {
        messages->CloseDialog();
        return;
    }
    OnBackBtnClick();
}

void StatisticsSceneManager::FillStatistics() {
    // All three managers are needed, so nothing is written unless each is present.
    if (pegoraGame == nullptr || pegoraGame->translationManager == nullptr || pegoraGame->saveGameManager == nullptr ||
        pegoraGame->prefsManager == nullptr) {
        return;
    }
    const PegoraTranslationManager& texts = *pegoraGame->translationManager;
    const PegoraLanguageType* lang = pegoraGame->selectedLang;
    set(TitleLbl, std::string(texts.GetStatisticsText()));
    // Position ties a caption to its value: this order must match the values array below, and both
    // must fit the eight cells of a card.
    const std::string_view captions[8] = {
        texts.GetStatsFinishedLabel(),  texts.GetStatsAtParLabel(),      texts.GetStatsTotalRoundsLabel(),
        texts.GetStatsAverageRoundsLabel(), texts.GetStatsBestTimeLabel(), texts.GetStatsAverageTimeLabel(),
        texts.GetStatsStreakLabel(),    texts.GetStatsBestStreakLabel()};
    for (std::size_t level = 0; level < Levels.size(); ++level) {
        // The index picks the difficulty here and the title colour in the layout, so both tables
        // must keep the order of Levels.
        const PegoraDifficultyType& diff = *PegoraDifficultyType::values[level];
        const PegoraLevelStatistics s =
            PegoraComputeLevelStatistics(diff, *pegoraGame->saveGameManager, *pegoraGame->prefsManager);
        LevelCard& card = Levels[level];
        set(card.title, PegoraUtil::UpperCaseFirst(texts.GetDiffText(diff)));
        for (std::size_t i = 0; i < card.captions.size(); ++i) set(card.captions[i], std::string(captions[i]));
        const bool anyRounds = s.roundsCounted > 0;
        // With no rounds counted, total and average show the dash instead of a zero. A negative
        // time means there is none, while 0 seconds is a real time and gets formatted. Plain
        // counts and streaks show 0.
        const std::string values[8] = {
            std::to_string(s.finished) + " / " + std::to_string(s.boardCount),
            std::to_string(s.atOrUnderPar),
            anyRounds ? std::to_string(s.totalRounds) : kNone,
            anyRounds ? oneDecimal(s.AverageRounds(), lang) : kNone,
            s.bestTimeInSec >= 0 ? PegoraUtil::formatTime(s.bestTimeInSec) : kNone,
            s.AverageTimeInSec() >= 0 ? PegoraUtil::formatTime(s.AverageTimeInSec()) : kNone,
            std::to_string(s.parStreak),
            std::to_string(s.bestParStreak)};
        for (std::size_t i = 0; i < card.values.size(); ++i) set(card.values[i], values[i]);
    }
    // The online record comes from the stored counters alone and shows 0 before the first match.
    const PegoraPrefsManager& prefs = *pegoraGame->prefsManager;
    set(OnlineTitleLbl, std::string(texts.GetStatsOnlineTitle()));
    set(OnlineMatchesCaption, std::string(texts.GetStatsMatchesLabel()));
    set(OnlineMatchesValue, std::to_string(prefs.GetNumberOfMultiplayerMatchesFinished()));
    set(OnlineWinsCaption, std::string(texts.GetStatsWinsLabel()));
    set(OnlineWinsValue, std::to_string(prefs.GetNumberOfMultiplayerWins()));
}

void StatisticsSceneManager::OnBackBtnClick() {
    if (pegoraGame == nullptr) return;
    // Sound is optional; the change of screen happens without it too.
    if (pegoraGame->soundManager != nullptr) pegoraGame->soundManager->playButtonSound();
    pegoraGame->SetCurrentScreen(MENU_SCREEN);
}
