// Keyboard focus for the menus, the board grid, the lobby, panels and dialogs: Tab (Shift+Tab
// backwards) and the arrow keys move a visible ring between buttons and tiles, Enter or Space presses the one in focus, Page
// Up and Page Down turn pages.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/View.h"

// Lives on the persistent hub view, so it serves every screen. The controls it moves between are the
// interactable buttons, tiles and text fields shown in the topmost layer: the dialog while one is up, else an open panel
// (the menu's settings, the match's end panel), else the screen. On the match screen without such a
// layer the keys belong to the board (MatchKeyboardControl), so it stays out of the way. A press is
// played as a tap at the button's centre, so it goes through the same touch path (sound, refusals)
// as a finger (a text field so pressed takes the typing; Tab, Up or Down leave it). Idle frames only
// test a few key flags.
class PegoraKeyboardFocus final : public engine::Component {
public:
    // Finger id of the taps played for keys.
    static constexpr std::int64_t KEY_FINGER_ID = 7002;
    // Names of panels that take the keys while shown, topmost first.
    static constexpr const char* MODAL_PANELS[] = {"SettingsPanel", "EndGamePanel"};

    // The button in focus (nullptr when none); its ring is a child of it.
    engine::Ref<engine::View> Focused;
    engine::Ref<engine::View> Ring;

protected:
    void update() override;

private:
    // Moves the focus to the next (+1) or previous (-1) button of the topmost layer, in reading
    // order; the first key press focuses the first (or last) one.
    void moveFocus(int step);
    // The path prefix of the topmost layer's views; "" for the whole screen; nullopt when the keys
    // belong to the board.
    bool layerPrefix(std::string& prefix) const;
    void showRing();
    void tapNamed(const char* name);
};
