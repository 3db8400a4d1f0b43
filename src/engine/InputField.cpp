// Editable fields: focus, filtered typing, backspace, placeholder and a blinking caret.
#include "engine/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Time.h"
#include "engine/View.h"

namespace engine {

namespace {
// Turns typed bytes into an edited string and keeps a label, a placeholder and a caret in step
// with it. Incoming text passes through filtered(); a change is then stored, shown by
// refreshDisplay() and announced to listeners, in that order, so a listener reads the new text.
// Focus is held by the event system, not here: activate() and deactivate() ask it for a change,
// and update() blinks the caret only while this field is the focused one.
constexpr float blinkPeriod = 0.5f;

// Length of a UTF-8 character judged from its lead byte, e.g. 0xC3 gives 2. A stray continuation
// byte counts as 1, so a scan still advances.
std::size_t utf8Len(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

std::size_t countChars(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

// Returns the part of added that may follow current. With a limit of 5, current "abcd" and added
// "xyz" give "x".
std::string InputField::filtered(const std::string& current, const std::string& added) const {
    std::string out;
    std::size_t count = countChars(current);
    std::size_t i = 0;
    while (i < added.size()) {
        // Clipped to the bytes left, for a sequence cut off at the end.
        std::size_t len = std::min(utf8Len(static_cast<unsigned char>(added[i])), added.size() - i);
        std::string ch = added.substr(i, len);
        i += len;
        if (characterLimit_ > 0 && count >= static_cast<std::size_t>(characterLimit_)) break;
        if (len == 1 && static_cast<unsigned char>(ch[0]) < 0x20) continue;  // no control characters
        if (contentType_ == ContentType::IntegerNumber) {
            bool digit = len == 1 && ch[0] >= '0' && ch[0] <= '9';
            // A sign passes only as the very first character kept, so "-1-2" becomes "-12".
            bool sign = len == 1 && ch[0] == '-' && current.empty() && out.empty();
            if (!digit && !sign) continue;
        }
        out += ch;
        ++count;
    }
    return out;
}

void InputField::setText(std::string text) {
    std::string clean = filtered("", text);
    // Compared after filtering, so input that is rejected entirely leaves an empty field silent.
    if (clean == text_) return;
    text_ = std::move(clean);
    refreshDisplay();
    onValueChanged_.invoke(text_);
}

void InputField::setContentType(ContentType t) {
    if (t == contentType_) return;
    contentType_ = t;
    std::string clean = filtered("", text_);
    if (clean != text_) {
        text_ = clean;
        refreshDisplay();
        onValueChanged_.invoke(text_);
    }
}

// Negative limits become 0, which means unlimited. Text already present is not cut here; the limit
// applies at the next filtering.
void InputField::setCharacterLimit(int n) { characterLimit_ = std::max(0, n); }

void InputField::setTextComponent(Label* l) {
    textComponent_ = l;
    if (l) l->setRichText(false);  // typed '<' stays a character
    refreshDisplay();
}

void InputField::setPlaceholder(Label* l) {
    placeholder_ = l;
    refreshDisplay();
}

bool InputField::isFocused() const {
    Engine* e = Engine::current();
    return e && e->eventSystem().focusedField() == this;
}

void InputField::activate() {
    if (isInteractable() && isActiveAndEnabled()) EventSystem::current().setFocusedField(this);
}

void InputField::deactivate() {
    // The check keeps a field that is being disabled from clearing another field's focus.
    if (isFocused()) EventSystem::current().setFocusedField(nullptr);
}

void InputField::handleText(const std::string& utf8) {
    std::string added = filtered(text_, utf8);
    if (added.empty()) return;
    text_ += added;
    refreshDisplay();
    blinkStart_ = Time::time();
    onValueChanged_.invoke(text_);
}

void InputField::handleBackspace() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the lead byte: for 61 C3 A9, i goes from 2 to 1 and
    // only 61 remains. The empty check above keeps size() - 1 from wrapping around.
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    text_.erase(i);
    refreshDisplay();
    blinkStart_ = Time::time();
    onValueChanged_.invoke(text_);
}

void InputField::focusGained() {
    blinkStart_ = Time::time();
    // Set before placeCaret(), which applies this flag to the caret view.
    caretShown_ = true;
    placeCaret();
    requestRedraw();
}

void InputField::focusLost() {
    caretShown_ = false;
    if (View* c = caret_.get()) c->setActive(false);
    onEndEdit_.invoke(text_);
}

void InputField::onPointerClick(const PointerEvent&) { activate(); }

void InputField::onDisable() { deactivate(); }

void InputField::refreshDisplay() {
    if (Label* l = textComponent_.get()) l->setText(text_);
    if (Label* p = placeholder_.get()) p->setEnabled(text_.empty());
    if (isFocused()) placeCaret();
}

void InputField::placeCaret() {
    Label* label = textComponent_.get();
    View& host = label ? label->view() : view();
    View* caret = caret_.get();
    if (!caret) {
        caret = host.findChild("Caret");
        if (!caret) {
            caret = &View::create("Caret", &host);
            auto& img = caret->addComponent<Image>();
            img.setColor(label ? label->color() : Color{0, 0, 0, 1});
            // The caret must not catch touches meant for the field, nor be moved by a layout
            // group.
            img.setRaycastTarget(false);
            caret->addComponent<LayoutElement>().setIgnoreLayout(true);
        }
        caret_ = caret;
    }
    float fontSize = label ? label->fontSize() : 40.0f;
    Vec2 hostSize = host.rect().size();
    float x = 0;
    Alignment align = label ? label->alignment() : Alignment::MiddleLeft;
    if (label) {
        const auto& lines = label->lines();
        float scale = host.rect().screenScale().x;
        // lines() lays the label out again if its text changed, so the width is current. Widths
        // are in pixels; dividing by the scale gives host units.
        float lineW = lines.empty() || !(scale > 0) ? 0.0f : lines.back().width / scale;
        x = (hostSize.x - lineW) * alignmentX(align) + lineW;
    }
    caret->rect().place({0, 0.5f}, {0, 0.5f}, {x + 2, 0}, {4, fontSize});
    caret->setActive(caretShown_);
}

void InputField::update() {
    if (!isFocused()) return;
    float elapsed = Time::time() - blinkStart_;
    // Even phases show the caret. At 0.7 s the phase is 1, so it is hidden, and the next frame is
    // asked for in 0.3 s.
    const float phase = std::floor(elapsed / blinkPeriod);
    bool show = static_cast<long>(phase) % 2 == 0;
    if (show != caretShown_) {
        caretShown_ = show;
        if (View* c = caret_.get()) c->setActive(show);
    }
    // Nothing changes before the next blink.
    Time::scheduleFrame(std::max(0.0f, (phase + 1) * blinkPeriod - elapsed));
}

}  // namespace engine
