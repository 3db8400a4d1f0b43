// Keyboard play on the match screen: digits put palette colours into holes, Left/Right move a
// cursor ring over the open round, Backspace/Delete take a pin out, Enter finishes the round.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/View.h"

class MatchSceneManager;

// Lives on the match screen's canvas beside the controller. Every key is played as the touch it
// stands for, through the same touch reader and pin moves (so the same sounds, animations and
// refusals): a digit is a tap on the tray pin of that palette position (1..9, 0 for the tenth),
// which fills the first empty hole, or, with the cursor shown, a drag of that pin onto the hole
// under the cursor; Backspace and Delete tap the pin under the cursor (or the one placed last) out
// of its hole; Enter taps FINISH. Keys wait while a drag it plays is under way, while a dialog or the
// end panel is up, and in review. Its touches use their own finger id, after any real finger.
class MatchKeyboardControl final : public engine::Component {
public:
    // Finger id of the touches played for keys.
    static constexpr std::int64_t KEY_FINGER_ID = 7001;

    // The controller (layout reference).
    engine::Ref<MatchSceneManager> Screen;
    // The ring over the hole under the cursor (a child of that hole, made on first use); hidden
    // until Left or Right is pressed.
    engine::Ref<engine::View> CursorRing;

    // The hole index under the cursor, -1 while it is hidden.
    int CursorHole() const { return cursor_; }
    // Whether a played drag is still under way.
    bool IsPlayingGesture() const { return !steps_.empty(); }

protected:
    void update() override;

private:
    struct Step {
        float at;               // game time at which it is played
        int phase;              // 0 down, 1 move, 2 up
        engine::Vec2 position;  // screen pixels
    };
    bool keysBlocked() const;
    void playSteps();
    void tapView(const engine::View& view);
    void dragViewTo(const engine::View& from, const engine::View& to);
    void placeColour(int palettePosition);
    void removePin();
    void moveCursor(int step);
    void trackPlacements();
    void placeRing();

    std::vector<Step> steps_;
    int cursor_ = -1;
    // Holes of the open round in the order they were filled, to take out the one placed last.
    std::vector<int> placed_;
    std::vector<bool> filled_;
    const engine::View* openRowSeen_ = nullptr;
};
