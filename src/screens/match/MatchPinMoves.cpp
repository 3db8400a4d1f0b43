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
#include "screens/match/MatchHubAccess.h"
#include "screens/match/MatchInputHandler.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/MatchSceneManager.h"
#include "screens/match/RoundPinControl.h"
#include "screens/match/ScrollPositionControl.h"
#include "shell/PegoraGameManager.h"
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

MatchPinMoves::MatchPinMoves(MatchSceneManager& scene) : scene_(scene) {}

MatchInputHandler* MatchPinMoves::input() const { return scene_.InputHandler.get(); }

// ---- Taps ----

void MatchPinMoves::OnClickAction() {
    PegoraGameManager* hub = MatchHubAccess::Hub();
    PegoraCurrentMatch* match = MatchHubAccess::CurrentMatch(hub);
    returnUnhandledDragPin();
    if (!match || scene_.HasModalPanelOpen() || scene_.ReviewModeOn) return;
    if (match->isMultiplayerMatch && !scene_.IsPlayerTurn()) return;
    MatchInputHandler* in = input();
    if (!in) return;

    if (in->isDraggingPin || in->isPendingDraggingAction) {
        HandleDragPins();
        return;
    }
    engine::View* tapped = in->SimpleTouchObject.get();
    if (!usable(tapped)) return;
    if (in->SimpleTouchTime - lastClickedObjTime < MIN_SECONDS_BETWEEN_TAPS) return;
    lastClickedObjTime = in->SimpleTouchTime;

    PegoraIntraMatchManager& rules = hub->GetIntraMatchManager();
    if (auto* available = tapped->getComponent<AvailablePinControl>(); available && !available->isEmptyPin()) {
        const PegoraGuessColorType& c = available->GetPinColor();
        if (ExceedMaxColorRepetition(c)) {
            showRepetitionToast();
        } else {
            // The model takes the colour at once, so a second tap during this flight reserves the
            // next hole; the hole shows the pin when it lands.
            const int i = rules.setFirstEmptyPinOfCurrentRoundTo(c);
            if (i >= 0) StartMovingPinAnimation(tapped, GetCurrentRoundGuessPinObject(i), c);
        }
    } else if (auto* hole = tapped->getComponent<RoundPinControl>();
               hole && hole->IsCurrentRoundPin() && !hole->IsEmptyHole() && !hasIncomingPin(tapped)) {
        // A hole whose pin is still on its way looks empty; taking it back now would leave that
        // pin landing on a reservation that no longer exists.
        const int i = hole->GetRoundPinIndex();
        const PegoraGuessColorType& c = hole->GetPinColor();
        if (i >= 0 && !(c == PegoraGuessColorType::EMPTY)) {
            rules.setCurrentRoundGuessColorTo(i, PegoraGuessColorType::EMPTY);
            StartMovingPinAnimation(tapped, GetAvailablePinObject(c), c);
        }
    }
    in->CleanTouchObjects();
}

// ---- Drags ----

