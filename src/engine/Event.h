// Click and value events with replaceable listeners, some bound to (and retargeted with) objects.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Ref.h"

namespace engine {

// A list of listeners called in the order added. A listener bound to an object (addListener with a
// target and a method) is skipped once the target is destroyed and, when the event is copied with a
// template, is retargeted to the copy's matching object. Plain function listeners are copied as
// they are (a lambda capturing a template's pointer keeps calling the template).
template <class... Args>
class Event final : public RefSlot {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& other) : RefSlot(other), entries_(other.entries_) {}
    Event& operator=(const Event& other) {
        entries_ = other.entries_;
        return *this;
    }

    // Adds a plain listener.
    void addListener(Listener fn) { entries_.push_back(Entry{std::move(fn), nullptr, nullptr}); }
    // Adds a listener calling target->method(args...), bound to the target's lifetime.
    template <class C>
    void addListener(C* target, void (C::*method)(Args...)) {
        static_assert(std::is_base_of_v<Object, C>, "the target must be an engine object");
        if (!target) return;
        entries_.push_back(Entry{nullptr, target->anchor(), [method](Object* o, Args... a) {
                                     (static_cast<C*>(o)->*method)(a...);
                                 }});
    }
    // Removes every listener.
    void removeAllListeners() { entries_.clear(); }
    // Number of listeners (bound listeners of destroyed targets included).
    std::size_t listenerCount() const { return entries_.size(); }

    // Calls every listener. Listeners may change the list while it runs; the call goes to the
    // listeners present when it started.
    void invoke(Args... args) const {
        if (entries_.empty()) return;
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (e.fn) {
                e.fn(args...);
            } else if (e.target && e.target->target) {
                e.bound(e.target->target, args...);
            }
        }
    }

    void remap(const RemapTable& table) override {
        for (Entry& e : entries_) {
            if (!e.target || !e.target->target) continue;
            auto it = table.find(e.target->target);
            if (it != table.end()) e.target = it->second->anchor();
        }
    }

private:
    struct Entry {
        Listener fn;
        std::shared_ptr<detail::Anchor> target;
        std::function<void(Object*, Args...)> bound;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
