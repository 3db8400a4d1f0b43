// One guess hole of a round row, showing the pin that the match model holds for it.
#include "screens/match/RoundPinControl.h"

#include <cstddef>

#include "engine/Image.h"
#include "rules/PegoraCurrentMatch.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraTextureManager.h"

// Ties a hole's view to one colour slot of the current match, addressed by the indices from
// SetPinParameters. The slot is looked up on each use and not cached, so a replaced match leaves
// no stale pointer here. Setters write the slot and toggle the pin, and sprites are drawn from
// what the slot then holds.
void RoundPinControl::awake() { pegoraGame = PegoraGameManager::pegoraGame; }

void RoundPinControl::SetPinParameters(int newRoundIndex, int newPinIndex) {
    roundIndex = newRoundIndex;
    pinIndex = newPinIndex;
}

void RoundPinControl::SetPinSize(float pinSize) {
    if (engine::View* hole = PinHole.get()) hole->rect().setSize({pinSize, pinSize});
    view().rect().setSize({pinSize, pinSize});
}

// Null when the match, the round or the index does not exist; readers then get EMPTY and writers
// change only the view. Negative indices are refused before the cast to size_t, which would make
// them huge.
const PegoraGuessColorType** RoundPinControl::modelSlot() const {
    PegoraCurrentMatch* match = currentMatch();
    if (!match || roundIndex < 0 || pinIndex < 0) return nullptr;
    const auto r = static_cast<std::size_t>(roundIndex);
    if (r >= match->rounds.size() || !match->rounds[r]) return nullptr;
    auto& colors = match->rounds[r]->guessColor;
    const auto p = static_cast<std::size_t>(pinIndex);
    if (p >= colors.size()) return nullptr;
    return &colors[p];
}

const PegoraGuessColorType& RoundPinControl::GetPinColor() const {
    const PegoraGuessColorType** slot = modelSlot();
    return slot && *slot ? **slot : PegoraGuessColorType::EMPTY;
}

void RoundPinControl::drawPinSprite(const PegoraGuessColorType& color) {
    if (!Pin) return;
    if (auto* img = Pin->getComponent<engine::Image>(); img && textures)
        img->setSprite(textures->GetColorPinSprite(color.ordinal));
}

void RoundPinControl::SetNewPin(const PegoraGuessColorType& pinColor) {
    if (Pin) Pin->setActive(true);
    // Stores the address, not a copy: pinColor must outlive its use in the round, so never pass a
    // temporary.
    if (const PegoraGuessColorType** slot = modelSlot()) *slot = &pinColor;
    drawPinSprite(GetPinColor());
}

void RoundPinControl::SetHolePinAsEmpty() {
    if (Pin) Pin->setActive(false);
    if (const PegoraGuessColorType** slot = modelSlot()) *slot = &PegoraGuessColorType::EMPTY;
}

// Clears the hole only while it still holds the removed colour. If another colour has been put
// there meanwhile, that one stays and is redrawn.
void RoundPinControl::SetPinAsRemoved(const PegoraGuessColorType& pinColor) {
    if (GetPinColor() == pinColor) {
        SetHolePinAsEmpty();
        return;
    }
    drawPinSprite(GetPinColor());
}

PegoraCurrentMatch* RoundPinControl::currentMatch() const {
    const PegoraGameManager* hub = pegoraGame ? pegoraGame : PegoraGameManager::pegoraGame;
    return hub ? hub->currentMatch.get() : nullptr;
}

// Asks the view alone, whereas isEmptyPin also counts a visible pin whose slot is EMPTY.
bool RoundPinControl::IsEmptyHole() const { return !Pin || !Pin->activeSelf(); }

bool RoundPinControl::isEmptyPin() const { return IsEmptyHole() || GetPinColor() == PegoraGuessColorType::EMPTY; }

bool RoundPinControl::IsCurrentRoundPin() const {
    const PegoraCurrentMatch* match = currentMatch();
    if (!match) return false;
    const PegoraMatchRoundGuess* open = match->getCurrentRound();
    return open && roundIndex == open->roundIndex;
}

// Changes the scale and not the size, so the size from SetPinSize survives selection.
void RoundPinControl::SetPinSelectedSize(bool isOn) {
    if (isOn == IsSelectedSizeOn) return;
    IsSelectedSizeOn = isOn;
    const float s = isOn ? SELECTED_SCALE : 1.0f;
    view().rect().setLocalScale({s, s});
}
