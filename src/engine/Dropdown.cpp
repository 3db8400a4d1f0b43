// Drop-down value handling and its pop-up option list.
#include "engine/Dropdown.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/View.h"

namespace engine {

// Keeps a list of option texts and an index into it, and shows the chosen text in a caption label.
// Changes to the options or value end in refreshCaption(), so the caption follows them. A click
// builds a temporary view tree under the topmost ancestor; tapping a row goes through choose() to
// setValue(), which raises the event, and then hide() drops the tree.
void Dropdown::setOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // Keeps the index valid without raising onValueChanged: value 4 with three new options becomes
    // 2.
    value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
    refreshCaption();
}

void Dropdown::addOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    refreshCaption();
}

void Dropdown::clearOptions() {
    options_.clear();
    value_ = 0;
    refreshCaption();
}

void Dropdown::setValue(int v) {
    int old = value_;
    setValueWithoutNotify(v);
    // Compared after clamping, so asking for 9 when the last of three options is already chosen
    // raises nothing.
    if (value_ != old) onValueChanged_.invoke(value_);
}

void Dropdown::setValueWithoutNotify(int v) {
    value_ = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
    refreshCaption();
}

std::string Dropdown::selectedText() const {
    if (options_.empty()) return "";
    return options_[static_cast<std::size_t>(value_)];
}

void Dropdown::setCaptionText(Label* l) {
    captionText_ = l;
    refreshCaption();
}

void Dropdown::refreshCaption() {
    if (Label* l = captionText_.get()) l->setText(selectedText());
}

void Dropdown::choose(int index) {
    setValue(index);
    hide();
}

void Dropdown::show() {
    if (popup_ || options_.empty()) return;
    View* root = &view();
    while (root->parent()) root = root->parent();
    // A full-screen blocker takes taps outside the list and closes it.
    View& blocker = View::create("Dropdown Blocker", root);
    blocker.rect().stretch();
    blocker.addComponent<Image>().setColor({0, 0, 0, 0});
    // The listeners hold a Ref rather than a bare this, and check it before each use, because the
    // pop-up hangs under the root and not under this view.
    Ref<Dropdown> self(this);
    blocker.addComponent<Button>().onClick().addListener([self] {
        if (Dropdown* d = self.get()) d->hide();
    });
    popup_ = &blocker;

    Rect own = view().rect().screenRect();
    float scale = root->rect().screenScale().x;
    // Also catches NaN, so the divisions below are sound; a 300 pixel width at scale 2 gives rows
    // 150 units wide.
    if (!(scale > 0)) scale = 1;
    Vec2 itemSize{own.w / scale, own.h / scale};
    View& list = View::create("Dropdown List", &blocker);
    list.rect().place({0, 1}, {0, 1}, {}, {itemSize.x, itemSize.y * static_cast<float>(options_.size())});
    list.rect().setPosition({own.x, own.y + own.h});
    float fontSize = captionText_ ? captionText_->fontSize() : itemSize.y * 0.5f;
    for (std::size_t i = 0; i < options_.size(); ++i) {
        View& item = View::create("Item " + std::to_string(i), &list);
        item.rect().place({0, 1}, {0, 1}, {0, -itemSize.y * static_cast<float>(i)}, itemSize);
        auto& plate = item.addComponent<Image>();
        plate.setColor(static_cast<int>(i) == value_ ? Color{0.85f, 0.9f, 1, 1} : Color{1, 1, 1, 1});
        View& text = View::create("Text", &item);
        text.rect().stretch(itemSize.y * 0.2f, 0, 0, 0);
        auto& label = text.addComponent<Label>();
        label.setText(options_[i]);
        label.setFontSize(fontSize);
        label.setColor({0.1f, 0.1f, 0.1f, 1});
        label.setAlignment(Alignment::MiddleLeft);
        label.setWrap(false);
        // Rows keep the index they were built with; if the options shrink while the list is open,
        // setValue() clamps it.
        int index = static_cast<int>(i);
        item.addComponent<Button>().onClick().addListener([self, index] {
            if (Dropdown* d = self.get()) d->choose(index);
        });
    }
    requestRedraw();
}

void Dropdown::hide() {
    if (View* p = popup_.get()) p->destroy();
    // Cleared at once so isExpanded() turns false and a repeated hide() does nothing.
    popup_ = nullptr;
}

void Dropdown::onPointerClick(const PointerEvent&) {
    if (!isInteractable()) return;
    if (isExpanded()) hide();
    else show();
}

// Disabling this view would not take the pop-up along, since it sits under the root.
void Dropdown::onDisable() { hide(); }

void Dropdown::onDestroy() { hide(); }

}  // namespace engine
