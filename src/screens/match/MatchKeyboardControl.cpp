// Keyboard play on the match screen, played as touches through the screen's touch reader.
#include "screens/match/MatchKeyboardControl.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Introspection.h"
#include "engine/Time.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "screens/match/MatchInputHandler.h"
#include "screens/match/AvailablePinControl.h"
#include "screens/match/MatchBoardViews.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/MatchSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"

namespace {

// Turns key presses into simulated touches and keeps a cursor ring over a hole of the open round.
// Each frame first plays the drag steps that are due, then brings the cursor and the fill order up
// to date with the open row and the model, and only then reads keys. Taps are sent at once, while
// a drag is queued in `steps_`, whose being non-empty also holds back further keys. Nothing here
// writes to the model: placements are learnt by reading the open round back, whatever caused them.
engine::Vec2 centreOf(const engine::View& v) {
    const engine::Rect r = v.rect().screenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// Index i stands for palette position i + 1, so Digit0 at index 9 means the tenth colour.
constexpr platform::Key kDigits[10] = {platform::Key::Digit1, platform::Key::Digit2, platform::Key::Digit3,
                                       platform::Key::Digit4, platform::Key::Digit5, platform::Key::Digit6,
                                       platform::Key::Digit7, platform::Key::Digit8, platform::Key::Digit9,
                                       platform::Key::Digit0};

}  // namespace

// Also decides whether the ring shows. A missing hub or message manager counts as no dialog, so
// keys stay usable then.
bool MatchKeyboardControl::keysBlocked() const {
    MatchSceneManager* screen = Screen.get();
    if (screen == nullptr || screen->ReviewModeOn || screen->isFinishedMatch) return true;
    if (screen->EndGamePanel && screen->EndGamePanel->activeInHierarchy()) return true;
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    return hub != nullptr && hub->messageManager != nullptr && hub->messageManager->HasVisibleDialog();
}

void MatchKeyboardControl::update() {
    // A screen switched off (a hub part missing) has no board views to play on.
    if (!Screen || !Screen->IsReady()) return;
    // Runs before the blocking test so that a drag already begun still gets its touch up when a
    // dialog opens midway; otherwise the played finger would stay down.
    playSteps();
    // Must come before the keys are read: after a change of row, `cursor_` and `placed_` still
    // hold hole indexes of the previous one.
    trackPlacements();
    if (!steps_.empty() || keysBlocked()) {
        placeRing();
        return;
    }
    // One digit per frame: if 3 and 5 go down together, only 3 counts.
    for (int i = 0; i < 10; ++i) {
        if (engine::Input::keyDown(kDigits[i])) {
            placeColour(i + 1);
            break;
        }
    }
    // Tested again because the digit above may just have queued a drag.
    if (steps_.empty()) {
        if (engine::Input::keyDown(platform::Key::Left)) moveCursor(-1);
        if (engine::Input::keyDown(platform::Key::Right)) moveCursor(1);
        if (engine::Input::keyDown(platform::Key::Backspace) || engine::Input::keyDown(platform::Key::Delete)) removePin();
        if (engine::Input::keyDown(platform::Key::Enter) && Screen->FinishBtn) tapView(Screen->FinishBtn->view());
    }
    placeRing();
}

void MatchKeyboardControl::playSteps() {
    if (steps_.empty()) return;
    const float now = engine::Time::time();
    // A slow frame can make several steps due together; they are played in queue order, which is
    // also time order.
    while (!steps_.empty() && steps_.front().at <= now) {
        const Step s = steps_.front();
        steps_.erase(steps_.begin());
        if (s.phase == 0) engine::simulateTouchDown(s.position, KEY_FINGER_ID);
        if (s.phase == 1) engine::simulateTouchMove(s.position, KEY_FINGER_ID);
        if (s.phase == 2) engine::simulateTouchUp(s.position, KEY_FINGER_ID);
    }
}

void MatchKeyboardControl::tapView(const engine::View& view) { engine::simulateTouch(centreOf(view), KEY_FINGER_ID); }

void MatchKeyboardControl::dragViewTo(const engine::View& from, const engine::View& to) {
    // Held past the touch reader's drag delay on the pin, then carried to the hole in a few frames.
    const engine::Vec2 a = centreOf(from);
    const engine::Vec2 b = centreOf(to);
    // With now = 10.00 the drag delay is 0.23, so the steps fall at 10.00 (down), 10.38 (halfway),
    // 10.44 (on the hole) and 10.54 (up). Both centres are taken here, once, so later movement of
    // either view is not followed. The down is played in the next frame, as this frame's steps
    // have already run.
    const float now = engine::Time::time();
    steps_.push_back({now, 0, a});
    // Held until the drag has begun and the pin has reached the finger, as a person does.
    const float held = now + MatchInputHandler::DRAG_CHECK_DELAY + 0.15f;
    steps_.push_back({held, 1, {(a.x + b.x) / 2, (a.y + b.y) / 2}});
    steps_.push_back({held + 0.06f, 1, b});
    steps_.push_back({held + 0.16f, 2, b});
}

void MatchKeyboardControl::placeColour(int palettePosition) {
    MatchBoardViews& views = Screen->BoardViews();
    // With eight colours in the tray, 9 and 0 do nothing.
    if (palettePosition < 1 || std::size_t(palettePosition) > views.AvailablePinList.size()) return;
    engine::View* pin = views.AvailablePinList[std::size_t(palettePosition - 1)];
    if (pin == nullptr) return;
    MatchRoundControl* row = views.OpenRow();
    // A drag is needed to choose the hole, since a tap goes to the first empty one. The cursor
    // stays where it is afterwards.
    if (cursor_ >= 0 && row != nullptr && std::size_t(cursor_) < row->GuessPinList.size() &&
        row->GuessPinList[std::size_t(cursor_)] != nullptr) {
        dragViewTo(*pin, *row->GuessPinList[std::size_t(cursor_)]);
    } else {
        tapView(*pin);
    }
}

void MatchKeyboardControl::removePin() {
    MatchRoundControl* row = Screen->BoardViews().OpenRow();
    if (row == nullptr) return;
    int hole = cursor_;
    // A shown cursor takes precedence, even over an empty hole. While hidden, with `placed_` at
    // {2, 0}, hole 0 goes first; once the model shows it empty, the next press takes hole 2.
    if (hole < 0 && !placed_.empty()) hole = placed_.back();
    if (hole < 0 || std::size_t(hole) >= row->GuessPinList.size() || row->GuessPinList[std::size_t(hole)] == nullptr) return;
    tapView(*row->GuessPinList[std::size_t(hole)]);
}

void MatchKeyboardControl::moveCursor(int step) {
    MatchRoundControl* row = Screen->BoardViews().OpenRow();
    if (row == nullptr || row->GuessPinList.size() == 0) return;
    const int holes = int(row->GuessPinList.size());
    // The first press only reveals the cursor and ignores the direction: with holes 0 and 2
    // filled, either arrow shows it on hole 1.
    if (cursor_ < 0) {
        // Shown first on the first empty hole (or the first hole when all are full).
        cursor_ = 0;
        for (int i = 0; i < holes; ++i) {
            if (i < int(filled_.size()) && !filled_[std::size_t(i)]) {
                cursor_ = i;
                break;
            }
        }
        return;
    }
    // Stops at the ends without wrapping: on hole 3 of four, Right stays on 3.
    cursor_ = std::clamp(cursor_ + step, 0, holes - 1);
}

void MatchKeyboardControl::trackPlacements() {
    MatchRoundControl* row = Screen ? Screen->BoardViews().OpenRow() : nullptr;
    if (row == nullptr) return;
    // The remembered view serves only for this address comparison and is never dereferenced, so it
    // may outlive its row.
    if (&row->view() != openRowSeen_) {
        // A new open round: the cursor goes back to hidden, nothing placed yet.
        openRowSeen_ = &row->view();
        placed_.clear();
        filled_.assign(row->GuessPinList.size(), false);
        cursor_ = -1;
    }
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    const PegoraMatchRoundGuess* open = hub && hub->currentMatch ? hub->currentMatch->getCurrentRound() : nullptr;
    if (open == nullptr) return;
    for (std::size_t i = 0; i < open->guessColor.size() && i < filled_.size(); ++i) {
        // Compared by address, as the round's entries point to shared colour objects.
        const bool now = open->guessColor[i] != &PegoraGuessColorType::EMPTY;
        // A hole that merely changed colour between two frames keeps its place in the order.
        if (now == filled_[i]) continue;
        filled_[i] = now;
        // Erasing first keeps each hole in `placed_` at most once. Holes filled within the same
        // frame are appended by index.
        std::erase(placed_, int(i));
        if (now) placed_.push_back(int(i));
    }
}

void MatchKeyboardControl::placeRing() {
    MatchRoundControl* row = Screen ? Screen->BoardViews().OpenRow() : nullptr;
    const bool show = cursor_ >= 0 && row != nullptr && std::size_t(cursor_) < row->GuessPinList.size() &&
                      row->GuessPinList[std::size_t(cursor_)] != nullptr && !keysBlocked();
    if (!show) {
        // Only hidden, with `cursor_` kept, so the ring returns to the same hole when a dialog
        // closes.
        if (CursorRing && CursorRing->activeSelf()) CursorRing->setActive(false);
        return;
    }
    engine::View* hole = row->GuessPinList[std::size_t(cursor_)];
    if (!CursorRing) {
        // Made on first use, and again after the row it sat in went with its board.
        engine::View& ring = engine::View::create("KeyCursorRing", hole);
        auto& img = ring.addComponent<engine::Image>();
        // A clear fill with just an outline leaves the pin beneath visible.
        img.setColor({0, 0, 0, 0});
        img.setCornerRadius(1000);
        img.setOutline(8, {1.0f, 0.78f, 0.34f, 1.0f});
        // Played touches land on the hole's centre, under the ring, so it is kept out of the
        // raycasts.
        img.setRaycastTarget(false);
        CursorRing = &ring;
    }
    if (CursorRing->parent() != hole) {
        CursorRing->setParent(hole);
        CursorRing->rect().stretch(-10, -10, -10, -10);
    }
    if (!CursorRing->activeSelf()) CursorRing->setActive(true);
}
