// Per-frame touch and key state built from the backend's events, read like a phone engine's input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "platform/InputEvents.h"

namespace engine {

// Phase of a touch within the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger in the current frame (positions in screen pixels from the top-left).
struct Touch {
    std::int64_t fingerId = 0;
    Vec2 position;       // where the finger is now
    Vec2 deltaPosition;  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Input of the running engine for the current frame, read from anywhere on the main thread.
// Touches are listed in the order they began (touch 0 is the oldest finger still reported); the
// mouse's left button arrives from the backend as finger 0. The events of one frame are taken in
// order: a touch begins at the position it went down at, and moves that arrived in the same frame
// show as Moved in the next frame; a touch that begins and ends between two frames is still
// reported as Began in one frame and Ended in the next. Likewise the back key pressed and released
// between two frames is held in one frame and up in the next.
class Input {
public:
    // Number of touches this frame (including those that ended this frame).
    static int touchCount();
    // Touch i (0-based); a default touch when out of range.
    static Touch getTouch(int i);
    // The touch of a finger id this frame, or nullptr.
    static const Touch* touchById(std::int64_t fingerId);
    // The back key (Escape on desktop) is held down this frame.
    static bool backKey();
    // The back key went down in this frame.
    static bool backKeyDown();
    // The back key went up in this frame.
    static bool backKeyUp();
    // The window lost the focus (or the app went to the background) in this frame.
    static bool focusLost();
    // A key went down (including auto-repeat) in this frame.
    static bool keyDown(platform::Key key);
    // A key went down in this frame while a Shift key was held (Shift+Tab).
    static bool keyDownShifted(platform::Key key);
    // A key went down in this frame while a Control key was held (Ctrl+Z).
    static bool keyDownWithCtrl(platform::Key key);
};

// The state behind Input, owned by the engine and fed once per frame.
class InputState {
public:
    // Starts a frame: drops ended touches, turns this frame's events into touch phases and keys.
    void beginFrame(const std::vector<platform::InputEvent>& events);
    // Queues a touch sample as if the backend had sent it (for automation and tests).
    void inject(const platform::TouchEvent& e) { injected_.push_back(e); }

    const std::vector<Touch>& touches() const { return touches_; }
    bool backHeld() const { return backHeld_; }
    bool backDown() const { return backDown_; }
    bool backUp() const { return backUp_; }
    bool keyDown(platform::Key key) const;
    bool keyDownShifted(platform::Key key) const;
    bool keyDownWithCtrl(platform::Key key) const;
    // Wheel turns of this frame, in arrival order.
    const std::vector<platform::WheelEvent>& wheels() const { return wheels_; }
    // Text typed this frame (UTF-8), for the focused input field.
    const std::string& text() const { return text_; }
    // Whether any event of this frame changed the touch or key state.
    bool changed() const { return changed_; }
    // Whether the window lost the focus in this frame.
    bool focusLost() const { return focusLost_; }

private:
    struct Pending {
        std::int64_t fingerId;
        std::vector<platform::TouchEvent> samples;  // not yet turned into phases
    };
    void feedTouch(const platform::TouchEvent& e);

    std::vector<Touch> touches_;
    std::vector<Pending> pending_;
    std::vector<std::vector<platform::TouchEvent>> spareSamples_;  // storage of drained entries
    std::vector<platform::TouchEvent> injected_;
    std::vector<platform::Key> keysDown_;
    std::vector<platform::Key> keysDownShifted_;  // those of keysDown_ pressed with Shift held
    std::vector<platform::WheelEvent> wheels_;
    std::string text_;
    bool backHeld_ = false, backDown_ = false, backUp_ = false;
    std::vector<platform::Key> keysDownWithCtrl_;  // those of keysDown_ pressed with Control held
    bool ctrlHeld_ = false;   // kept across frames, from a Control key's press to its release
    bool shiftHeld_ = false;  // kept across frames, from the Shift key's press to its release
    bool backReleasePending_ = false;  // the back key went down and up in the last frame's events
    bool changed_ = false;
    bool focusLost_ = false;
};

}  // namespace engine
