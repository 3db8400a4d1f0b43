// Keyboard focus: the layer's buttons in reading order, the ring, and presses played as taps.
#include "shell/PegoraKeyboardFocus.h"

#include <algorithm>
#include <vector>

#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Introspection.h"
#include "engine/Scene.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraScreenType.h"

namespace {

engine::Vec2 centreOf(const engine::Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

bool anyKey(std::initializer_list<platform::Key> keys) {
    for (platform::Key k : keys)
        if (engine::Input::keyDown(k)) return true;
    return false;
}

}  // namespace

// Decides which controls the keys may reach, topmost layer first: an open dialog, then the first
// active modal panel in table order, then the whole screen. True with an empty prefix means the
// whole screen; false means that focus keys have no effect, as on the match screen with no layer
// up.
bool PegoraKeyboardFocus::layerPrefix(std::string& prefix) const {
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    if (hub != nullptr && hub->messageManager != nullptr && hub->messageManager->HasVisibleDialog()) {
        std::vector<engine::ViewInfo> views;
        engine::collectActiveViews(views);
        for (const engine::ViewInfo& v : views) {
            if (v.name == "dialog") {
                // The closing slash limits the match to views inside the layer: "A/dialog/" does
                // not match a sibling such as "A/dialog2/Ok".
                prefix = v.path + "/";
                return true;
            }
        }
    }
    for (const char* panel : MODAL_PANELS) {
        std::vector<engine::ViewInfo> views;
        engine::collectActiveViews(views);
        for (const engine::ViewInfo& v : views) {
            if (v.name == panel) {
                prefix = v.path + "/";
                return true;
            }
        }
    }
    if (engine::activeSceneName() == PegoraScreenName(MATCH_SCREEN)) return false;
    prefix.clear();
    return true;
}

// Handles one frame of keys in a fixed order: a text field being typed into comes first, then page
// keys, focus moves and the press. A press in the same frame as a move therefore taps the newly
// focused control.
void PegoraKeyboardFocus::update() {
    // Shift+Tab walks backwards, as Tab does forwards.
    const bool backTab = engine::Input::keyDownShifted(platform::Key::Tab);
    // Excluding the shifted case keeps one Tab press from counting as both next and previous,
    // which would cancel out.
    const bool tab = engine::Input::keyDown(platform::Key::Tab) && !backTab;
    const bool next = tab || anyKey({platform::Key::Down, platform::Key::Right});
    const bool previous = backTab || anyKey({platform::Key::Up, platform::Key::Left});
    const bool press = anyKey({platform::Key::Enter, platform::Key::Space});
    const bool pageUp = engine::Input::keyDown(platform::Key::PageUp);
    const bool pageDown = engine::Input::keyDown(platform::Key::PageDown);
    if (!next && !previous && !press && !pageUp && !pageDown) {
        // Runs in frames without a key too, so the ring disappears when its control is hidden by
        // something other than the keyboard.
        if (Focused && Ring) showRing();
        return;
    }
    // While a text field is being typed into, the arrows, Enter and Space edit its text; Tab, Up and
    // Down leave it for the next control.
    engine::EventSystem& events = engine::EventSystem::current();
    if (events.focusedField() != nullptr) {
        const bool leave = anyKey({platform::Key::Tab, platform::Key::Up, platform::Key::Down});
        if (!leave) return;
        // Tab and Down go forward, Up and Shift+Tab go back. Left and Right are not looked at here
        // because they belong to the text cursor.
        const bool forward = !engine::Input::keyDown(platform::Key::Up) && !backTab;
        events.setFocusedField(nullptr);
        moveFocus(forward ? 1 : -1);
        showRing();
        return;
    }
    std::string prefix;
    if (!layerPrefix(prefix)) return;
    if (pageUp) tapNamed("PrevPageBtn");
    if (pageDown) tapNamed("NextPageBtn");
    if (next) moveFocus(1);
    if (previous) moveFocus(-1);
    // The control may have been hidden since it got the focus, so it is checked again before the
    // tap. The press goes in as a touch at its centre and so takes the same path as a finger.
    if (press && Focused && Focused->activeInHierarchy()) {
        engine::simulateTouch(centreOf(Focused->rect().screenRect()), KEY_FINGER_ID);
    }
    showRing();
}

// The candidates are collected afresh at each step, so controls that appeared, vanished or were
// disabled since the last key are taken into account. If none is left, the focus stays where it
// was.
void PegoraKeyboardFocus::moveFocus(int step) {
    std::string prefix;
    if (!layerPrefix(prefix)) return;
    std::vector<engine::ViewInfo> views;
    engine::collectActiveViews(views);
    // These point into the views list, which must not grow or be reordered while they are in use;
    // only the pointers are sorted.
    std::vector<const engine::ViewInfo*> buttons;
    const bool wholeScreen = prefix.empty();
    for (const engine::ViewInfo& v : views) {
        // Buttons, tiles and the other controls (text fields, switches): whatever a tap can use.
        if (!v.interactable || v.screenRect.w <= 0 || v.screenRect.h <= 0) continue;
        if (!wholeScreen && v.path.rfind(prefix, 0) != 0) continue;
        // On a screen with no layer up, the overlay's hidden dialog buttons are not candidates.
        if (wholeScreen && v.path.rfind("PegoraGame/", 0) == 0) continue;
        buttons.push_back(&v);
    }
    if (buttons.empty()) return;
    // Reading order: rows from the top (centres within half a button's height share a row), then
    // from the left.
    std::stable_sort(buttons.begin(), buttons.end(), [](const engine::ViewInfo* a, const engine::ViewInfo* b) {
        const engine::Vec2 ca = centreOf(a->screenRect);
        const engine::Vec2 cb = centreOf(b->screenRect);
        const float band = std::min(a->screenRect.h, b->screenRect.h) / 2;
        if (ca.y < cb.y - band) return true;
        if (cb.y < ca.y - band) return false;
        return ca.x < cb.x;
    });
    // Stays -1 when nothing is focused or the focused control is not among the candidates, for
    // instance after a dialog opened over it.
    int at = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->view == Focused.get()) at = int(i);
    const int n = int(buttons.size());
    // Without a current position, a forward step starts at the first control and a backward step
    // at the last. Otherwise the index wraps: with 4 controls, 3 + 1 gives 0, and 0 - 1 gives -1,
    // which % leaves negative in C++, so n is added to reach 3.
    const int target = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    Focused = buttons[std::size_t(target)]->view;
}

