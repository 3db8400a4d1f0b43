// Base of every engine object (views and components): identity and the liveness anchor refs watch.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every reference to it; target is cleared when the object dies, so a
// reference never dangles. One small allocation per object, none per reference read.
struct Anchor {
    Object* target = nullptr;
};
// Clears an object's anchor (engine-internal: first step of destroying it).
void releaseAnchor(Object& o);
}  // namespace detail

// Identity of a view or component. Not copyable by assignment; a copy made by instantiate is a
// new object with a new id and anchor.
class Object {
public:
    virtual ~Object();

    // Unique number of this object for the whole run (never reused).
    std::uint64_t instanceId() const { return id_; }
    // The liveness anchor that references hold.
    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }
    // False once the object has been destroyed or is being destroyed.
    bool alive() const { return anchor_->target != nullptr; }

protected:
    Object();
    // A copy is a different object: fresh id and anchor, nothing shared with the source.
    Object(const Object&);
    Object& operator=(const Object&) = delete;

    // Clears the anchor so references read none from now on; called first thing on destruction.
    void releaseAnchor() { anchor_->target = nullptr; }

private:
    friend void detail::releaseAnchor(Object& o);
    std::shared_ptr<detail::Anchor> anchor_;
    std::uint64_t id_;
};

// Template-to-copy object map used by instantiate to retarget references into the copy.
using RemapTable = std::unordered_map<const Object*, Object*>;

}  // namespace engine
