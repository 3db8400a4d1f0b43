// Text input fields: focus by tap, typed text and backspace, a blinking caret, integer content.
#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Selectable.h"

namespace engine {

// What an input field accepts.
enum class ContentType {
    Standard,      // any text
    IntegerNumber  // digits, with one '-' allowed in front
};

// An editable one-line field. A click focuses it (the backend starts text input, on phones the
// keyboard); typed text is filtered by the content type and the character limit and appended at
// the end; Backspace removes the last character (one UTF-8 character); Enter or a tap elsewhere
// ends editing (onEndEdit). The text is shown in textComponent, the placeholder while empty.
// While focused a caret blinks after the text (a child view "Caret" made on first focus).
class InputField : public Selectable {
public:
    const std::string& text() const { return text_; }
    // Sets the text (filtered like typed text), raising onValueChanged when it changed.
    void setText(std::string text);
    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType t);
    // Maximum number of characters (0: unlimited).
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int n);
    // The label showing the text.
    Label* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Label* l);
    // The label shown while the text is empty (optional).
    Label* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(Label* l);

    // Whether it has the keyboard focus.
    bool isFocused() const;
    // Takes the focus.
    void activate();
    // Drops the focus (raises onEndEdit).
    void deactivate();

    // Raised with the new text after every change.
    Event<const std::string&>& onValueChanged() { return onValueChanged_; }
    // Raised with the text when editing ends.
    Event<const std::string&>& onEndEdit() { return onEndEdit_; }

    // Engine-internal: typed text and edit keys while focused.
    void handleText(const std::string& utf8);
    void handleBackspace();
    // Engine-internal: focus changes from the event system.
    void focusGained();
    void focusLost();

    void onPointerClick(const PointerEvent& e) override;

protected:
    void update() override;
    void onDisable() override;

private:
    std::string filtered(const std::string& current, const std::string& added) const;
    void refreshDisplay();
    void placeCaret();

    std::string text_;
    ContentType contentType_ = ContentType::Standard;
    int characterLimit_ = 0;
    Ref<Label> textComponent_;
    Ref<Label> placeholder_;
    Ref<View> caret_;
    Event<const std::string&> onValueChanged_;
    Event<const std::string&> onEndEdit_;
    float blinkStart_ = 0;
    bool caretShown_ = false;
};

}  // namespace engine
