// Keyboard focus on a finished round: Up and Down, the row's outline and its hint in words.
#include "screens/match/MatchRoundFocusControl.h"

#include "engine/Image.h"
#include "engine/Input.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraHintColorType.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/MatchSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraTheme.h"
#include "shell/PegoraTranslationManager.h"

namespace {

// Lets the Up and Down keys move a focus over the finished rounds, outlining the focused row and
// showing its hint in words. On a key press update works out the next index, and focus moves the
// outline and fills the label. The index -1 stands for no focus, and it is restored whenever the
// current match is a different object, before any key is read.
PegoraCurrentMatch* currentMatch() {
    PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    return hub != nullptr ? hub->currentMatch.get() : nullptr;
}

}  // namespace

// The last round counts only once play is over: of five rounds, four are finished during play and
// five when the match is finished. An unsolved end also counts all five, but only while the code
// has not been shown.
int MatchRoundFocusControl::finishedRounds() const {
    const PegoraCurrentMatch* match = currentMatch();
    if (match == nullptr) return 0;
    const int rounds = int(match->rounds.size());
    if (match->finished || (match->endedUnsolved && !match->codeShown)) return rounds;
    return rounds > 0 ? rounds - 1 : 0;
}

void MatchRoundFocusControl::update() {
    MatchSceneManager* screen = Screen.get();
    if (screen == nullptr || !screen->IsReady()) return;
    const PegoraCurrentMatch* match = currentMatch();
    if (match != matchSeen_) {
        // The next board or a retry: the rows are new, nothing is focused.
        matchSeen_ = match;
        focused_ = -1;
        if (HintPlate) HintPlate->setActive(false);
    }
    const bool up = engine::Input::keyDown(platform::Key::Up);
    const bool down = engine::Input::keyDown(platform::Key::Down);
    if (!up && !down) return;
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    if (hub != nullptr && hub->messageManager != nullptr && hub->messageManager->HasVisibleDialog()) return;
    if (screen->EndGamePanel && screen->EndGamePanel->activeInHierarchy()) return;
    const int finished = finishedRounds();
    if (finished == 0) return;
    int next = focused_;
    // With four finished rounds, the first press of either key focuses index 3. Down then goes to
    // 2, 1 and 0 and stays there; Up from 3 gives -1 and clears the focus.
    if (down) next = focused_ < 0 ? finished - 1 : std::max(focused_ - 1, 0);
    if (up) next = focused_ < 0 ? finished - 1 : (focused_ + 1 >= finished ? -1 : focused_ + 1);
    focus(next);
}

void MatchRoundFocusControl::focus(int roundIndex) {
    // The old row is found through focused_, so its outline has to be reset before the index is
    // overwritten.
    if (focused_ >= 0) outline(focused_, false);
    focused_ = roundIndex;
    if (HintPlate) HintPlate->setActive(focused_ >= 0);
    if (focused_ < 0) return;
    outline(focused_, true);
    const PegoraCurrentMatch* match = currentMatch();
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    if (match == nullptr || hub == nullptr || hub->translationManager == nullptr || !HintLbl) return;
    const PegoraMatchRoundGuess& round = *match->rounds[std::size_t(focused_)];
    HintLbl->setText(hub->translationManager->GetRoundHintSpelledOut(
        focused_ + 1, round.GetHintCount(PegoraHintColorType::BLACK), round.GetHintCount(PegoraHintColorType::WHITE)));
}

// Switching off restores the thinner resting outline instead of removing it.
void MatchRoundFocusControl::outline(int roundIndex, bool on) {
    MatchSceneManager* screen = Screen.get();
    if (screen == nullptr) return;
    for (engine::View* v : screen->BoardViews().RoundList) {
        auto* row = v != nullptr ? v->getComponent<MatchRoundControl>() : nullptr;
        if (row == nullptr || row->GetRoundIndex() != roundIndex || !row->RoundBkg) continue;
        if (auto* plate = row->RoundBkg->getComponent<engine::Image>())
            plate->setOutline(on ? 7.0f : 3.0f, on ? PegoraTheme::Highlight : PegoraTheme::SurfaceRaised);
    }
}
