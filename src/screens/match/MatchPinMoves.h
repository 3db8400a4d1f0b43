// The match screen's pin moves: taps, drags and drops, and the moving pins that animate them.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "rules/PegoraGuessColorType.h"
#include "screens/match/DragPinControl.h"

namespace engine {
class View;
}  // namespace engine
class MatchSceneManager;
class MatchInputHandler;

// Moves pins between the available row and the holes of the open round, on behalf of the match
// screen: MatchSceneManager owns one (made with the controller, pointing back at it) and forwards
// OnClickAction, UpdateMovingPinAnime, IsAnimationgDragPin, GetDraggingPinElement and
// StartMovingPinAnimation to it. It writes colours only through the match rules and the pin views,
// and keeps the moving pins in flight (DragPinList) and the time of the last tap handled.
//
// What it reads of the controller: pegoraGame, PinSize, ReviewModeOn, HasModalPanelOpen(), the
// layout references InputHandler (MatchInputHandler), parentCanvas, ScrollAreaContent (its
// ScrollRect), ScrollBar (its ScrollPositionControl), AvailablePinPanel, GridListContent, RoundList
// and DragPinTemplate (the moving-pin template, made by DragPinControl::BuildTemplate).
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

    // The controller is not owned and must outlive this object (it owns it).
    explicit MatchPinMoves(MatchSceneManager& scene);
    MatchPinMoves(const MatchPinMoves&) = delete;
    MatchPinMoves& operator=(const MatchPinMoves&) = delete;

    // Frame step 3: handles one recognised tap, or hands a running drag or pending drop to
    // HandleDragPins. Does nothing with a modal panel open, in review mode, without a current
    // match, or in a two-player match off the player's turn.
    void OnClickAction();
    // Starts, follows and drops a drag.
    void HandleDragPins();
    // Sends a pin of pinColor from OriginPin (an available pin or a hole) to DestinyPin; the origin
    // is emptied at once. Nothing when OriginPin is null; a null DestinyPin makes the pin vanish at
    // the end of its flight without landing.
    void StartMovingPinAnimation(engine::View* OriginPin, engine::View* DestinyPin,
                                 const PegoraGuessColorType& pinColor);
    // The first moving pin being dragged (PRE_DRAG, MOVE_TO_DRAG or DRAGGING), or nullptr.
    engine::View* GetDraggingPinElement() const;
    // Whether any moving pin is not FINISHED.
    bool IsAnimationgDragPin() const;

    // Frame step 5: advances every moving pin by its state, then destroys the FINISHED ones.
    void UpdateMovingPinAnime();
    void RemovePinAnim(DragPinControl& dragPin);
    void MoveToDragPinAnim(DragPinControl& dragPin);
    void MovePinAnim(DragPinControl& dragPin);
    void PutPinAnim(DragPinControl& dragPin);
    // Sets the pin down: an available pin shows its pin again; a hole takes the colour (model too).
    void SetDestinyPinColor(DragPinControl& dragPin);
    void DestroyFinishedPins();

    // Scale of a growing (isRemove: 1 → 1.2) or shrinking (1.2 → 1) pin at percent 0..1 of its step.
    static engine::Vec2 GetAnimeScale(bool isRemove, float percent);
    // On HARD and INSANE: whether the open round already holds colorType twice (or more).
    bool ExceedMaxColorRepetition(const PegoraGuessColorType& colorType) const;
    // The first available pin of the colour under AvailablePinPanel, or nullptr.
    engine::View* GetAvailablePinByColor(const PegoraGuessColorType& color) const;
    engine::View* GetAvailablePinObject(const PegoraGuessColorType& color) const { return GetAvailablePinByColor(color); }
    // The hole at pinIndex of the open round's row, or nullptr (no such row or hole).
    engine::View* GetCurrentRoundGuessPinObject(int pinIndex) const;

private:
    // Copies the moving-pin template under parentCanvas at a source's position, sized and painted.
    DragPinControl* makeMovingPin(engine::View& source, const PegoraGuessColorType& pinColor);
    MatchInputHandler* input() const;
    // Whether a moving pin is on its way to be set down on target.
    bool hasIncomingPin(const engine::View* target) const;
    // A picked-up pin whose drag and drop the touch reader no longer reports (the finger was lifted
    // while a dialog or the end panel kept this screen from handling the drop) is sent back to its
    // available pin, as a drop without a destination.
    void returnUnhandledDragPin();
    void setListScrolling(bool on);
    void showRepetitionToast();
    void playSetPinSound();

    MatchSceneManager& scene_;
    // Scratch list of DestroyFinishedPins, kept so idle frames allocate nothing.
    std::vector<engine::Ref<DragPinControl>> survivors_;
};
