// Labels drawn at one text size: membership and the shared size.
#include "engine/LabelSizeGroup.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/View.h"

namespace engine {

// Keeps a label's group pointer and the member list in step, so joining one group first leaves any
// other, and works out the shared size afresh on request instead of storing it.
void LabelSizeGroup::add(Label& label) {
    if (LabelSizeGroup* old = label.sizeGroup(); old && old != this) old->remove(label);
    for (Label* m : members_)
        if (m == &label) return;
    members_.push_back(&label);
    label.setSizeGroup(this);
}

void LabelSizeGroup::remove(Label& label) {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (members_[i] == &label) {
            members_.erase(i);
            break;
        }
    }
    if (label.sizeGroup() == this) label.setSizeGroup(nullptr);
    requestRedraw();
}

float LabelSizeGroup::sharedSize() const {
    float size = 0;
    for (Label* m : members_) {
        if (!m || !m->view().activeInHierarchy()) continue;
        const float own = m->bestFitSize();
        // Zero means no size yet, so the first fit is taken whole; fits of 30, 24 and 28 give 24.
        size = size > 0 ? std::min(size, own) : own;
    }
    return size;
}

}  // namespace engine
