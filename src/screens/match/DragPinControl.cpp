// The moving pin's fields and accessors, and the moving-pin template builder.
#include "screens/match/DragPinControl.h"

#include "engine/Image.h"
#include "engine/Time.h"
#include "engine/View.h"
#include "screens/match/RoundPinControl.h"

void DragPinControl::SetMovingPinParameters(engine::Vec2 startMovingPosition, engine::View* animeDestinyPin,
                                            PegoraMovingPinAnimeStateType animeState) {
    StartMovingPosition = startMovingPosition;
    AnimeDestinyPin = animeDestinyPin;
    AnimeState = animeState;
    // State and start time change together here; SetAnimeState alone leaves the clock running from
    // the earlier state.
    ResetAnimeStartTime();
}

void DragPinControl::ResetAnimeStartTime() { pinAnimeStartTime = engine::Time::time(); }

void DragPinControl::SetRoundPinPos(RoundPinControl* originalPinPos) {
    OriginalPinPos = originalPinPos;
    // The flag is kept apart from the reference: once the hole is destroyed with its row, the flag
    // still tells that the pin came from a hole, while GetOriginalRoundPos gives nullptr.
    hasOriginalPin = true;
}

void DragPinControl::SetPinColor(const PegoraGuessColorType* pinColor) {
    // Swapping null for EMPTY keeps the pointer valid for GetPinColor, which dereferences it
    // without a test.
    PinColor = pinColor ? pinColor : &PegoraGuessColorType::EMPTY;
}

RoundPinControl* DragPinControl::GetOriginalRoundPos() const { return OriginalPinPos.get(); }

engine::Image* DragPinControl::PinImage() const { return getComponent<engine::Image>(); }

DragPinControl& DragPinControl::BuildTemplate(engine::View& parent) {
    engine::View& view = engine::View::create("DragPin", &parent);
    view.setActive(false);
    engine::Image& image = view.addComponent<engine::Image>();
    image.setPreserveAspect(true);
    image.setRaycastTarget(false);
    return view.addComponent<DragPinControl>();
}
