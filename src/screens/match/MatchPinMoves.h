// The match screen's pin moves: taps, drags and drops, and the moving pins that animate them.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "rules/PegoraGuessColorType.h"
#include "screens/match/DragPinControl.h"
#include "screens/match/MatchInPlay.h"

namespace engine {
class ScrollRect;
class View;
}  // namespace engine
class PegoraIntraMatchManager;
class PegoraTextureManager;
class PegoraSoundManager;
class PegoraMessageManager;
class PegoraTranslationManager;
class MatchBoardViews;
class MatchInputHandler;
class ScrollPositionControl;
struct MatchGesture;

// The layout's views the pin moves work in. They belong to the screen and outlive the part.
struct MatchPinMovesLayout {
    // Moving pins are parented here, above the board.
    engine::View& parentCanvas;
    // The round list's scrolling, switched off while a pin is carried out of a hole.
    engine::ScrollRect& listScroll;
    // Brings the list back to its top when a pin is set down.
    ScrollPositionControl& listScrollPosition;
    // The moving-pin template (DragPinControl::BuildTemplate).
    DragPinControl& DragPinTemplate;
};

// What the pin moves work with: the match played and its difficulty, the rules that write the
// colours, the managers that sound and tell, the screen's parts they move pins between, and the
// layout's views. The managers live on the persistent hub object and outlive the part.
struct MatchPinMovesRefs {
    MatchInPlay play;
    PegoraIntraMatchManager& rules;
    const PegoraTextureManager& textures;
    PegoraSoundManager& sounds;
    PegoraMessageManager& messages;
    const PegoraTranslationManager& texts;
    // The touch reader, only to consume a tap or drop once it has been handled.
    MatchInputHandler& input;
    // The available pins and the open round's holes.
    MatchBoardViews& views;
    MatchPinMovesLayout layout;
};

// Moves pins between the available row and the holes of the open round, on behalf of the match
// screen, which owns one and hands it this frame's gesture of the touch reader. It writes colours
// only through the match rules and the pin views, and keeps the moving pins in flight
// (DragPinList) and the time of the last tap handled.
//
// Timings: a pin grows for ANIM_PUT_REMOVE_PIN_SEC at its source, flies for ANIM_MOVE_PIN_SEC
// (a third of it to reach the finger), shrinks for ANIM_PUT_REMOVE_PIN_SEC at its destination.
class MatchPinMoves {
public:
    // Taps closer than this to the last handled tap are ignored.
    static constexpr float MIN_SECONDS_BETWEEN_TAPS = 0.1f;

    // The moving pins in flight, in creation order; FINISHED ones are destroyed each frame.
    std::vector<engine::Ref<DragPinControl>> DragPinList;
    // Touch time of the last tap handled.
    float lastClickedObjTime = 0.0f;

    explicit MatchPinMoves(const MatchPinMovesRefs& refs) : refs_(refs) {}
    MatchPinMoves(const MatchPinMoves&) = delete;
    MatchPinMoves& operator=(const MatchPinMoves&) = delete;

    // Frame step 3: handles the gesture's tap, or hands a running drag or a drop to HandleDragPins.
    // Does nothing without a current match or when the screen says pins may not move now (modal
    // panel, review mode, the opponent's turn).
    void OnClickAction(const MatchGesture& gesture, bool mayMovePins);
    // Starts, follows and drops a drag.
    void HandleDragPins(const MatchGesture& gesture);
    // Sends a pin of pinColor from OriginPin (an available pin or a hole) to DestinyPin; the origin
    // is emptied at once. Nothing when OriginPin is null; a null DestinyPin makes the pin vanish at
    // the end of its flight without landing.
    void StartMovingPinAnimation(engine::View* OriginPin, engine::View* DestinyPin,
                                 const PegoraGuessColorType& pinColor);
    // The first moving pin being dragged (PRE_DRAG, MOVE_TO_DRAG or DRAGGING), or nullptr.
    engine::View* GetDraggingPinElement() const;
    // Whether any moving pin is not FINISHED.
    bool IsAnimationgDragPin() const;

    // Frame step 5: advances every moving pin by its state (a picked-up pin follows the gesture's
    // finger), then destroys the FINISHED ones.
    void UpdateMovingPinAnime(const MatchGesture& gesture);
    void RemovePinAnim(DragPinControl& dragPin, const MatchGesture& gesture);
    void MoveToDragPinAnim(DragPinControl& dragPin, const MatchGesture& gesture);
    void MovePinAnim(DragPinControl& dragPin);
    void PutPinAnim(DragPinControl& dragPin);
    // Sets the pin down: an available pin shows its pin again; a hole takes the colour (model too).
    void SetDestinyPinColor(DragPinControl& dragPin);
    void DestroyFinishedPins();

    // Scale of a growing (isRemove: 1 → 1.2) or shrinking (1.2 → 1) pin at percent 0..1 of its step.
    static engine::Vec2 GetAnimeScale(bool isRemove, float percent);
    // On HARD and INSANE: whether the open round already holds colorType twice (or more).
    bool ExceedMaxColorRepetition(const PegoraGuessColorType& colorType) const;

private:
    // Copies the moving-pin template under parentCanvas at a source's position, sized and painted.
    DragPinControl* makeMovingPin(engine::View& source, const PegoraGuessColorType& pinColor);
    // Where a picked-up pin goes when its drag ended as a tap: the first empty hole of the open
    // round (reserved now) for a pin from the available row, else null (back to its available pin).
    engine::View* tapDestination(DragPinControl& dragPin);
    // Whether a moving pin is on its way to be set down on target.
    bool hasIncomingPin(const engine::View* target) const;
    // A picked-up pin whose drag and drop the touch reader no longer reports (the finger was lifted
    // while a dialog or the end panel kept this screen from handling the drop) is sent back to its
    // available pin, as a drop without a destination.
    void returnUnhandledDragPin(const MatchGesture& gesture);
    void setListScrolling(bool on);
    void showRepetitionToast();
    // The match's guesses may hold a colour more than once (its tray pins are never used up).
    bool guessMayRepeat() const;
    void playSetPinSound();

    MatchPinMovesRefs refs_;
    // Scratch list of DestroyFinishedPins, kept so idle frames allocate nothing.
    std::vector<engine::Ref<DragPinControl>> survivors_;
};