// One ring is made on first need and then moved from control to control. As a child of the focused
// view it follows that view's position without further work.
void PegoraKeyboardFocus::showRing() {
    engine::View* focused = Focused.get();
    if (focused == nullptr || !focused->activeInHierarchy()) {
        if (Ring && Ring->activeSelf()) Ring->setActive(false);
        return;
    }
    if (!Ring) {
        engine::View& ring = engine::View::create("KeyFocusRing", focused);
        auto& img = ring.addComponent<engine::Image>();
        // The fill is fully transparent, so only the outline is seen and the control stays
        // readable beneath it.
        img.setColor({0, 0, 0, 0});
        img.setCornerRadius(44);
        img.setOutline(6, {1.0f, 0.78f, 0.34f, 1.0f});
        // The ring covers the centre of its control, where the simulated touch lands; as a raycast
        // target it could take that tap itself.
        img.setRaycastTarget(false);
        Ring = &ring;
    }
    if (Ring->parent() != focused) Ring->setParent(focused);
    Ring->rect().stretch(-12, -12, -12, -12);
    if (!Ring->activeSelf()) Ring->setActive(true);
}

// Does nothing when no active view has this name or when it is not a usable button, so a page key
// has no effect on screens without pages.
void PegoraKeyboardFocus::tapNamed(const char* name) {
    engine::View* v = engine::findActiveView(name);
    if (v == nullptr) return;
    std::vector<engine::ViewInfo> views;
    engine::collectActiveViews(views);
    for (const engine::ViewInfo& info : views) {
        // Comparing the view itself, not its name, keeps the tap on the view found above even if
        // another one shares the name.
        if (info.view == v && info.isButton && info.interactable) {
            engine::simulateTouch(centreOf(info.screenRect), KEY_FINGER_ID);
            return;
        }
    }
}
