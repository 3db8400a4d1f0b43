// Undo and redo of the open round, and the play-tool keys (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y, S).
#include "screens/match/MatchPlayToolsControl.h"

#include "engine/Input.h"
#include "engine/Label.h"
#include "rules/PegoraCurrentMatch.h"
#include "screens/match/MatchSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTheme.h"
#include "shell/PegoraUtil.h"

namespace {

// Steps the open round's pins back and forth through a history of round strings. On each frame
// update notes the round if it changed, refreshes the two buttons and turns key presses into
// steps; the button handlers enter through the same step function. A step takes a recorded string
// from the history and passes it to the screen, which owns the change to the board. The hub and
// its match are looked up afresh on every call, so a round may be absent at any time.
PegoraMatchRoundGuess* openRound() {
    PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    PegoraCurrentMatch* match = hub != nullptr ? hub->currentMatch.get() : nullptr;
    return match != nullptr ? match->getCurrentRound() : nullptr;
}

// Whether the round's pins are the noted text, compared in place.
bool sameAsNoted(const PegoraMatchRoundGuess& round, const std::string& noted) {
    // Unequal lengths settle the answer here, which also keeps the loop's index within guessColor.
    if (round.guessColor.size() != noted.size()) return false;
    for (std::size_t i = 0; i < noted.size(); ++i)
        if (round.guessColor[i]->colorCharCode != noted[i]) return false;
    return true;
}

void dim(const engine::Ref<engine::Button>& button, bool usable) {
    if (!button) return;
    if (engine::Label* text = PegoraTheme::buttonLabel(*button)) PegoraUtil::ChangeTextAlpha(text, usable ? 1.0f : 0.35f);
}

}  // namespace

void MatchPlayToolsControl::update() {
    MatchSceneManager* screen = Screen.get();
    if (screen == nullptr || !screen->IsReady()) return;
    const bool mayChange = screen->MayChangeOpenRound();
    // A moving pin has already left its origin, so noting then would split one move into two
    // steps, a removal and a placement.
    if (mayChange) noteOpenRound();
    showButtons();
    if (engine::Input::keyDown(platform::Key::S) && !engine::Input::keyDownWithCtrl(platform::Key::S) &&
        screen->MayShowTheCodeNow() && mayChange) {
        screen->OnShowCodeBtnClick();
        return;
    }
    if (!mayChange) return;
    // Ctrl+Z with Shift held means redo, so undo must rule Shift out; otherwise one press would
    // step back and forward again in the same frame.
    const bool undo = engine::Input::keyDownWithCtrl(platform::Key::Z) && !engine::Input::keyDownShifted(platform::Key::Z);
    const bool redo = engine::Input::keyDownWithCtrl(platform::Key::Y) ||
                      (engine::Input::keyDownWithCtrl(platform::Key::Z) && engine::Input::keyDownShifted(platform::Key::Z));
    if (undo) step(true);
    if (redo) step(false);
}

// Compares the round index as well as the pins, because a new round can hold the same pins as the
// last note and must still enter the history.
void MatchPlayToolsControl::noteOpenRound() {
    const PegoraMatchRoundGuess* round = openRound();
    if (round == nullptr) return;
    if (round->roundIndex == notedRound_ && sameAsNoted(*round, noted_)) return;
    noted_ = round->GetRoundString();
    notedRound_ = round->roundIndex;
    history_.Note(notedRound_, noted_);
}

// Returns true only when a recorded state was applied. The permission check is repeated here
// because the button handlers call this directly, without passing through update.
bool MatchPlayToolsControl::step(bool back) {
    MatchSceneManager* screen = Screen.get();
    if (screen == nullptr || !screen->MayChangeOpenRound()) return false;
    // Catches a change made since the last update, so that the history's newest state is what is
    // on the board before it moves.
    noteOpenRound();
    const std::optional<std::string> state = back ? history_.Undo() : history_.Redo();
    if (!state) return false;
    screen->SetOpenRoundTo(*state);
    // Marks the restored pins as already noted; without this the next frame would enter the undo
    // itself as a new step.
    noted_ = *state;
    if (PegoraGameManager* hub = PegoraGameManager::pegoraGame; hub != nullptr && hub->soundManager != nullptr)
        hub->soundManager->playSetPinSound();
    showButtons();
    return true;
}

void MatchPlayToolsControl::OnUndoBtnClick() {
    if (PegoraGameManager* hub = PegoraGameManager::pegoraGame; hub != nullptr && hub->soundManager != nullptr)
        hub->soundManager->playButtonSound();
    step(true);
}

void MatchPlayToolsControl::OnRedoBtnClick() {
    if (PegoraGameManager* hub = PegoraGameManager::pegoraGame; hub != nullptr && hub->soundManager != nullptr)
        hub->soundManager->playButtonSound();
    step(false);
}

// A history that belongs to another round offers nothing, so both buttons dim until the open round
// is noted. Labels are touched only when a state flips.
void MatchPlayToolsControl::showButtons() {
    const PegoraMatchRoundGuess* round = openRound();
    const bool current = round != nullptr && round->roundIndex == history_.RoundIndex();
    const bool undo = current && history_.CanUndo();
    const bool redo = current && history_.CanRedo();
    if (undo != shownUndo_) dim(UndoBtn, undo);
    if (redo != shownRedo_) dim(RedoBtn, redo);
    shownUndo_ = undo;
    shownRedo_ = redo;
}

MatchPlayToolsControl& BuildMatchPlayTools(engine::View& root, engine::View& bottomPanel, MatchSceneManager& screen) {
    auto& tools = root.addComponent<MatchPlayToolsControl>();
    tools.Screen = &screen;
    const engine::Vec2 size{140, 140};
    engine::Button& undo = PegoraTheme::makeButton("UndoBtn", &bottomPanel, "\xE2\x86\xB6", PegoraTheme::SecondaryStyle,
                                                   size, PegoraTheme::FontButton * 1.2f);  // ↶
    undo.view().rect().place({0.5f, 0}, {0.5f, 0}, {-450, 55}, size);
    undo.onClick().addListener(&tools, &MatchPlayToolsControl::OnUndoBtnClick);
    engine::Button& redo = PegoraTheme::makeButton("RedoBtn", &bottomPanel, "\xE2\x86\xB7", PegoraTheme::SecondaryStyle,
                                                   size, PegoraTheme::FontButton * 1.2f);  // ↷
    redo.view().rect().place({0.5f, 0}, {0.5f, 0}, {450, 55}, size);
    redo.onClick().addListener(&tools, &MatchPlayToolsControl::OnRedoBtnClick);
    tools.UndoBtn = &undo;
    tools.RedoBtn = &redo;
    return tools;
}
