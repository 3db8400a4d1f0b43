// Persistent key-value store of 32-bit integers and texts by case-sensitive key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The app's preference store. Every write is durable before the call returns. Reading an integer
// key that holds a text (or the reverse) returns the read's default.
class PreferenceStore {
public:
    // One stored value: an integer or a text.
    using Value = std::variant<std::int32_t, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    virtual ~PreferenceStore() = default;
    // The integer stored under key, or defaultValue when absent or not an integer.
    virtual std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const = 0;
    // Stores an integer under key, replacing any value.
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    // The text stored under key, or none when absent or not a text.
    virtual std::optional<std::string> getString(std::string_view key) const = 0;
    // The text stored under key, or defaultValue when absent or not a text.
    std::string getString(std::string_view key, std::string_view defaultValue) const {
        auto v = getString(key);
        return v ? *v : std::string(defaultValue);
    }
    // Stores a text under key, replacing any value.
    virtual void setString(std::string_view key, std::string_view value) = 0;
    // Whether any value is stored under key.
    virtual bool hasKey(std::string_view key) const = 0;
    // Removes key and its value; nothing happens when absent.
    virtual void deleteKey(std::string_view key) = 0;
    // Every stored entry, sorted by key (for tooling and tests).
    virtual std::vector<Entry> entries() const = 0;
};

}  // namespace platform
