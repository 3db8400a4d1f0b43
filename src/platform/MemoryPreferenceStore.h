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
    void beginBatch() override { ++batchDepth_; }
    void endBatch() override {
        if (batchDepth_ > 0 && --batchDepth_ == 0) ++batches_;
    }
    SaveState saveState() const override { return saveState_; }

    // Number of setInt/setString/deleteKey calls so far.
    int writeCount() const { return writes_; }
    // Number of outermost batches ended so far, and whether one is open now.
    int batchCount() const { return batches_; }
    // Number of writes made outside any batch (each would be its own commit on disk).
    int unbatchedWriteCount() const { return unbatchedWrites_; }
    bool inBatch() const { return batchDepth_ > 0; }
    // Makes the store report writes as failing (or saved again); the values stay readable, as
    // with a real store whose disk fails.
    void setSaveState(SaveState state) { saveState_ = state; }

private:
    std::map<std::string, Value, std::less<>> values_;
    int writes_ = 0;
    int batchDepth_ = 0;
    int batches_ = 0;
    int unbatchedWrites_ = 0;
    SaveState saveState_ = SaveState::Saved;
};

}  // namespace platform
