// Preference reads and writes of the persistence managers, safe without an installed store.
#include "persistence/PegoraPreferenceAccess.h"

#include "platform/PreferenceStore.h"
#include "platform/Services.h"

// Passes each preference call to the store installed at that moment, so one installed later is
// picked up without rebuilding this object. Reads and writes all go through store(), which alone
// looks the store up and notes its absence. The flag is mutable because these methods are const,
// and it is never reset.
platform::PreferenceStore* PegoraPreferenceAccess::store() const {
    platform::PreferenceStore* prefs = platform::services().prefs;
    if (prefs == nullptr && !logged_) {
        logged_ = true;
        platform::log().error(std::string(missingStoreLine_));
    }
    return prefs;
}

std::int32_t PegoraPreferenceAccess::getInt(std::string_view key, std::int32_t absent) const {
    platform::PreferenceStore* prefs = store();
    return prefs != nullptr ? prefs->getInt(key, absent) : absent;
}

std::string PegoraPreferenceAccess::getString(std::string_view key, std::string_view absent) const {
    platform::PreferenceStore* prefs = store();
    // The fallback is copied into its own string, so the result does not depend on the caller's
    // view.
    return prefs != nullptr ? prefs->getString(key, absent) : std::string(absent);
}

void PegoraPreferenceAccess::setInt(std::string_view key, std::int32_t value) const {
    if (platform::PreferenceStore* prefs = store()) prefs->setInt(key, value);
}

void PegoraPreferenceAccess::setString(std::string_view key, std::string_view value) const {
    if (platform::PreferenceStore* prefs = store()) prefs->setString(key, value);
}

void PegoraPreferenceAccess::deleteKey(std::string_view key) const {
    if (platform::PreferenceStore* prefs = store()) prefs->deleteKey(key);
}
