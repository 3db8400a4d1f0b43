// SyncedPreferenceStore: writes forwarded, then the data folder written to IndexedDB.
#include "platform/web/SyncedPreferenceStore.h"

#include "platform/web/WebDataFolder.h"

namespace platform::web {

// Wraps another store: a change goes to inner_ first, and the data folder is then written to
// IndexedDB unless a batch is open. batchDepth_ counts nested batches, so that only the outermost
// end triggers that write.
SyncedPreferenceStore::SyncedPreferenceStore(PreferenceStore& inner) : inner_(inner) {}

void SyncedPreferenceStore::written() {
    if (batchDepth_ == 0) syncDataFolder();
}

void SyncedPreferenceStore::setInt(std::string_view key, std::int32_t value) {
    inner_.setInt(key, value);
    written();
}

void SyncedPreferenceStore::setString(std::string_view key, std::string_view value) {
    inner_.setString(key, value);
    written();
}

void SyncedPreferenceStore::deleteKey(std::string_view key) {
    inner_.deleteKey(key);
    written();
}

void SyncedPreferenceStore::beginBatch() {
    ++batchDepth_;
    inner_.beginBatch();
}

void SyncedPreferenceStore::endBatch() {
    // The inner batch is closed before written() runs, so whatever it saves on closing is part of
    // the folder write.
    inner_.endBatch();
    if (batchDepth_ > 0) --batchDepth_;
    written();
}

bool SyncedPreferenceStore::retryPendingWrites() {
    const bool saved = inner_.retryPendingWrites();
    syncDataFolder();
    return saved && dataSyncState() == DataSyncState::Synced;
}

double SyncedPreferenceStore::tidyWhenIdle() {
    const double again = inner_.tidyWhenIdle();
    // Writes once, on the change from wanting more calls to wanting none: results of 5, 5, -1, -1
    // write at the third call only.
    if (tidyPending_ && again < 0) syncDataFolder();
    tidyPending_ = again >= 0;
    return again;
}

PreferenceStore::SaveState SyncedPreferenceStore::saveState() const {
    const SaveState own = inner_.saveState();
    if (own != SaveState::Saved) return own;
    switch (dataSyncState()) {
        case DataSyncState::Synced: return SaveState::Saved;
        case DataSyncState::QuotaFull: return SaveState::DiskFull;
        case DataSyncState::Failed: return SaveState::Failed;
    }
    return SaveState::Failed;
}

}  // namespace platform::web
