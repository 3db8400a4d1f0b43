// One round row of the match screen: number, guess holes, hint pins, slide-in and hint animation.
#include "screens/match/MatchRoundControl.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "rules/PegoraCurrentMatch.h"
#include "shell/PegoraGameManager.h"
#include "screens/match/ScrollPositionControl.h"

// Builds one round's row from the model and animates it. The holes and hint pins are copied from
// templates into two lists, and later refreshes walk those lists, reading the model at the same
// index. Holes have to be made before hint pins, since the hint layout counts the holes. Two flags
// drive the animations: the start methods set them and resume updates, and update clears each one
// when its motion ends, then pauses the row. Sprites and hole size must be set before
// InitializeRound, which passes them to the copies.
void MatchRoundControl::InitializeRound(PegoraMatchRoundGuess* round) {
    Round = round;
    if (!round) return;
    if (RoundNumber) RoundNumber->setText(std::to_string(round->roundIndex + 1));

    GuessPinList.clear();
    for (const PegoraGuessColorType* color : round->guessColor)
        InstanciateGuessPin(color ? *color : PegoraGuessColorType::EMPTY);

    HintPinList.clear();
    const int n = static_cast<int>(round->guessColor.size());
    const float p = GetHintPinSize(n);
    for (int i = 0; i < n; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        // There is one hint pin per hole, whatever the length of guessHint; a place without a hint
        // gets an EMPTY pin, so the zigzag is complete from the start.
        const PegoraHintColorType* hint = idx < round->guessHint.size() ? round->guessHint[idx] : nullptr;
        InstanciateHintPin(hint ? *hint : PegoraHintColorType::EMPTY);
        if (engine::View* pin = HintPinList[idx]) {
            SetHintPinSize(*pin, p);
            SetHintPinPosition(*pin, i, p);
        }
    }
    // Done last and on the child order only: HintPinList keeps its order, so list index and hint
    // index still agree.
    ReverseChildren();
}

int MatchRoundControl::GetRoundIndex() const { return Round ? Round->roundIndex : -1; }

// The open round is the last one in the match, so with five rounds only the row with index 4
// answers true.
bool MatchRoundControl::IsCurrentRound() const {
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    const PegoraCurrentMatch* match = hub ? hub->currentMatch.get() : nullptr;
    if (!Round || !match) return false;
    return Round->roundIndex == static_cast<int>(match->rounds.size()) - 1;
}

engine::View* MatchRoundControl::GetPinObjectByIndex(int pinIndex) const {
    if (pinIndex < 0) return nullptr;
    return GuessPinList[static_cast<std::size_t>(pinIndex)];
}

void MatchRoundControl::UpdateHolePinSizes(const engine::View* dragDestinyObjObject) {
    for (engine::View* hole : GuessPinList) {
        if (!hole) continue;
        if (auto* pin = hole->getComponent<RoundPinControl>()) pin->SetPinSelectedSize(hole == dragDestinyObjObject);
    }
}

void MatchRoundControl::SetRoundHighlight(int currentRound, bool isRoundHighlighted) {
    if (GetRoundIndex() == currentRound || !RoundFront) return;
    RoundFront->setActive(isRoundHighlighted);
}

void MatchRoundControl::UpdateRoundPins() {
    if (!Round) return;
    // Stops at the shorter of the two lists, and draws a null colour as EMPTY.
    for (std::size_t i = 0; i < GuessPinList.size() && i < Round->guessColor.size(); ++i) {
        engine::View* hole = GuessPinList[i];
        auto* pin = hole ? hole->getComponent<RoundPinControl>() : nullptr;
        const PegoraGuessColorType* color = Round->guessColor[i];
        if (pin) pin->SetNewPin(color ? *color : PegoraGuessColorType::EMPTY);
    }
}

