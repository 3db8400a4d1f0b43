// One available pin of the colour row: the source of new pins, full, empty or dimmed.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/View.h"
#include "rules/PegoraGuessColorType.h"

class PegoraGameManager;
class PegoraTextureManager;

// A source of pins of one colour in play. The view carrying it is what the touch reader takes as
// "an available pin": it has a raycast target of its own; its children PinHole (which carries the
// size) and Pin (hidden while the source is empty) take no raycasts.
class AvailablePinControl : public engine::Component {
public:
    // The hub; taken on creation from its static reference.
    PegoraGameManager* pegoraGame = nullptr;
    // The sprites; handed over by the match screen when it makes the pin, before SetPinColor.
    const PegoraTextureManager* textures = nullptr;
    // The colour this source gives; never null.
    const PegoraGuessColorType* PinColor = &PegoraGuessColorType::EMPTY;
    // The pin image (layout reference); inactive while the source is empty.
    engine::Ref<engine::View> Pin;
    // The hole under the pin (layout reference); it carries the size.
    engine::Ref<engine::View> PinHole;
    // The pin has been taken and the hole stands empty.
    bool IsEmpty = false;

    // Sets the colour and shows its pin.
    void SetPinColor(const PegoraGuessColorType& color);
    // The hole (and the view, so the row's layout spaces the pins by it) becomes pinSize square.
    void SetPinSize(float pinSize);
    const PegoraGuessColorType& GetPinColor() const { return *PinColor; }
    bool IsEmptyHole() const { return IsEmpty; }
    // No pin can be taken from here: the colour is EMPTY or the pin is hidden.
    bool isEmptyPin() const;
    // The pin was taken: the hole stands empty.
    void SetHoleAsEmpty();
    // The pin is back.
    void ResetEmptyEmptyHole();
    // Full opacity, or 0.25 for a dimmed row (the opponent's turn); the colour is kept.
    void ChangeAlpha(bool fullAlpha);

protected:
    void awake() override;
};
