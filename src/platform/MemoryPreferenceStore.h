// A preference store held in memory, for tests; same semantics as the SQLite store.
#pragma once

#include <map>
#include <string>

#include "platform/PreferenceStore.h"

namespace platform {

// Values live as long as the object. Counts writes so tests can tell a write happened.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    std::optional<std::string> getString(std::string_view key) const override;
    using PreferenceStore::getString;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    std::vector<Entry> entries() const override;

    // Number of setInt/setString/deleteKey calls so far.
    int writeCount() const { return writes_; }

private:
    std::map<std::string, Value, std::less<>> values_;
    int writes_ = 0;
};

}  // namespace platform