float MatchRoundControl::GetScreenWidthInCanvasUnits() const {
    // The round list keeps the canvas's reference width on every window shape (a wider window
    // shows it centred, a taller one shows more rows), so this is the width of the screen on the
    // reference shape: hint pins and the slide-in follow the one scale of the canvas, as the guess
    // pins do, instead of the window's width-to-height ratio.
    const engine::Canvas* canvas = engine::Canvas::rootOf(view());
    return canvas ? canvas->referenceResolution().x : 0.0f;
}

// Works from the anchors alone, not from a measured rectangle: a reference width of 1000 with
// anchors at 0.6 and 0.9 gives 300. Without an area or a canvas the width is 0.
float MatchRoundControl::GetHintPinAreaWidth() const {
    if (!HintPinArea) return 0;
    const engine::RectTransform& r = HintPinArea->rect();
    return GetScreenWidthInCanvasUnits() * (r.anchorMax().x - r.anchorMin().x);
}

float MatchRoundControl::GetHintPinSize(int hintNumber) const {
    const int n = std::max(hintNumber, 1);
    // The integer division gives neighbouring counts the same size: 3 and 4 pins both get a third
    // of the width, 5 and 6 a quarter.
    return GetHintPinAreaWidth() / static_cast<float>((n - 1) / 2 + 2);
}

void MatchRoundControl::SetHintPinSize(engine::View& hintPin, float pinSize) { hintPin.rect().setSize({pinSize, pinSize}); }

// The gap may be negative, because neighbours stand on different lines. With width 300, four pins
// of 100 give a gap of -33.3, so they start at x = 0, 66.7, 133.3 and 200 and the last one ends
// exactly at 300. Pins on the same line are 133.3 apart and don't overlap.
void MatchRoundControl::SetHintPinPosition(engine::View& hintPin, int index, float pinSize) {
    const float a = GetHintPinAreaWidth();
    const float h = HintPinArea ? HintPinArea->rect().size().y : 0;
    const int n = static_cast<int>(GuessPinList.size());
    // A single hole has no gap to share; it then stands at x = 0.
    const float g = n > 1 ? (a - static_cast<float>(n) * pinSize) / static_cast<float>(n - 1) : 0;
    // A quarter of the spare height goes below the lower line, a quarter above the upper one and
    // half between them. With height 240 and pins of 100 the lift is 10, which puts the lines at y
    // = 10 and y = 130.
    const float lift = (h - 2 * pinSize) * 0.25f;
    engine::Vec2 pos;
    if (index % 2 == 0) {
        pos = {static_cast<float>(index / 2) * (2 * pinSize + 2 * g), h * 0.5f + lift};
    } else {
        pos = {static_cast<float>((index - 1) / 2) * (2 * pinSize + 2 * g) + pinSize + g, h * 0.5f - pinSize - lift};
    }
    hintPin.rect().setAnchoredPosition(pos);
}

void MatchRoundControl::InstanciateGuessPin(const PegoraGuessColorType& guessColor) {
    if (!GuessPinTemplate || !PinArea) return;
    RoundPinControl& pin = engine::instantiate(*GuessPinTemplate.get(), PinArea.get());
    pin.view().setActive(true);
    pin.textures = textures;
    pin.SetPinSize(GuessPinSize);
    // The copy is already a child of PinArea, so the child count less one is its own code
    // position; this holds as long as PinArea contains nothing but holes.
    pin.SetPinParameters(GetRoundIndex(), static_cast<int>(PinArea->childCount()) - 1);
    pin.SetNewPin(guessColor);
    GuessPinList.push_back(&pin.view());
}

void MatchRoundControl::InstanciateHintPin(const PegoraHintColorType& hintColor) {
    if (!HintPinTemplate || !HintPinArea) return;
    RoundHintPinControl& pin = engine::instantiate(*HintPinTemplate.get(), HintPinArea.get());
    pin.view().setActive(true);
    pin.textures = textures;
    pin.SetPinColor(hintColor);
    HintPinList.push_back(&pin.view());
}

