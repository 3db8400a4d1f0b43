// Non-owning, liveness-checked references between engine objects, retargeted by instantiate.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Component;
class RefSlot;

namespace detail {
// Collects the RefSlots constructed while a component is being made or copied, so the component
// knows its own reference fields without the writer listing them. Engine-internal; RAII.
class SlotCollector {
public:
    SlotCollector();
    ~SlotCollector();
    SlotCollector(const SlotCollector&) = delete;
    SlotCollector& operator=(const SlotCollector&) = delete;
    // The slots collected so far; the collector stops collecting.
    std::vector<RefSlot*> take();

private:
    friend class engine::RefSlot;
    std::vector<RefSlot*> slots_;
    SlotCollector* previous_;
    bool taken_ = false;
};

// Reports a dereference of an empty reference (programmer error) and aborts.
[[noreturn]] void failEmptyRef(const char* typeName);
}  // namespace detail

// A field that holds references to engine objects. Every RefSlot that is a member of a component
// (directly or inside a member struct) registers itself with that component while the component is
// constructed or copied; instantiate then retargets the slot's references that point into the
// copied subtree so they point at the matching objects of the copy.
// Slots created later outside construction (e.g. a std::vector<Ref<T>> filled at run time) are
// not registered: use RefList for lists of layout references.
class RefSlot {
public:
    // Retargets every reference held whose target is a key of the table.
    virtual void remap(const RemapTable& table) = 0;

protected:
    RefSlot();
    // A copy registers with the component being built, never with the source's owner.
    RefSlot(const RefSlot&);
    RefSlot& operator=(const RefSlot&) { return *this; }
    virtual ~RefSlot();

private:
    friend class Component;
    friend class View;
    friend class detail::SlotCollector;
    Component* owner_ = nullptr;
    detail::SlotCollector* collector_ = nullptr;
};

// A weak reference to a view or component of type T (T derives from Object). Reads none once the
// target has been destroyed. Copying a template retargets it into the copy (see RefSlot).
template <class T>
class Ref final : public RefSlot {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : anchor_(target ? target->anchor() : nullptr) {}
    Ref(const Ref& other) : RefSlot(other), anchor_(other.anchor_) {}
    Ref& operator=(const Ref& other) {
        anchor_ = other.anchor_;
        return *this;
    }
    Ref& operator=(T* target) {
        anchor_ = target ? target->anchor() : nullptr;
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        anchor_.reset();
        return *this;
    }

    // The target, or nullptr when unset or destroyed.
    T* get() const { return anchor_ && anchor_->target ? static_cast<T*>(anchor_->target) : nullptr; }
    // Dereference; an empty reference is a programmer error (reported, then abort).
    T* operator->() const {
        T* t = get();
        if (!t) detail::failEmptyRef(typeid(T).name());
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    // Comparisons by target (a destroyed target compares equal to nullptr).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

    void remap(const RemapTable& table) override {
        if (!anchor_ || !anchor_->target) return;
        auto it = table.find(anchor_->target);
        if (it != table.end()) anchor_ = it->second->anchor();
    }

private:
    std::shared_ptr<detail::Anchor> anchor_;
};

// A list of weak references (layout references such as "the pages, in order"), retargeted as a
// whole by instantiate. Indexing a destroyed entry reads nullptr.
template <class T>
class RefList final : public RefSlot {
public:
    RefList() = default;
    RefList(const RefList& other) : RefSlot(other), items_(other.items_) {}
    RefList& operator=(const RefList& other) {
        items_ = other.items_;
        return *this;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Entry i, nullptr when destroyed or out of range.
    T* operator[](std::size_t i) const {
        if (i >= items_.size() || !items_[i] || !items_[i]->target) return nullptr;
        return static_cast<T*>(items_[i]->target);
    }
    // Appends a reference (nullptr is kept as an empty entry).
    void push_back(T* target) { items_.push_back(target ? target->anchor() : nullptr); }
    void clear() { items_.clear(); }
    // Removes entry i (nothing when out of range).
    void erase(std::size_t i) {
        if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Index of a target, or -1.
    int indexOf(const T* target) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] && items_[i]->target == target && target) return static_cast<int>(i);
        return -1;
    }

    // Iteration yields T* (nullptr for destroyed entries).
    class Iterator {
    public:
        Iterator(const RefList* l, std::size_t i) : list_(l), i_(i) {}
        T* operator*() const { return (*list_)[i_]; }
        Iterator& operator++() { ++i_; return *this; }
        bool operator!=(const Iterator& o) const { return i_ != o.i_; }

    private:
        const RefList* list_;
        std::size_t i_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, items_.size()); }

    void remap(const RemapTable& table) override {
        for (auto& a : items_) {
            if (!a || !a->target) continue;
            auto it = table.find(a->target);
            if (it != table.end()) a = it->second->anchor();
        }
    }

private:
    std::vector<std::shared_ptr<detail::Anchor>> items_;
};

}  // namespace engine
