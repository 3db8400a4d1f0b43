// One available pin of the colour row: the source of new pins, full, empty or dimmed.
#include "screens/match/AvailablePinControl.h"

#include "engine/Image.h"
#include "screens/match/MatchHubAccess.h"

void AvailablePinControl::awake() { pegoraGame = MatchHubAccess::Hub(); }

void AvailablePinControl::SetPinColor(const PegoraGuessColorType& color) {
    if (!pegoraGame) pegoraGame = MatchHubAccess::Hub();
    PinColor = &color;
    if (engine::View* pin = Pin.get()) {
        if (auto* img = pin->getComponent<engine::Image>())
            img->setSprite(MatchHubAccess::ColorPinSprite(pegoraGame, color.ordinal));
        pin->setActive(true);
    }
}

void AvailablePinControl::SetPinSize(float pinSize) {
    if (engine::View* hole = PinHole.get()) hole->rect().setSize({pinSize, pinSize});
    view().rect().setSize({pinSize, pinSize});
}

bool AvailablePinControl::isEmptyPin() const {
    return *PinColor == PegoraGuessColorType::EMPTY || !Pin || !Pin->activeSelf();
}

void AvailablePinControl::SetHoleAsEmpty() {
    IsEmpty = true;
    if (Pin) Pin->setActive(false);
}

void AvailablePinControl::ResetEmptyEmptyHole() {
    IsEmpty = false;
    if (Pin) Pin->setActive(true);
}

void AvailablePinControl::ChangeAlpha(bool fullAlpha) {
    if (!Pin) return;
    MatchHubAccess::SetImageAlpha(Pin->getComponent<engine::Image>(), fullAlpha ? 1.0f : 0.25f);
}
