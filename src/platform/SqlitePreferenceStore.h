// The preference store as one SQLite file in the data folder, every write committed on return.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One table "prefs" (key, kind, int_value, text_value) in WAL mode; each write outside a batch is
// committed before it returns, and a batch commits as one transaction, so a crash of the app never
// loses a write that returned nor leaves half a batch. Statements are prepared once and reused.
// Keys are always bound as parameters.
//
// Writes first go to a pending map that reads consult; a commit moves them to the file. When a
// commit fails (disk full, file turned read-only, I/O error) the values stay pending, so the run
// goes on with them, and the next write tries them all again in one transaction (reopening the file
// first when it was refused as read-only). saveState() tells where things stand; the failure and
// the recovery are each logged once, not at every write.
//
// Opening never fails: a file that is not a usable store (garbage, truncated, a foreign database:
// one that holds tables but not the store's) is renamed aside with a timestamp suffix and a fresh
// store is started, with an error logged; the foreign file is never written.
// When not even a fresh file can be made (read-only folder, full disk, ...), the store lives in
// memory for this run (persistent() is false, saveState() says why) and the failure is logged.
// Main thread only.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    // How hard SQLite pushes each commit to the disk. In WAL mode both keep the file consistent
    // through a power cut; Full also keeps the last commits, at the cost of an fsync per write.
    enum class Synchronous { Full, Normal };

    // The store's file name inside the data folder.
    static constexpr const char* kFileName = "prefs.sqlite3";

    explicit SqlitePreferenceStore(std::string path, Synchronous synchronous = Synchronous::Full);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;
    // The destructor tries writes still pending once more, and logs what is lost when they fail.

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    std::optional<std::string> getString(std::string_view key) const override;
    using PreferenceStore::getString;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    std::vector<Entry> entries() const override;
    void beginBatch() override;
    void endBatch() override;
    SaveState saveState() const override { return saveState_; }
    bool retryPendingWrites() override;
    // Copies the write-ahead log into the database file (an SQLite checkpoint) a little while after
    // the last commit, while the game is idle. Closing the store checkpoints too, with a sync of
    // both files; done earlier, the close (the user's quit) has nothing left to copy or sync.
    double tidyWhenIdle() override;
    // Seconds after the last commit before tidyWhenIdle checkpoints (default 2; tests shorten it).
    void setTidyDelay(double seconds) { tidyDelay_ = seconds; }
    std::size_t pendingWriteCount() const override { return pending_.size(); }

    // False when the file could not be opened or created and values live only for this run.
    bool persistent() const { return persistent_; }
    // The file this store was asked to use.
    const std::string& path() const { return path_; }
    // Where an unusable file found at open was moved, or "" when none was.
    std::string movedAsidePath() const override { return movedAside_; }
    // Whether the last commit reached the file (false after a failed one, which is logged).
    bool lastWriteOk() const { return lastWriteOk_; }
    // Number of values written but not yet on disk.
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Statements;
    enum class OpenResult { Ok, Unusable, Failed };
    // A pending write: the new value, or none for a deletion.
    using PendingMap = std::map<std::string, std::optional<Value>, std::less<>>;

    OpenResult openAt(const std::string& file, Synchronous synchronous);
    void closeDb();
    bool moveAside();
    void write(std::string_view key, std::optional<Value> value);
    void flush();
    // Runs the pending writes in one transaction; SQLITE_OK or the failing code.
    int commitPending(std::string& failedKey, std::string& message);
    // The pending entry of key, or null.
    const std::optional<Value>* pendingFor(std::string_view key) const;

    std::string path_;
    std::string movedAside_;
    Synchronous synchronous_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> stmts_;
    PendingMap pending_;
    int batchDepth_ = 0;
    bool persistent_ = false;
    bool lastWriteOk_ = true;
    // The last commit was refused as read-only: reopen the file before the next try, since a
    // connection opened on a read-only file stays read-only after the file is writable again.
    bool reopenBeforeCommit_ = false;
    SaveState saveState_ = SaveState::Saved;
    // Steady-clock seconds at which the log written since the last checkpoint is to be copied into
    // the database file; negative when nothing waits.
    double tidyAt_ = -1;
    double tidyDelay_ = 2.0;
    // Why the last openAt() failed.
    SaveState openFailure_ = SaveState::Failed;
};

}  // namespace platform