void MatchPinMoves::HandleDragPins() {
    MatchInputHandler* in = input();
    if (!in || !in->StartedTouchObject) return;
    engine::View* d = GetDraggingPinElement();

    if (in->isDraggingPin && !d) {
        engine::View* started = in->StartedTouchObject.get();
        if (!usable(started)) return;
        if (auto* available = started->getComponent<AvailablePinControl>()) {
            if (available->isEmptyPin()) return;
            const PegoraGuessColorType& c = available->GetPinColor();
            if (ExceedMaxColorRepetition(c)) {
                showRepetitionToast();
                in->CleanTouchObjects();
                return;
            }
            DragPinControl* pin = makeMovingPin(*started, c);
            if (!pin) return;
            pin->SetMovingPinParameters(pinPlace(*started), nullptr, PRE_DRAG);
            pin->SetAsDragAction();
            pin->view().setActive(true);
            DragPinList.emplace_back(pin);
            // The model keeps no trace of the pin until it lands.
            available->SetHoleAsEmpty();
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

    if (in->isDraggingPin && d) {
        auto* dragPin = d->getComponent<DragPinControl>();
        if (dragPin && dragPin->GetAnimeState() == DRAGGING) d->rect().setPosition(in->DragPosition);
        return;
    }

    if (!in->isDraggingPin && in->isPendingDraggingAction && d) {
        auto* dragPin = d->getComponent<DragPinControl>();
        setListScrolling(true);
        if (scene_.RoundList.size() > 0)
            if (engine::View* row = scene_.RoundList[scene_.RoundList.size() - 1])
                if (auto* rowControl = row->getComponent<MatchRoundControl>()) rowControl->UpdateHolePinSizes(nullptr);
        engine::View* destination = MatchInputHandler::CurrentRoundHoleOf(in->FinishedTouchObject.get());
        if (!usable(destination)) destination = GetAvailablePinByColor(dragPin->GetPinColor());
        dragPin->SetMovingPinParameters(pinPlace(*d), destination, MOVE_PIN);
        in->CleanTouchObjects();
    }
}

void MatchPinMoves::returnUnhandledDragPin() {
    MatchInputHandler* in = input();
    if (!in || in->isDraggingPin || in->isPendingDraggingAction) return;
    engine::View* d = GetDraggingPinElement();
    auto* dragPin = d ? d->getComponent<DragPinControl>() : nullptr;
    if (!dragPin) return;
    setListScrolling(true);
    if (scene_.RoundList.size() > 0)
        if (engine::View* row = scene_.RoundList[scene_.RoundList.size() - 1])
            if (auto* rowControl = row->getComponent<MatchRoundControl>()) rowControl->UpdateHolePinSizes(nullptr);
    dragPin->SetMovingPinParameters(pinPlace(*d), GetAvailablePinByColor(dragPin->GetPinColor()), MOVE_PIN);
}

// ---- Sending a pin ----

DragPinControl* MatchPinMoves::makeMovingPin(engine::View& source, const PegoraGuessColorType& pinColor) {
    DragPinControl* templ = scene_.DragPinTemplate.get();
    engine::View* canvas = scene_.parentCanvas.get();
    if (!templ || !canvas) return nullptr;
    DragPinControl& pin = engine::instantiate(*templ, canvas);
    engine::RectTransform& r = pin.view().rect();
    r.setLocalScale(engine::Vec2{1, 1});
    r.setSize(engine::Vec2{scene_.PinSize, scene_.PinSize});
    r.setPosition(pinPlace(source));
    pin.SetPinColor(&pinColor);
    if (engine::Image* image = pin.PinImage())
        image->setSprite(MatchHubAccess::ColorPinSprite(MatchHubAccess::Hub(), pinColor.ordinal));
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
        available->SetHoleAsEmpty();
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

void MatchPinMoves::UpdateMovingPinAnime() {
    // By index: a landing may append a displaced pin, which is advanced in this same pass.
    for (std::size_t i = 0; i < DragPinList.size(); ++i) {
        DragPinControl* p = DragPinList[i].get();
        if (!p) continue;
        switch (p->GetAnimeState()) {
            case PRE_DRAG:
            case REMOVE_PIN: RemovePinAnim(*p); break;
            case MOVE_TO_DRAG: MoveToDragPinAnim(*p); break;
            case MOVE_PIN: MovePinAnim(*p); break;
            case PUT_PIN: PutPinAnim(*p); break;
            case DRAGGING:
            case FINISHED: break;
        }
    }
    DestroyFinishedPins();
}

void MatchPinMoves::RemovePinAnim(DragPinControl& dragPin) {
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
        MatchInputHandler* in = input();
        if (in && in->isDraggingPin) {
            dragPin.SetAnimeState(MOVE_TO_DRAG);
            dragPin.ResetAnimeStartTime();
        }
    }
}

void MatchPinMoves::MoveToDragPinAnim(DragPinControl& dragPin) {
    MatchInputHandler* in = input();
    if (!in || !in->isDraggingPin) return;
    const float e = elapsed(dragPin);
    if (e >= M_TO_FINGER) {
        dragPin.view().rect().setPosition(in->DragPosition);
        dragPin.SetAnimeState(DRAGGING);
        dragPin.ResetAnimeStartTime();
    } else {
        dragPin.view().rect().setPosition(lerp(dragPin.GetStartMovingPosition(), in->DragPosition, e / M_TO_FINGER));
    }
}

void MatchPinMoves::MovePinAnim(DragPinControl& dragPin) {
    engine::View* destination = dragPin.GetDestinyPin();
    if (!usable(destination)) {
        // Nowhere to land (its target was rebuilt away, or no available pin has its colour): the
        // pin vanishes; the refill brings back any available pin it had emptied.
        dragPin.SetAnimeState(FINISHED);
        dragPin.view().setActive(false);
        if (PegoraCurrentMatch* match = MatchHubAccess::CurrentMatch(MatchHubAccess::Hub()))
            match->isPendingAvailablePinsReset = true;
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
                StartMovingPinAnimation(destination, GetAvailablePinByColor(present), present);
            }
        }
    }

    dragPin.SetAnimeState(FINISHED);
    SetDestinyPinColor(dragPin);
    if (engine::Scrollbar* bar = scene_.ScrollBar.get())
        if (auto* scroll = bar->getComponent<ScrollPositionControl>()) scroll->AnimateToStartPosition();
    if (PegoraCurrentMatch* match = MatchHubAccess::CurrentMatch(MatchHubAccess::Hub()))
        match->isPendingAvailablePinsReset = true;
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
            PegoraGameManager* hub = MatchHubAccess::Hub();
            PegoraCurrentMatch* match = MatchHubAccess::CurrentMatch(hub);
            const PegoraMatchRoundGuess* open = match ? match->getCurrentRound() : nullptr;
            const bool stillUsed = hub && !hub->GetSelectedDiff().allowsColorRepetition && open &&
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
    PegoraGameManager* hub = MatchHubAccess::Hub();
    PegoraCurrentMatch* match = MatchHubAccess::CurrentMatch(hub);
    if (!match) return false;
    const PegoraDifficultyType& diff = hub->GetSelectedDiff();
    if (!(diff == PegoraDifficultyType::HARD) && !(diff == PegoraDifficultyType::INSANE)) return false;
    const PegoraMatchRoundGuess* round = match->getCurrentRound();
    return round && round->GetUsedColorCount(colorType) > 1;
}

