// Pin moves of the match screen: tap and drag handling, the moving-pin state machine, landing rules.
#include "screens/match/MatchPinMoves.h"

#include <string>

#include "engine/Image.h"
#include "engine/ScrollRect.h"
#include "engine/Time.h"
#include "engine/View.h"
#include "rules/PegoraConfigConstants.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraIntraMatchManager.h"
#include "screens/match/AvailablePinControl.h"
#include "screens/match/MatchBoardViews.h"
#include "screens/match/MatchInputHandler.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/RoundPinControl.h"
#include "screens/match/ScrollPositionControl.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraTranslationManager.h"

namespace {

constexpr float P = PegoraConfigConstants::ANIM_PUT_REMOVE_PIN_SEC;
constexpr float M = PegoraConfigConstants::ANIM_MOVE_PIN_SEC;
// The flight to the finger takes a third of a full flight.
constexpr float M_TO_FINGER = M / 3.0f;

// A view's place for a moving pin: the centre of its screen rectangle (its pivot for the centred
// pin views, and still the middle of a hole that is drawn enlarged).
engine::Vec2 pinPlace(const engine::View& v) {
    const engine::Rect r = v.rect().screenRect();
    return engine::Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

engine::Vec2 lerp(engine::Vec2 from, engine::Vec2 to, float t) { return from + (to - from) * t; }

float elapsed(const DragPinControl& p) { return engine::Time::time() - p.GetPinAnimeStartTime(); }

// A view that is being destroyed (a row or pin rebuilt for the next board) is no longer a target.
bool usable(const engine::View* v) { return v && !v->isDestroyPending(); }

}  // namespace

// ---- Taps ----

void MatchPinMoves::OnClickAction(const MatchGesture& gesture, bool mayMovePins) {
    returnUnhandledDragPin(gesture);
    if (!refs_.play.match() || !mayMovePins) return;

    if (gesture.dragging() || gesture.kind == MatchGesture::Kind::Drop) {
        HandleDragPins(gesture);
        return;
    }
    if (gesture.kind != MatchGesture::Kind::Tap) return;
    engine::View* tapped = gesture.pin;
    if (!usable(tapped)) return;
    if (gesture.time - lastClickedObjTime < MIN_SECONDS_BETWEEN_TAPS) return;
    lastClickedObjTime = gesture.time;

    PegoraIntraMatchManager& rules = refs_.rules;
    if (auto* available = tapped->getComponent<AvailablePinControl>(); available && !available->isEmptyPin()) {
        const PegoraGuessColorType& c = available->GetPinColor();
        if (ExceedMaxColorRepetition(c)) {
            showRepetitionToast();
        } else {
            // The model takes the colour at once, so a second tap during this flight reserves the
            // next hole; the hole shows the pin when it lands.
            const int i = rules.setFirstEmptyPinOfCurrentRoundTo(c);
            if (i >= 0) StartMovingPinAnimation(tapped, refs_.views.GetCurrentRoundGuessPinObject(i), c);
        }
    } else if (auto* hole = tapped->getComponent<RoundPinControl>();
               hole && hole->IsCurrentRoundPin() && !hole->IsEmptyHole() && !hasIncomingPin(tapped)) {
        // A hole whose pin is still on its way looks empty; taking it back now would leave that
        // pin landing on a reservation that no longer exists.
        const int i = hole->GetRoundPinIndex();
        const PegoraGuessColorType& c = hole->GetPinColor();
        if (i >= 0 && !(c == PegoraGuessColorType::EMPTY)) {
            rules.setCurrentRoundGuessColorTo(i, PegoraGuessColorType::EMPTY);
            StartMovingPinAnimation(tapped, refs_.views.GetAvailablePinByColor(c), c);
        }
    }
    refs_.input.CleanTouchObjects();
}

// ---- Drags ----

void MatchPinMoves::HandleDragPins(const MatchGesture& gesture) {
    if (!gesture.pin) return;
    engine::View* d = GetDraggingPinElement();

    if (gesture.dragging() && !d) {
        engine::View* started = gesture.pin;
        if (!usable(started)) return;
        if (auto* available = started->getComponent<AvailablePinControl>()) {
            if (available->isEmptyPin()) return;
            const PegoraGuessColorType& c = available->GetPinColor();
            if (ExceedMaxColorRepetition(c)) {
                showRepetitionToast();
                refs_.input.CleanTouchObjects();
                return;
            }
            DragPinControl* pin = makeMovingPin(*started, c);
            if (!pin) return;
            pin->SetMovingPinParameters(pinPlace(*started), nullptr, PRE_DRAG);
            pin->SetAsDragAction();
            pin->view().setActive(true);
            DragPinList.emplace_back(pin);
            // The model keeps no trace of the pin until it lands. A source of a level with repeated
            // colours stays shown (it is never used up).
            if (!guessMayRepeat()) available->SetHoleAsEmpty();
        } else if (auto* hole = started->getComponent<RoundPinControl>(); hole && hole->IsCurrentRoundPin()) {
            const PegoraGuessColorType& c = hole->GetPinColor();
            // Nothing to pick up: no colour, or a colour whose pin has not landed yet.
            if (c == PegoraGuessColorType::EMPTY || hasIncomingPin(started)) return;
            DragPinControl* pin = makeMovingPin(*started, c);
            if (!pin) return;
            pin->SetMovingPinParameters(pinPlace(*started), nullptr, PRE_DRAG);
            pin->SetRoundPinPos(hole);
            pin->SetAsDragAction();
            pin->view().setActive(true);
            DragPinList.emplace_back(pin);
            hole->SetPinAsRemoved(c);
            // The list must not scroll under the finger while it carries a pin out of a hole.
            setListScrolling(false);
        }
        return;
    }

    if (gesture.dragging() && d) {
        auto* dragPin = d->getComponent<DragPinControl>();
        if (dragPin && dragPin->GetAnimeState() == DRAGGING) d->rect().setPosition(gesture.position);
        return;
    }

    if (gesture.kind == MatchGesture::Kind::Drop && d) {
        auto* dragPin = d->getComponent<DragPinControl>();
        setListScrolling(true);
        refs_.views.ShowDropTarget(nullptr);
        engine::View* destination = gesture.tapOnRelease ? tapDestination(*dragPin)
                                                         : MatchInputHandler::CurrentRoundHoleOf(gesture.target);
        if (!usable(destination)) destination = refs_.views.GetAvailablePinByColor(dragPin->GetPinColor());
        dragPin->SetMovingPinParameters(pinPlace(*d), destination, MOVE_PIN);
        refs_.input.CleanTouchObjects();
    }
}

engine::View* MatchPinMoves::tapDestination(DragPinControl& dragPin) {
    // Out of a hole: a tap on a filled hole takes its pin back (the hole was emptied on pick-up).
    if (dragPin.HasOriginalRoundPos()) return nullptr;
    // From the available row: a tap puts the colour into the first empty hole, reserved at once.
    const int i = refs_.rules.setFirstEmptyPinOfCurrentRoundTo(dragPin.GetPinColor());
    if (i < 0) return nullptr;
    dragPin.SetAsTapAction();
    lastClickedObjTime = engine::Time::time();
    return refs_.views.GetCurrentRoundGuessPinObject(i);
}

void MatchPinMoves::returnUnhandledDragPin(const MatchGesture& gesture) {
    if (gesture.dragging() || gesture.kind == MatchGesture::Kind::Drop) return;
    engine::View* d = GetDraggingPinElement();
    auto* dragPin = d ? d->getComponent<DragPinControl>() : nullptr;
    if (!dragPin) return;
    setListScrolling(true);
    refs_.views.ShowDropTarget(nullptr);
    dragPin->SetMovingPinParameters(pinPlace(*d), refs_.views.GetAvailablePinByColor(dragPin->GetPinColor()), MOVE_PIN);
}

// ---- Sending a pin ----

DragPinControl* MatchPinMoves::makeMovingPin(engine::View& source, const PegoraGuessColorType& pinColor) {
    DragPinControl& pin = engine::instantiate(refs_.layout.DragPinTemplate, &refs_.layout.parentCanvas);
    engine::RectTransform& r = pin.view().rect();
    r.setLocalScale(engine::Vec2{1, 1});
    r.setSize(engine::Vec2{refs_.views.PinSize, refs_.views.PinSize});
    r.setPosition(pinPlace(source));
    pin.SetPinColor(&pinColor);
    if (engine::Image* image = pin.PinImage())
        image->setSprite(refs_.textures.GetColorPinSprite(pinColor.ordinal));
    return &pin;
}

void MatchPinMoves::StartMovingPinAnimation(engine::View* OriginPin, engine::View* DestinyPin,
                                            const PegoraGuessColorType& pinColor) {
    if (!usable(OriginPin)) return;
    DragPinControl* pin = makeMovingPin(*OriginPin, pinColor);
    if (!pin) return;
    pin->SetMovingPinParameters(pinPlace(*OriginPin), DestinyPin, REMOVE_PIN);
    pin->view().setActive(true);
    DragPinList.emplace_back(pin);
    if (auto* available = OriginPin->getComponent<AvailablePinControl>()) {
        // On a level that allows repeated colours the source is never used up: it stays shown and
        // can be tapped again while its copy flies (quick taps on one colour all count).
        if (!guessMayRepeat()) available->SetHoleAsEmpty();
    } else if (auto* hole = OriginPin->getComponent<RoundPinControl>()) {
        hole->SetPinAsRemoved(pinColor);
    }
}

engine::View* MatchPinMoves::GetDraggingPinElement() const {
    for (const auto& ref : DragPinList) {
        DragPinControl* p = ref.get();
        if (!p) continue;
        const auto s = p->GetAnimeState();
        if (s == DRAGGING || s == PRE_DRAG || s == MOVE_TO_DRAG) return &p->view();
    }
    return nullptr;
}

bool MatchPinMoves::hasIncomingPin(const engine::View* target) const {
    for (const auto& ref : DragPinList) {
        DragPinControl* p = ref.get();
        if (!p) continue;
        const auto s = p->GetAnimeState();
        if ((s == REMOVE_PIN || s == MOVE_PIN || s == PUT_PIN) && p->GetDestinyPin() == target) return true;
    }
    return false;
}

bool MatchPinMoves::IsAnimationgDragPin() const {
    for (const auto& ref : DragPinList)
        if (DragPinControl* p = ref.get(); p && p->GetAnimeState() != FINISHED) return true;
    return false;
}

// ---- The moving-pin state machine ----

void MatchPinMoves::UpdateMovingPinAnime(const MatchGesture& gesture) {
    // By index: a landing may append a displaced pin, which is advanced in this same pass.
    for (std::size_t i = 0; i < DragPinList.size(); ++i) {
        DragPinControl* p = DragPinList[i].get();
        if (!p) continue;
        switch (p->GetAnimeState()) {
            case PRE_DRAG:
            case REMOVE_PIN: RemovePinAnim(*p, gesture); break;
            case MOVE_TO_DRAG: MoveToDragPinAnim(*p, gesture); break;
            case MOVE_PIN: MovePinAnim(*p); break;
            case PUT_PIN: PutPinAnim(*p); break;
            case DRAGGING:
            case FINISHED: break;
        }
    }
    DestroyFinishedPins();
}

void MatchPinMoves::RemovePinAnim(DragPinControl& dragPin, const MatchGesture& gesture) {
    const float e = elapsed(dragPin);
    if (e < P) {
        dragPin.view().rect().setLocalScale(GetAnimeScale(true, e / P));
        return;
    }
    dragPin.view().rect().setLocalScale(GetAnimeScale(true, 1.0f));
    if (dragPin.GetAnimeState() == REMOVE_PIN) {
        dragPin.SetAnimeState(MOVE_PIN);
        dragPin.ResetAnimeStartTime();
    } else if (dragPin.GetAnimeState() == PRE_DRAG) {
        // Grown: it goes to the finger only while the finger is down; a pin whose finger was
        // lifted meanwhile stays here until the drop sends it away.
        if (gesture.dragging()) {
            dragPin.SetAnimeState(MOVE_TO_DRAG);
            dragPin.ResetAnimeStartTime();
        }
    }
}

void MatchPinMoves::MoveToDragPinAnim(DragPinControl& dragPin, const MatchGesture& gesture) {
    if (!gesture.dragging()) return;
    const float e = elapsed(dragPin);
    if (e >= M_TO_FINGER) {
        dragPin.view().rect().setPosition(gesture.position);
        dragPin.SetAnimeState(DRAGGING);
        dragPin.ResetAnimeStartTime();
    } else {
        dragPin.view().rect().setPosition(lerp(dragPin.GetStartMovingPosition(), gesture.position, e / M_TO_FINGER));
    }
}

void MatchPinMoves::MovePinAnim(DragPinControl& dragPin) {
    engine::View* destination = dragPin.GetDestinyPin();
    if (!usable(destination)) {
        // Nowhere to land (its target was rebuilt away, or no available pin has its colour): the
        // pin vanishes; the refill brings back any available pin it had emptied.
        dragPin.SetAnimeState(FINISHED);
        dragPin.view().setActive(false);
        if (PegoraCurrentMatch* match = refs_.play.match()) match->isPendingAvailablePinsReset = true;
        return;
    }
    const float e = elapsed(dragPin);
    if (e >= M) {
        dragPin.view().rect().setPosition(pinPlace(*destination));
        dragPin.SetAnimeState(PUT_PIN);
        dragPin.ResetAnimeStartTime();
    } else {
        dragPin.view().rect().setPosition(lerp(dragPin.GetStartMovingPosition(), pinPlace(*destination), e / M));
    }
}

void MatchPinMoves::PutPinAnim(DragPinControl& dragPin) {
    const float e = elapsed(dragPin);
    if (e < P) {
        dragPin.view().rect().setLocalScale(GetAnimeScale(false, e / P));
        return;
    }
    dragPin.view().rect().setLocalScale(GetAnimeScale(false, 1.0f));

    // Landing on a filled hole displaces its pin: back into the hole the dragged pin came from
    // (a swap), or back to its available pin when the pin was dragged from the available row. A
    // tap's hole already holds the tap's colour (reserved when tapped) and is not displaced.
    engine::View* destination = dragPin.GetDestinyPin();
    auto* hole = usable(destination) ? destination->getComponent<RoundPinControl>() : nullptr;
    if (hole && hole->IsCurrentRoundPin()) {
        const PegoraGuessColorType& present = hole->GetPinColor();
        if (!(present == PegoraGuessColorType::EMPTY)) {
            if (dragPin.HasOriginalRoundPos()) {
                RoundPinControl* origin = dragPin.GetOriginalRoundPos();
                StartMovingPinAnimation(destination, origin ? &origin->view() : nullptr, present);
            } else if (dragPin.IsDragAction()) {
                StartMovingPinAnimation(destination, refs_.views.GetAvailablePinByColor(present), present);
            }
        }
    }

    dragPin.SetAnimeState(FINISHED);
    SetDestinyPinColor(dragPin);
    refs_.layout.listScrollPosition.AnimateToStartPosition();
    if (PegoraCurrentMatch* match = refs_.play.match()) match->isPendingAvailablePinsReset = true;
    playSetPinSound();
}

void MatchPinMoves::SetDestinyPinColor(DragPinControl& dragPin) {
    engine::View* destination = dragPin.GetDestinyPin();
    if (usable(destination)) {
        if (auto* available = destination->getComponent<AvailablePinControl>()) {
            // On a level without repeated colours a source stays empty while its colour stands in
            // the open round: a pin flying home can arrive after the same colour was put back in
            // (the copy of the previous guess), and must not offer that colour a second time.
            // The refill shows it again once the colour leaves the round.
            const PegoraCurrentMatch* match = refs_.play.match();
            const PegoraMatchRoundGuess* open = match ? match->getCurrentRound() : nullptr;
            const bool stillUsed = !guessMayRepeat() && open &&
                                   open->GetUsedColorCount(available->GetPinColor()) > 0;
            if (!stillUsed) available->ResetEmptyEmptyHole();
        } else if (auto* hole = destination->getComponent<RoundPinControl>()) {
            // A pin sent by a tap or by code lands on its reservation (or an empty hole); when the
            // hole took another colour meanwhile (a drop displaced the reservation back to its
            // available pin), the late pin must not overwrite it: it vanishes, and the colours in
            // the round and in the available row stay in step.
            const PegoraGuessColorType& present = hole->GetPinColor();
            const bool mayWrite = dragPin.IsDragAction() || present == PegoraGuessColorType::EMPTY ||
                                  present == dragPin.GetPinColor();
            if (!hole->IsCurrentRoundPin()) {
                // The round was finished while the pin was in flight: it keeps what was evaluated
                // and stored with it, and the hole now shows that (its reserved colour) instead of
                // the empty look it had while the pin was on its way.
                hole->SetNewPin(present);
            } else if (mayWrite) {
                hole->SetNewPin(dragPin.GetPinColor());
            }
        }
    }
    dragPin.view().setActive(false);
}

void MatchPinMoves::DestroyFinishedPins() {
    if (DragPinList.empty()) return;
    survivors_.clear();
    for (const auto& ref : DragPinList) {
        DragPinControl* p = ref.get();
        if (!p) continue;
        if (p->GetAnimeState() == FINISHED) {
            p->view().destroy();
        } else {
            survivors_.push_back(ref);
        }
    }
    DragPinList.swap(survivors_);
}

// ---- Lookups and rules ----

engine::Vec2 MatchPinMoves::GetAnimeScale(bool isRemove, float percent) {
    constexpr float add = PegoraConfigConstants::ANIME_MOVE_ADD_SCALE;
    const float s = isRemove ? 1.0f + add * percent : 1.0f + add - add * percent;
    return engine::Vec2{s, s};
}

bool MatchPinMoves::ExceedMaxColorRepetition(const PegoraGuessColorType& colorType) const {
    const PegoraCurrentMatch* match = refs_.play.match();
    if (!match) return false;
    // A colour at most twice (HARD, INSANE, free play so set); without repeats the colour's tray
    // pin is gone instead.
    if (match->MaxSameColourInGuess() != 2) return false;
    const PegoraMatchRoundGuess* round = match->getCurrentRound();
    return round && round->GetUsedColorCount(colorType) > 1;
}

void MatchPinMoves::setListScrolling(bool on) {
    if (refs_.layout.listScroll.vertical() != on) refs_.layout.listScroll.setVertical(on);
}

void MatchPinMoves::showRepetitionToast() {
    const PegoraCurrentMatch* match = refs_.play.match();
    refs_.messages.ShowToast(match && match->freePlay ? refs_.texts.GetFreePlayMaxTwiceMsg()
                                                      : refs_.texts.GetExceedMaxColorRepetitionMsg());
}

bool MatchPinMoves::guessMayRepeat() const {
    const PegoraCurrentMatch* match = refs_.play.match();
    return match == nullptr || match->GuessMayRepeatColours();
}

void MatchPinMoves::playSetPinSound() { refs_.sounds.playSetPinSound(); }
