// One round row of the match screen: number, guess holes, hint pins, slide-in and hint animation.
#pragma once

#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/ScrollRect.h"
#include "engine/View.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraHintColorType.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "screens/match/RoundHintPinControl.h"
#include "screens/match/RoundPinControl.h"

class PegoraTextureManager;

// A round row. Made by copying the row template; it owns (as children) its guess holes under
// PinArea and its hint pins under HintPinArea, copied from the two templates it holds. The round
// shown is owned by the hub's current match; the match screen drops the row (and clears Round)
// before that match is replaced, so Round never outlives its match while the row is in use.
class MatchRoundControl : public engine::Component {
public:
    // Duration of a new row's slide-in, seconds.
    static constexpr float MoveAnimeTimeInSec = 0.25f;

    // The round shown; not owned; null until InitializeRound.
    PegoraMatchRoundGuess* Round = nullptr;
    // Side of a guess hole; set by the match screen before InitializeRound.
    float GuessPinSize = 100;
    // The sprites, handed on to the holes and hint pins; set by the match screen before
    // InitializeRound.
    const PegoraTextureManager* textures = nullptr;
    // Layout references.
    engine::Ref<engine::Label> RoundNumber;
    engine::Ref<engine::View> RoundBkg;    // background and content; what slides in
    engine::Ref<engine::View> RoundFront;  // shade over the row while a pin is dragged
    engine::Ref<engine::View> PinArea;     // parent of the guess holes; its layout arranges them
    engine::Ref<engine::View> HintPinArea; // parent of the hint pins; bottom-left anchored
    // Templates copied for the holes and the hint pins (inactive, inside the row).
    engine::Ref<RoundPinControl> GuessPinTemplate;
    engine::Ref<RoundHintPinControl> HintPinTemplate;
    // The guess holes, in code position order.
    engine::RefList<engine::View> GuessPinList;
    // The hint pins, in the order of the round's hint list.
    engine::RefList<engine::View> HintPinList;
    float RoundFinhishStartTime = 0;
    bool IsAnimatingFinishRound = false;
    float NewRoundStartTime = 0;
    bool IsAnimatingNewRound = false;
    // The round list's scrollbar, handed over for the slide-in.
    engine::Ref<engine::Scrollbar> ScrollBar;

    // Fills the row from the round: number, holes with their pins, hint pins in a zigzag.
    void InitializeRound(PegoraMatchRoundGuess* round);
    // Round.roundIndex, or -1 without a round.
    int GetRoundIndex() const;
    // The row shows the open round of the hub's current match.
    bool IsCurrentRound() const;
    // The guess hole at a code position, or nullptr.
    engine::View* GetPinObjectByIndex(int pinIndex) const;
    void SetGuessPinSize(float pinSize) { GuessPinSize = pinSize; }
    // The hole that is dragDestinyObjObject is enlarged, every other one normal (all with null).
    void UpdateHolePinSizes(const engine::View* dragDestinyObjObject);
    // Shows or hides the shade, except on the row of currentRound (never shaded).
    void SetRoundHighlight(int currentRound, bool isRoundHighlighted);
    // Redraws every hole from the model.
    void UpdateRoundPins();
    // The hint pins take the round's hints and fly in one after another.
    void StartFinishRoundAnimation();
    // The row waits one screen width to the right, then slides in while the list scrolls to the top.
    void StartNewRoundAnimation(engine::Scrollbar* scrollBar);

    // Steps of the above, public for the screen and the tests.
    // Side of a hint pin for a code of hintNumber holes: A / (floor((n - 1) / 2) + 2).
    float GetHintPinSize(int hintNumber) const;
    // Hint-area width A: screen width in canvas units × the area's anchor span.
    float GetHintPinAreaWidth() const;
    void SetHintPinSize(engine::View& hintPin, float pinSize);
    // Zigzag: pin i at x = i × (p + g), upper line for even i, lower line for odd i.
    void SetHintPinPosition(engine::View& hintPin, int index, float pinSize);
    void InstanciateGuessPin(const PegoraGuessColorType& guessColor);
    void InstanciateHintPin(const PegoraHintColorType& hintColor);
    void UpdateHintPinsColor();
    void StartHintPinAnimation();
    // Reverses the order of HintPinArea's children so hint pin 0 is drawn last, on top.
    void ReverseChildren();
    // Delayed start of the slide-in.
    void StartAnimation();
    // The board's width in canvas units: the root canvas's reference width, which the round list
    // keeps on every window shape.
    float GetScreenWidthInCanvasUnits() const;

protected:
    void update() override;
};