void MatchRoundControl::ReverseChildren() {
    if (!HintPinArea) return;
    const int n = static_cast<int>(HintPinArea->childCount());
    // Moving the first child to place n-1-k, for k = 0 .. n-2, reverses the order in n-1 moves.
    for (int k = 0; k < n - 1; ++k) {
        // Three children 0 1 2 become 1 2 0 and then 2 1 0.
        if (engine::View* first = HintPinArea->child(0)) first->setSiblingIndex(n - 1 - k);
    }
}

void MatchRoundControl::UpdateHintPinsColor() {
    if (!Round) return;
    for (std::size_t i = 0; i < HintPinList.size(); ++i) {
        engine::View* v = HintPinList[i];
        auto* pin = v ? v->getComponent<RoundHintPinControl>() : nullptr;
        const PegoraHintColorType* hint = i < Round->guessHint.size() ? Round->guessHint[i] : nullptr;
        if (pin) pin->SetPinColor(hint ? *hint : PegoraHintColorType::EMPTY);
    }
}

void MatchRoundControl::StartHintPinAnimation() {
    if (!IsAnimatingFinishRound) return;
    const float d = GetHintPinAreaWidth();
    for (std::size_t i = 0; i < HintPinList.size(); ++i) {
        engine::View* v = HintPinList[i];
        if (auto* pin = v ? v->getComponent<RoundHintPinControl>() : nullptr) pin->StartPinAnimation(d, static_cast<int>(i));
    }
}

void MatchRoundControl::StartFinishRoundAnimation() {
    RoundFinhishStartTime = engine::Time::time();
    // Must be set before StartHintPinAnimation, which returns at once while the flag is off.
    IsAnimatingFinishRound = true;
    pauseUpdates(false);
    UpdateHintPinsColor();
    StartHintPinAnimation();
}

// Parks the row one reference width to the right and starts the slide 0.1 seconds later. Until
// then the flag is untouched, so update doesn't move the row.
void MatchRoundControl::StartNewRoundAnimation(engine::Scrollbar* scrollBar) {
    ScrollBar = scrollBar;
    if (RoundBkg) {
        engine::RectTransform& r = RoundBkg->rect();
        r.setAnchoredPosition({GetScreenWidthInCanvasUnits(), r.anchoredPosition().y});
    }
    invoke(&MatchRoundControl::StartAnimation, 0.1f);
}

void MatchRoundControl::StartAnimation() {
    IsAnimatingNewRound = true;
    // Taken here and not when the row was parked, so the delay doesn't eat into the slide.
    NewRoundStartTime = engine::Time::time();
    pauseUpdates(false);
    if (ScrollBar) {
        if (auto* scroll = ScrollBar->getComponent<ScrollPositionControl>()) scroll->AnimateToStartPosition();
    }
}

void MatchRoundControl::update() {
    // A row at rest leaves the update pass until its next animation starts.
    if (!IsAnimatingFinishRound && !IsAnimatingNewRound) {
        pauseUpdates(true);
        return;
    }
    // The hint pins run their own motion; the row only watches until none of them reports that it
    // is still animating.
    if (IsAnimatingFinishRound) {
        bool anyAnimating = false;
        for (engine::View* v : HintPinList) {
            auto* pin = v ? v->getComponent<RoundHintPinControl>() : nullptr;
            if (pin && pin->isAnimatingPin) anyAnimating = true;
        }
        if (!anyAnimating) IsAnimatingFinishRound = false;
    }
    if (IsAnimatingNewRound && RoundBkg) {
        // Runs from 1 down to 0: after 0.1 of the 0.25 seconds it is 0.6, which at a width of 1000
        // puts the row at x = 600. The clamp makes a late frame land on exactly 0, and the
        // comparison below that ends the slide relies on this.
        const float f = std::max(1.0f - (engine::Time::time() - NewRoundStartTime) / MoveAnimeTimeInSec, 0.0f);
        engine::RectTransform& r = RoundBkg->rect();
        r.setAnchoredPosition({GetScreenWidthInCanvasUnits() * f, r.anchoredPosition().y});
        if (f == 0.0f) IsAnimatingNewRound = false;
    }
}
