// A preference store whose every finished write is also written to the browser's IndexedDB.
#pragma once

#include "platform/PreferenceStore.h"

namespace platform::web {

// Forwards to the store on the data folder and, after each write outside a batch and at the end
// of each outermost batch (one transaction of the store), writes the data folder to IndexedDB.
// A write to IndexedDB that fails makes saveState() report it like a failed disk write (a full
// quota as a full disk), so the player is told as on the desktop; the next write tries again.
class SyncedPreferenceStore final : public PreferenceStore {
public:
    // The store stays the caller's; it must outlive this one.
    explicit SyncedPreferenceStore(PreferenceStore& inner);

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const override {
        return inner_.getInt(key, defaultValue);
    }
    void setInt(std::string_view key, std::int32_t value) override;
    std::optional<std::string> getString(std::string_view key) const override { return inner_.getString(key); }
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override { return inner_.hasKey(key); }
    void deleteKey(std::string_view key) override;
    std::vector<Entry> entries() const override { return inner_.entries(); }
    void beginBatch() override;
    void endBatch() override;
    // The store's own state when its file write failed, else the state of the last IndexedDB write.
    SaveState saveState() const override;
    // The store's retry, then the folder written again.
    bool retryPendingWrites() override;
    // The store's tidying; once it has tidied (it asks for no further call) the folder is written.
    double tidyWhenIdle() override;
    std::size_t pendingWriteCount() const override { return inner_.pendingWriteCount(); }
    std::string movedAsidePath() const override { return inner_.movedAsidePath(); }

    PreferenceStore& inner() { return inner_; }

private:
    void written();

    PreferenceStore& inner_;
    int batchDepth_ = 0;
    bool tidyPending_ = false;  // the store asked to be called again to tidy
};

}  // namespace platform::web
