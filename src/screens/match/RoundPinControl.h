// One guess hole of a round row, showing the pin that the match model holds for it.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/View.h"
#include "rules/PegoraGuessColorType.h"

class PegoraGameManager;
class PegoraCurrentMatch;
class PegoraTextureManager;

// A guess hole. Its colour is never kept here: it is always
// currentMatch.rounds[roundIndex].guessColor[pinIndex] of the hub's current match, so the view and
// the model cannot disagree. Indices that do not name a hole of the current match read EMPTY and
// writes to them are dropped. The view carrying it has a raycast target of its own (what the touch
// reader takes as a hole); its children PinHole (sized) and Pin (the pin image) take no raycasts.
class RoundPinControl : public engine::Component {
public:
    // Scale of a hole drawn enlarged as a drop target.
    static constexpr float SELECTED_SCALE = 1.12f;

    // The hub; taken on creation from its static reference.
    PegoraGameManager* pegoraGame = nullptr;
    // The sprites; handed over by the row that makes the hole.
    const PegoraTextureManager* textures = nullptr;
    // Index of the round in currentMatch.rounds; -1 until set.
    int roundIndex = -1;
    // Code position of the hole, 0-based; -1 until set.
    int pinIndex = -1;
    // The hole (layout reference); it carries the size.
    engine::Ref<engine::View> PinHole;
    // The pin in the hole (layout reference); inactive means the hole is shown empty.
    engine::Ref<engine::View> Pin;
    // The hole is drawn enlarged as a drop target.
    bool IsSelectedSizeOn = false;

    void SetPinParameters(int roundIndex, int pinIndex);
    // The hole (and the view, for the row's layout) becomes pinSize square.
    void SetPinSize(float pinSize);
    // The model colour of the hole (EMPTY when it names no hole).
    const PegoraGuessColorType& GetPinColor() const;
    // Shows the pin and writes the colour into the model; EMPTY shows the empty-hole sprite.
    void SetNewPin(const PegoraGuessColorType& pinColor);
    // Hides the pin and writes EMPTY into the model.
    void SetHolePinAsEmpty();
    // The pin of pinColor was taken out: empties the hole when the model still holds pinColor,
    // else only redraws the hole from the model (another colour was set there meanwhile).
    void SetPinAsRemoved(const PegoraGuessColorType& pinColor);
    // The pin is hidden.
    bool IsEmptyHole() const;
    // The pin is hidden or the model colour is EMPTY: nothing can be dragged out.
    bool isEmptyPin() const;
    // The hole belongs to the open round of the current match.
    bool IsCurrentRoundPin() const;
    int GetRoundPinIndex() const { return pinIndex; }
    // Enlarges (1.12) or restores (1.0) the whole hole; only acts on a change.
    void SetPinSelectedSize(bool isOn);

protected:
    void awake() override;

private:
    // The hub's current match, or nullptr (a hole copied before the hub's wake reads it lazily).
    PegoraCurrentMatch* currentMatch() const;
    // The model slot of the hole, or nullptr when the indices name no hole of the current match.
    const PegoraGuessColorType** modelSlot() const;
    void drawPinSprite(const PegoraGuessColorType& color);
};
