// The preference store as one SQLite file in the data folder, every write committed on return.
#pragma once

#include <memory>
#include <string>

#include "platform/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One table "prefs" (key, kind, int_value, text_value) in WAL mode; each write is its own
// autocommitted statement, so a crash of the app never loses a write that returned. Statements are
// prepared once and reused. Keys are always bound as parameters.
//
// Opening never fails: a file that is not a usable store (garbage, truncated, a foreign database)
// is renamed aside with a timestamp suffix and a fresh store is started, with an error logged.
// When not even a fresh file can be made (read-only folder, ...), the store lives in memory for
// this run (persistent() is false) and the failure is logged. Main thread only.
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

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    std::optional<std::string> getString(std::string_view key) const override;
    using PreferenceStore::getString;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    std::vector<Entry> entries() const override;

    // False when the file could not be opened or created and values live only for this run.
    bool persistent() const { return persistent_; }
    // The file this store was asked to use.
    const std::string& path() const { return path_; }
    // Where an unusable file found at open was moved, or "" when none was.
    const std::string& movedAsidePath() const { return movedAside_; }
    // Whether the last write reached the file (false after a failed write, which is logged).
    bool lastWriteOk() const { return lastWriteOk_; }

private:
    struct Statements;
    enum class OpenResult { Ok, Unusable, Failed };

    OpenResult openAt(const std::string& file, Synchronous synchronous);
    void closeDb();
    bool moveAside();
    void runWrite(sqlite3_stmt* stmt, std::string_view key);

    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> stmts_;
    bool persistent_ = false;
    bool lastWriteOk_ = true;
};

}  // namespace platform