engine::View* MatchPinMoves::GetAvailablePinByColor(const PegoraGuessColorType& color) const {
    engine::View* panel = scene_.AvailablePinPanel.get();
    if (!panel) return nullptr;
    for (std::size_t i = 0; i < panel->childCount(); ++i) {
        engine::View* child = panel->child(i);
        if (!usable(child)) continue;
        if (auto* available = child->getComponent<AvailablePinControl>(); available && available->GetPinColor() == color)
            return child;
    }
    return nullptr;
}

engine::View* MatchPinMoves::GetCurrentRoundGuessPinObject(int pinIndex) const {
    PegoraCurrentMatch* match = MatchHubAccess::CurrentMatch(MatchHubAccess::Hub());
    engine::View* grid = scene_.GridListContent.get();
    if (!match || !grid) return nullptr;
    const int roundCount = static_cast<int>(match->rounds.size());
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        engine::View* child = grid->child(i);
        if (!usable(child)) continue;
        auto* row = child->getComponent<MatchRoundControl>();
        if (row && row->GetRoundIndex() + 1 == roundCount) return row->GetPinObjectByIndex(pinIndex);
    }
    return nullptr;
}

void MatchPinMoves::setListScrolling(bool on) {
    engine::View* area = scene_.ScrollAreaContent.get();
    if (!area) return;
    if (auto* scroll = area->getComponent<engine::ScrollRect>(); scroll && scroll->vertical() != on)
        scroll->setVertical(on);
}

void MatchPinMoves::showRepetitionToast() {
    PegoraGameManager* hub = MatchHubAccess::Hub();
    if (!hub || !hub->translationManager) return;
    MatchHubAccess::ShowToast(hub, hub->translationManager->GetExceedMaxColorRepetitionMsg());
}

void MatchPinMoves::playSetPinSound() { MatchHubAccess::PlaySetPinSound(MatchHubAccess::Hub()); }
