// Drop-down lists: option texts, the chosen value and a pop-up list to choose from.
#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Selectable.h"

namespace engine {

// A drop-down: shows the chosen option's text in captionText; a click opens a pop-up list of the
// options over the canvas (a full-screen blocker behind it closes it on a tap elsewhere); choosing
// an option sets the value and raises onValueChanged when it changed.
class Dropdown : public Selectable {
public:
    // The option texts, in order.
    const std::vector<std::string>& options() const { return options_; }
    void setOptions(std::vector<std::string> options);
    void addOptions(const std::vector<std::string>& options);
    void clearOptions();
    // Index of the chosen option (0 when there are none).
    int value() const { return value_; }
    // Chooses an option (clamped to the list); raises onValueChanged when it changed.
    void setValue(int v);
    // Chooses without raising onValueChanged.
    void setValueWithoutNotify(int v);
    // Text of the chosen option, "" when there are none.
    std::string selectedText() const;
    // The label that shows the chosen text.
    Label* captionText() const { return captionText_.get(); }
    void setCaptionText(Label* l);
    // Raised with the new value.
    Event<int>& onValueChanged() { return onValueChanged_; }

    // Opens or closes the pop-up list.
    void show();
    void hide();
    bool isExpanded() const { return static_cast<bool>(popup_); }

    void onPointerClick(const PointerEvent& e) override;

protected:
    void onDisable() override;
    void onDestroy() override;

private:
    void refreshCaption();
    void choose(int index);

    std::vector<std::string> options_;
    int value_ = 0;
    Ref<Label> captionText_;
    Ref<View> popup_;
    Event<int> onValueChanged_;
};

}  // namespace engine
