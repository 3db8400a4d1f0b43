// The one way the persistence managers read and write the platform preference store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class PreferenceStore;
}

// Reads and writes through the installed preference store (platform::services().prefs). With none
// installed, reads give the caller's absent value, writes are dropped, and `missingStoreLine` is
// logged once as an error. One instance per manager, for the life of the program.
class PegoraPreferenceAccess {
public:
    explicit constexpr PegoraPreferenceAccess(std::string_view missingStoreLine) : missingStoreLine_(missingStoreLine) {}

    // The installed store, or nullptr (logged once).
    platform::PreferenceStore* store() const;
    std::int32_t getInt(std::string_view key, std::int32_t absent) const;
    std::string getString(std::string_view key, std::string_view absent) const;
    void setInt(std::string_view key, std::int32_t value) const;
    void setString(std::string_view key, std::string_view value) const;
    void deleteKey(std::string_view key) const;

private:
    std::string_view missingStoreLine_;
    mutable bool logged_ = false;
};
