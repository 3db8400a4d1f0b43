// MemoryPreferenceStore: typed values in a sorted map.
#include "platform/MemoryPreferenceStore.h"

namespace platform {

// Integers and texts share one sorted map, so a key has a single value of either type. Writes
// change the map at once, even inside a batch; the batch depth only decides whether a write also
// counts as unbatched.
std::int32_t MemoryPreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

void MemoryPreferenceStore::setInt(std::string_view key, std::int32_t value) {
    ++writes_;
    // One setInt inside a batch and one after it give 2 writes, 1 unbatched.
    if (batchDepth_ == 0) ++unbatchedWrites_;
    values_.insert_or_assign(std::string(key), Value(value));
}

std::optional<std::string> MemoryPreferenceStore::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const auto* v = std::get_if<std::string>(&it->second);
    if (!v) return std::nullopt;
    return *v;
}

void MemoryPreferenceStore::setString(std::string_view key, std::string_view value) {
    ++writes_;
    if (batchDepth_ == 0) ++unbatchedWrites_;
    // Replaces an integer under the same key too, after which getInt returns its default.
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
}

bool MemoryPreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPreferenceStore::deleteKey(std::string_view key) {
    // Counted before the lookup, so deleting an absent key is still a write.
    ++writes_;
    if (batchDepth_ == 0) ++unbatchedWrites_;
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

std::vector<PreferenceStore::Entry> MemoryPreferenceStore::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_) out.push_back({k, v});
    return out;
}

}  // namespace platform
