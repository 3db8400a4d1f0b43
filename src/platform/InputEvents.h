// Input and window events as the backends deliver them to the engine.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace platform {

// Phase of a touch, as reported by the device (mouse left button is finger 0).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One touch sample in output pixels, origin top left.
struct TouchEvent {
    std::int64_t fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;
};

// Keys the app cares about. Back is Escape on desktop and the platform's back key on phones.
// Digit0..Digit9 are the number row and the keypad's digits.
enum class Key {
    Back, Enter, Backspace, Delete, Left, Right, Home, End, Tab, Other,
    Up, Down, Space, PageUp, PageDown,
    Shift,  // either Shift key; held, it turns Tab backwards
    Ctrl,   // either Control key; held, it makes Z and Y undo and redo
    S, Y, Z,  // letter keys with a meaning of their own (show the code, redo, undo)
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
};

// A key going down (repeat set for auto-repeat) or up.
struct KeyEvent {
    Key key = Key::Other;
    bool down = true;
    bool repeat = false;
};

// UTF-8 text typed by the user (for the focused input field).
struct TextEvent {
    std::string utf8;
};

// The mouse wheel (or a touchpad's two-finger scroll) turned over a point: x, y in output pixels,
// origin top left; dx, dy in wheel notches (fractions from touchpads). dy > 0 is the wheel turned
// away from the user, which scrolls towards the top of a list; dx > 0 scrolls to the right.
struct WheelEvent {
    float x = 0, y = 0;
    float dx = 0, dy = 0;
};

// The output was resized to width × height pixels.
struct ResizeEvent {
    int width = 0, height = 0;
};

// The user closed the window or the system asked the app to quit.
struct QuitEvent {};

// The output must be redrawn (exposed, restored) although nothing in the app changed.
struct ExposeEvent {};

// The window lost the keyboard focus, or the app went to the background: the player may not come
// back, so whatever must be kept is saved now.
struct FocusLostEvent {};

using InputEvent =
    std::variant<TouchEvent, KeyEvent, TextEvent, ResizeEvent, QuitEvent, ExposeEvent, WheelEvent, FocusLostEvent>;

}  // namespace platform
