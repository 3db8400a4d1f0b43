// One available pin of the colour row: the source of new pins, full, empty or dimmed.
#include "screens/match/AvailablePinControl.h"

#include "engine/Image.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraUtil.h"

void AvailablePinControl::awake() { pegoraGame = PegoraGameManager::pegoraGame; }

void AvailablePinControl::SetPinColor(const PegoraGuessColorType& color) {
    // Stores the address, so the colour object must outlive its use here.
    PinColor = &color;
    if (engine::View* pin = Pin.get()) {
        if (auto* img = pin->getComponent<engine::Image>(); img && textures)
            img->setSprite(textures->GetColorPinSprite(color.ordinal));
        pin->setActive(true);
    }
}

void AvailablePinControl::SetPinSize(float pinSize) {
    if (engine::View* hole = PinHole.get()) hole->rect().setSize({pinSize, pinSize});
    view().rect().setSize({pinSize, pinSize});
}

// PinColor is dereferenced first and must already point to a colour. A hidden pin counts as empty
// whatever its colour, and IsEmpty is not consulted.
bool AvailablePinControl::isEmptyPin() const {
    return *PinColor == PegoraGuessColorType::EMPTY || !Pin || !Pin->activeSelf();
}

// PinColor is kept, so ResetEmptyEmptyHole brings the same pin back.
void AvailablePinControl::SetHoleAsEmpty() {
    IsEmpty = true;
    if (Pin) Pin->setActive(false);
}

void AvailablePinControl::ResetEmptyEmptyHole() {
    IsEmpty = false;
    if (Pin) Pin->setActive(true);
}

// Changes only the pin's image; PinHole keeps its look, and neither IsEmpty nor visibility is
// touched.
void AvailablePinControl::ChangeAlpha(bool fullAlpha) {
    if (!Pin) return;
    PegoraUtil::ChangeImageAlpha(Pin->getComponent<engine::Image>(), fullAlpha ? 1.0f : 0.25f);
}
