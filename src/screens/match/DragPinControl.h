// The component of a moving pin: where its flight starts, where it lands, its state and colour.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "rules/PegoraGuessColorType.h"
#include "screens/match/PegoraMovingPinAnimeStateType.h"

namespace engine {
class View;
class Image;
}  // namespace engine
class RoundPinControl;

// One pin in flight between the available row and the holes of the open round. It has no per-frame
// work of its own: the match screen's pin moves (MatchPinMoves) drive its states every frame and
// destroy it once FINISHED. Copied from the layout's moving-pin template (inactive), whose view
// carries an Image for the pin sprite. Positions are screen pixels (the space touches arrive in);
// the view tree is flat, so a position has no depth.
class DragPinControl : public engine::Component {
public:
    // Where the present flight starts, screen pixels.
    engine::Vec2 StartMovingPosition{};
    // Game time at which the present state started.
    float pinAnimeStartTime = 0.0f;
    // The hole or available pin where the pin will be set down; none while dragged.
    engine::Ref<engine::View> AnimeDestinyPin;
    PegoraMovingPinAnimeStateType AnimeState = FINISHED;
    // The colour carried; never null.
    const PegoraGuessColorType* PinColor = &PegoraGuessColorType::EMPTY;
    // The hole the pin was dragged out of (meaningful when hasOriginalPin).
    engine::Ref<RoundPinControl> OriginalPinPos;
    bool hasOriginalPin = false;
    // Moved by a drag, not by a tap or by code.
    bool hasDragAction = false;

    // Sets the start of the flight, the destination and the state; the state starts now.
    void SetMovingPinParameters(engine::Vec2 startMovingPosition, engine::View* animeDestinyPin,
                                PegoraMovingPinAnimeStateType animeState);
    // The present state starts again now (game time).
    void ResetAnimeStartTime();
    // Records the hole the pin was dragged out of.
    void SetRoundPinPos(RoundPinControl* originalPinPos);
    void SetAsDragAction() { hasDragAction = true; }
    // A picked-up pin whose drag ended as a tap: it lands like a tap's pin (on its reservation,
    // displacing nothing).
    void SetAsTapAction() { hasDragAction = false; }

    PegoraMovingPinAnimeStateType GetAnimeState() const { return AnimeState; }
    void SetAnimeState(PegoraMovingPinAnimeStateType newState) { AnimeState = newState; }
    float GetPinAnimeStartTime() const { return pinAnimeStartTime; }
    // The destination, or nullptr (unset or destroyed with its row).
    engine::View* GetDestinyPin() const { return AnimeDestinyPin.get(); }
    engine::Vec2 GetStartMovingPosition() const { return StartMovingPosition; }
    // A null colour is taken as EMPTY.
    void SetPinColor(const PegoraGuessColorType* pinColor);
    const PegoraGuessColorType& GetPinColor() const { return *PinColor; }
    bool HasOriginalRoundPos() const { return hasOriginalPin; }
    bool IsDragAction() const { return hasDragAction; }
    // The hole the pin came from, or nullptr (never set, or destroyed with its row).
    RoundPinControl* GetOriginalRoundPos() const;

    // The pin's image on the same view, or nullptr.
    engine::Image* PinImage() const;

    // Builds the moving-pin template under parent: an inactive view named "DragPin" with an image
    // that raycasts ignore (a pin in flight must never hide the hole under the finger) and this
    // component. Layout builders call it once and keep the returned component as the template.
    static DragPinControl& BuildTemplate(engine::View& parent);
};
