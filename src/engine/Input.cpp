// Turns backend touch and key events into per-frame touch phases and key flags.
#include "engine/Input.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

namespace {
const InputState* state() {
    Engine* e = Engine::current();
    return e ? &e->input() : nullptr;
}
}  // namespace

int Input::touchCount() {
    const InputState* s = state();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::getTouch(int i) {
    const InputState* s = state();
    if (!s || i < 0 || i >= static_cast<int>(s->touches().size())) return Touch{};
    return s->touches()[static_cast<std::size_t>(i)];
}

const Touch* Input::touchById(std::int64_t fingerId) {
    const InputState* s = state();
    if (!s) return nullptr;
    for (const Touch& t : s->touches())
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::backKey() {
    const InputState* s = state();
    return s && s->backHeld();
}

bool Input::backKeyDown() {
    const InputState* s = state();
    return s && s->backDown();
}

bool Input::backKeyUp() {
    const InputState* s = state();
    return s && s->backUp();
}

bool Input::focusLost() {
    const InputState* s = state();
    return s && s->focusLost();
}

bool Input::keyDown(platform::Key key) {
    const InputState* s = state();
    return s && s->keyDown(key);
}

bool Input::keyDownShifted(platform::Key key) {
    const InputState* s = state();
    return s && s->keyDownShifted(key);
}

bool Input::keyDownWithCtrl(platform::Key key) {
    const InputState* s = state();
    return s && s->keyDownWithCtrl(key);
}

bool InputState::keyDownShifted(platform::Key key) const {
    return std::find(keysDownShifted_.begin(), keysDownShifted_.end(), key) != keysDownShifted_.end();
}

bool InputState::keyDownWithCtrl(platform::Key key) const {
    return std::find(keysDownWithCtrl_.begin(), keysDownWithCtrl_.end(), key) != keysDownWithCtrl_.end();
}

bool InputState::keyDown(platform::Key key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

void InputState::feedTouch(const platform::TouchEvent& e) {
    changed_ = true;
    for (Pending& p : pending_) {
        if (p.fingerId == e.fingerId) {
            p.samples.push_back(e);
            return;
        }
    }
    // The sample storage of a drained entry is reused, so a drag allocates nothing per frame.
    Pending fresh{e.fingerId, {}};
    if (!spareSamples_.empty()) {
        fresh.samples = std::move(spareSamples_.back());
        spareSamples_.pop_back();
    }
    fresh.samples.push_back(e);
    pending_.push_back(std::move(fresh));
}

void InputState::beginFrame(const std::vector<platform::InputEvent>& events) {
    changed_ = false;
    focusLost_ = false;
    backDown_ = backUp_ = false;
    keysDown_.clear();
    keysDownShifted_.clear();
    keysDownWithCtrl_.clear();
    wheels_.clear();
    text_.clear();
    // A back press released within the frame it went down was held for that frame; it is up now.
    if (backReleasePending_) {
        backReleasePending_ = false;
        backHeld_ = false;
        backUp_ = true;
    }

    // Touches that ended last frame are gone; the rest hold still until samples say otherwise.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    for (const auto& ev : events) {
        if (const auto* touch = std::get_if<platform::TouchEvent>(&ev)) {
            feedTouch(*touch);
        } else if (std::holds_alternative<platform::FocusLostEvent>(ev)) {
            focusLost_ = true;
        } else if (const auto* key = std::get_if<platform::KeyEvent>(&ev)) {
            changed_ = true;
            if (key->down) keysDown_.push_back(key->key);
            if (key->down && shiftHeld_) keysDownShifted_.push_back(key->key);
            if (key->down && ctrlHeld_) keysDownWithCtrl_.push_back(key->key);
            if (key->key == platform::Key::Shift) shiftHeld_ = key->down;
            if (key->key == platform::Key::Ctrl) ctrlHeld_ = key->down;
            if (key->key == platform::Key::Back) {
                if (key->down && !backHeld_) {
                    backHeld_ = true;
                    backDown_ = true;
                } else if (key->down && backReleasePending_) {
                    backReleasePending_ = false;  // pressed again in the same frame: still held
                } else if (!key->down && backHeld_ && backDown_) {
                    // Down and up between two frames: reported held (and down) in this frame and
                    // up in the next, like a touch that begins and ends between two frames.
                    backReleasePending_ = true;
                } else if (!key->down && backHeld_) {
                    backHeld_ = false;
                    backUp_ = true;
                }
            }
        } else if (const auto* text = std::get_if<platform::TextEvent>(&ev)) {
            changed_ = true;
            text_ += text->utf8;
        } else if (const auto* wheel = std::get_if<platform::WheelEvent>(&ev)) {
            changed_ = true;
            wheels_.push_back(*wheel);
        }
    }
    for (const auto& e : injected_) feedTouch(e);
    injected_.clear();

    // At most one phase change per finger per frame, so a press and release between two frames
    // are still seen as Began, then Ended.
    for (Pending& p : pending_) {
        auto& samples = p.samples;
        std::size_t used = 0;
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == p.fingerId; });
        if (it == touches_.end()) {
            while (used < samples.size() && samples[used].phase != platform::TouchPhase::Began) ++used;
            if (used == samples.size()) {
                samples.clear();  // moves or ends of a finger never seen going down
                continue;
            }
            // The touch begins where the finger went down; moves that followed in the same frame
            // are the next frame's Moved, so whatever lies under the press is what gets pressed.
            Touch t;
            t.fingerId = p.fingerId;
            t.position = {samples[used].x, samples[used].y};
            t.phase = TouchPhase::Began;
            ++used;
            touches_.push_back(t);
        } else {
            Touch& t = *it;
            Vec2 before = t.position;
            bool ended = false;
            while (used < samples.size() && !ended) {
                const auto& s = samples[used++];
                t.position = {s.x, s.y};
                if (s.phase == platform::TouchPhase::Ended) {
                    t.phase = TouchPhase::Ended;
                    ended = true;
                } else if (s.phase == platform::TouchPhase::Canceled) {
                    t.phase = TouchPhase::Canceled;
                    ended = true;
                }
            }
            if (!ended) t.phase = t.position == before ? TouchPhase::Stationary : TouchPhase::Moved;
            t.deltaPosition = t.position - before;
        }
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(used));
    }
    // Drop drained entries (keeping the others in arrival order) and keep their storage.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].samples.empty()) spareSamples_.push_back(std::move(pending_[i].samples));
        else if (keep != i) pending_[keep++] = std::move(pending_[i]);
        else ++keep;
    }
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(keep), pending_.end());
}

}  // namespace engine
