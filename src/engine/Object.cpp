// Object identity and liveness anchors; the slot collector that lets components know their refs.
#include "engine/Object.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/Services.h"

namespace engine {
namespace {
// Gives each object a fresh id and an anchor that references can test after the object is gone,
// and gathers the RefSlots built while a SlotCollector is open. A slot registers with its thread's
// current collector; take hands over the list and reinstates the previous collector. A dying slot
// removes itself from its owner's list or, without an owner, its collector's.
std::uint64_t nextObjectId = 1;
thread_local detail::SlotCollector* currentCollector = nullptr;
}  // namespace

Object::Object() : anchor_(std::make_shared<detail::Anchor>(detail::Anchor{this})), id_(nextObjectId++) {}

Object::Object(const Object&) : Object() {}

Object::~Object() { anchor_->target = nullptr; }

void detail::releaseAnchor(Object& o) { o.anchor_->target = nullptr; }

// ---- reference slots ----

detail::SlotCollector::SlotCollector() : previous_(currentCollector) { currentCollector = this; }

detail::SlotCollector::~SlotCollector() {
    if (!taken_) take();
}

std::vector<RefSlot*> detail::SlotCollector::take() {
    if (taken_) return {};
    taken_ = true;
    if (currentCollector == this) currentCollector = previous_;
    // Slots can outlive this collector, so their pointer to it is cleared; their destructor would
    // otherwise follow it.
    for (RefSlot* s : slots_) s->collector_ = nullptr;
    return std::move(slots_);
}

RefSlot::RefSlot() {
    if (currentCollector) {
        currentCollector->slots_.push_back(this);
        collector_ = currentCollector;
    }
}

// The copy registers itself where it is built; the source's owner and collector are not taken
// over.
RefSlot::RefSlot(const RefSlot&) : RefSlot() {}

RefSlot::~RefSlot() {
    std::vector<RefSlot*>* list = nullptr;
    if (owner_) list = &owner_->slots_;
    else if (collector_) list = &collector_->slots_;
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), this);
    if (it != list->end()) list->erase(it);
}

void detail::failEmptyRef(const char* typeName) {
    platform::log().error(std::string("engine: dereferenced an empty reference to ") + typeName);
    std::abort();
}

}  // namespace engine
