// Persistent key-value store of 32-bit integers and texts by case-sensitive key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The app's preference store. Every write is durable before the call returns, unless a batch is
// open: then the batch's writes become durable together when it ends. Reading an integer key that
// holds a text (or the reverse) returns the read's default.
class PreferenceStore {
public:
    // One stored value: an integer or a text.
    using Value = std::variant<std::int32_t, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };
    // Whether the writes so far reached the disk, and if not, why. A store whose writes fail keeps
    // the values in memory for the run (reads see them) and tries them again at the next write
    // and at retryPendingWrites().
    enum class SaveState {
        Saved,     // every write so far is on disk (or the store never claims to be on disk)
        DiskFull,  // the disk or the quota is full
        ReadOnly,  // the file or its folder cannot be written
        Failed,    // any other failure (I/O error, locked by another program)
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

    // Opens a batch: the writes until the matching endBatch() reach the disk as one transaction,
    // all or none, even if the app is killed between them. Batches nest; the outermost one commits.
    // Reads inside a batch see its writes. The default store writes through (nothing to group).
    virtual void beginBatch() {}
    // Closes the batch opened by the matching beginBatch().
    virtual void endBatch() {}
    // Where the writes stand (see SaveState).
    virtual SaveState saveState() const { return SaveState::Saved; }
    // Tries the writes that failed again now, outside any batch (the app is leaving the screen or
    // quitting, so no later write may come to carry them). Whether every write is on disk after it.
    virtual bool retryPendingWrites() { return saveState() == SaveState::Saved; }
    // Lets the store tidy its files once writes have stopped for a moment, so that closing it later
    // has nothing left to do. Called once per frame by the app; returns the seconds after which
    // it wants to be called again, negative when it needs no call.
    virtual double tidyWhenIdle() { return -1; }
    // Writes kept in memory because they failed, waiting for a retry.
    virtual std::size_t pendingWriteCount() const { return 0; }
    // Where an unreadable file found at open (garbage, another program's database) was moved, so
    // that nothing of it is lost; "" when none was.
    virtual std::string movedAsidePath() const { return {}; }
};

// Holds a batch of a store open for its lifetime; does nothing for a null store.
class PreferenceBatch {
public:
    explicit PreferenceBatch(PreferenceStore* store) : store_(store) {
        if (store_) store_->beginBatch();
    }
    ~PreferenceBatch() {
        if (store_) store_->endBatch();
    }
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;

private:
    PreferenceStore* store_;
};

}  // namespace platform
