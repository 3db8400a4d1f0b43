// Labels drawn at one text size: a row of button captions that best fit shrinks together.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

class Label;

// Each member label finds its best-fit size on its own; every member then draws at the smallest
// of those sizes among the members shown, so neighbours in a row of buttons never differ in text
// size however long each caption is. Members hidden (inactive in the hierarchy) do not count.
// Cost: each member's own fit is cached (redone only when its text, rectangle or scale changes);
// the shared size is a pass over the members whenever one of them is laid out or drawn.
class LabelSizeGroup : public Component {
public:
    // Makes the label a member (and this its group). A label is in at most one group.
    void add(Label& label);
    // Takes the label out of the group.
    void remove(Label& label);
    // The size every member draws at: the smallest best fit of the members shown; 0 when none is.
    float sharedSize() const;
    // The members, in the order they were added (entries of destroyed labels read nullptr).
    const RefList<Label>& members() const { return members_; }

private:
    RefList<Label> members_;
};

}  // namespace engine
