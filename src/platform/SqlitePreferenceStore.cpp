// SqlitePreferenceStore: opening (with recovery from unusable files), typed reads and writes.
#include "platform/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/Services.h"

namespace platform {
namespace {

// Both value columns exist so that SQLite's type affinity never turns a stored text like "12"
// into an integer: each column only ever receives its own kind. The CHECK keeps rows consistent
// should anything else write the file.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'text')),"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((kind = 'int' AND int_value IS NOT NULL AND text_value IS NULL) OR"
    "        (kind = 'text' AND text_value IS NOT NULL AND int_value IS NULL))"
    ") WITHOUT ROWID";

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string timestampSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Codes that mean "this file is not a store we can use", as opposed to "we cannot reach the file".
bool meansUnusableFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT || primary == SQLITE_MISMATCH || primary == SQLITE_CONSTRAINT;
}

// Why a write or an open failed, from SQLite's code and the last system error.
PreferenceStore::SaveState classifyFailure(int rc, int systemErrno) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return PreferenceStore::SaveState::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return PreferenceStore::SaveState::ReadOnly;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            if (systemErrno == ENOSPC || systemErrno == EDQUOT) return PreferenceStore::SaveState::DiskFull;
            if (systemErrno == EROFS || systemErrno == EACCES || systemErrno == EPERM)
                return PreferenceStore::SaveState::ReadOnly;
            return PreferenceStore::SaveState::Failed;
        default:
            return PreferenceStore::SaveState::Failed;
    }
}

// Resets a reused statement when the operation that stepped it ends.
struct StmtReset {
    sqlite3_stmt* stmt;
    ~StmtReset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// Binds a text parameter. A text past SQLite's length limit is bound as NULL, which the table's
// constraints refuse and no key matches, rather than cut or cast to a negative length.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    if (text.size() > std::size_t(std::numeric_limits<int>::max() / 2)) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void bindKey(sqlite3_stmt* stmt, std::string_view key) { bindText(stmt, 1, key); }

std::string columnText(sqlite3_stmt* stmt, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(stmt, col))) : std::string();
}

// A row's value, when its kind and column agree and an integer fits in 32 bits.
std::optional<PreferenceStore::Value> rowValue(sqlite3_stmt* stmt, int kindCol) {
    const std::string kind = columnText(stmt, kindCol);
    if (kind == "int" && sqlite3_column_type(stmt, kindCol + 1) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, kindCol + 1);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return PreferenceStore::Value(std::int32_t(v));
    }
    if (kind == "text" && sqlite3_column_type(stmt, kindCol + 2) == SQLITE_TEXT)
        return PreferenceStore::Value(columnText(stmt, kindCol + 2));
    return std::nullopt;
}

// Seconds on the steady clock (for the idle checkpoint's timing).
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct SqlitePreferenceStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* setInt = nullptr;
    sqlite3_stmt* setText = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* all = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {get, setInt, setText, remove, all}) sqlite3_finalize(s);
    }
};

SqlitePreferenceStore::SqlitePreferenceStore(std::string path, Synchronous synchronous)
    : path_(std::move(path)), synchronous_(synchronous) {
    OpenResult r = openAt(path_, synchronous);
    if (r == OpenResult::Unusable) {
        if (moveAside()) {
            platform::log().error("preference store " + path_ + " could not be read as a database; moved to " +
                                  movedAside_ + ", starting a fresh store");
            r = openAt(path_, synchronous);
        } else {
            platform::log().error("preference store " + path_ +
                                  " could not be read as a database and could not be moved aside");
            r = OpenResult::Failed;
        }
    }
    persistent_ = r == OpenResult::Ok;
    if (!persistent_) {
        saveState_ = openFailure_;
        platform::log().error("preference store " + path_ + " unavailable; settings are kept only until the app ends");
        if (openAt(":memory:", synchronous) != OpenResult::Ok) {
            // Only an out-of-memory SQLite gets here; every read then returns its default.
            platform::log().error("preference store: in-memory fallback failed too");
        }
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (!pending_.empty() && persistent_) {
        batchDepth_ = 0;
        if (!retryPendingWrites())
            platform::log().error("preference store " + path_ + ": " + std::to_string(pending_.size()) +
                                  " values could not be saved before closing and are lost");
    }
    closeDb();
}

bool SqlitePreferenceStore::retryPendingWrites() {
    // Inside a batch the writes wait for its end, which commits them.
    if (batchDepth_ == 0) flush();
    return pending_.empty() && (saveState_ == SaveState::Saved || !persistent_);
}

void SqlitePreferenceStore::closeDb() {
    stmts_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::openAt(const std::string& file, Synchronous synchronous) {
    closeDb();
    // A new store is made private before SQLite opens it; its journal files take its mode.
    if (file != ":memory:" && !fileExists(file)) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const char* step, int code) {
        platform::log().error(std::string("preference store ") + file + ": " + step + " failed: " +
                              (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)));
        openFailure_ = classifyFailure(code, db_ ? sqlite3_system_errno(db_) : errno);
        // SQLite's last system error on a refused create is often that of an earlier probe
        // (ENOENT); a folder or file that cannot be written is what the player must hear of.
        if (openFailure_ == PreferenceStore::SaveState::Failed && (code & 0xff) == SQLITE_CANTOPEN &&
            file != ":memory:") {
            const std::string folder = std::filesystem::path(file).parent_path().string();
            const bool fileRefused = fileExists(file) && ::access(file.c_str(), W_OK) != 0;
            const bool folderRefused = ::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0 &&
                                       (errno == EACCES || errno == EROFS || errno == EPERM);
            if (fileRefused || folderRefused) openFailure_ = PreferenceStore::SaveState::ReadOnly;
        }
        const bool unusable = meansUnusableFile(code);
        closeDb();
        return unusable ? OpenResult::Unusable : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) {
        // Opening proper reads nothing yet, so a failure here is about reaching the file.
        fail("open", rc);
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another instance of the app may hold the write lock for a moment.
    sqlite3_busy_timeout(db_, 2000);

    // The first statement reads the header: garbage or a truncated file fails here. A database
    // with tables but not the store's belongs to another program (a path mix-up, a restored backup
    // of something else): it is set aside before anything is written to it (not even the journal
    // mode), never given the store's table.
    sqlite3_stmt* stmt = nullptr;
    if (file != ":memory:") {
        rc = sqlite3_prepare_v2(db_,
                                "SELECT count(*), coalesce(sum(name = 'prefs'), 0) FROM sqlite_master "
                                "WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                -1, &stmt, nullptr);
        sqlite3_int64 tables = 0, ours = 0;
        if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            tables = sqlite3_column_int64(stmt, 0);
            ours = sqlite3_column_int64(stmt, 1);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) return fail("reading the header", rc);
        if (tables > 0 && ours == 0) {
            platform::log().error("preference store " + file + " is another program's database (no prefs table)");
            closeDb();
            return OpenResult::Unusable;
        }
    }

    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const std::string mode = columnText(stmt, 0);
            if (mode != "wal" && file != ":memory:")
                platform::log().error("preference store " + file + ": journal mode is " + mode + ", not wal");
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return fail("reading the header", rc);

    rc = sqlite3_exec(db_, synchronous == Synchronous::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("setting synchronous", rc);

    // The store is small, so a quick check at start costs little and catches damaged pages before
    // they turn into wrong reads later.
    stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
    std::string check;
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        check = columnText(stmt, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return fail("integrity check", rc);
    if (check != "ok") {
        platform::log().error("preference store " + file + ": integrity check reports: " + check);
        closeDb();
        return OpenResult::Unusable;
    }

    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("creating the table", rc);

    stmts_ = std::make_unique<Statements>();
    struct {
        sqlite3_stmt** target;
        const char* sql;
    } const prepared[] = {
        {&stmts_->get, "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1"},
        {&stmts_->setInt, "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?1, 'int', ?2, NULL)"},
        {&stmts_->setText,
         "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?1, 'text', NULL, ?2)"},
        {&stmts_->remove, "DELETE FROM prefs WHERE key = ?1"},
        {&stmts_->all, "SELECT key, kind, int_value, text_value FROM prefs ORDER BY key"},
    };
    for (const auto& p : prepared) {
        // A "prefs" table of another shape (a foreign database) fails here.
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.target, nullptr);
        if (rc != SQLITE_OK) return fail("preparing statements", rc);
    }
    return OpenResult::Ok;
}

bool SqlitePreferenceStore::moveAside() {
    closeDb();
    const std::string base = path_ + ".corrupt-" + timestampSuffix();
    std::string target = base;
    for (int n = 1; fileExists(target) || fileExists(target + "-wal"); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) return false;
    // The journal files belong to the old file: keep them with it so nothing is lost and the
    // fresh store does not try to replay them.
    for (const char* companion : {"-wal", "-shm"}) {
        const std::string from = path_ + companion;
        if (fileExists(from) && std::rename(from.c_str(), (target + companion).c_str()) != 0) {
            platform::log().error("preference store: could not move " + from + " aside");
            return false;
        }
    }
    movedAside_ = target;
    return true;
}

std::int32_t SqlitePreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    if (const auto* p = pendingFor(key)) {
        const auto* v = *p ? std::get_if<std::int32_t>(&**p) : nullptr;
        return v ? *v : defaultValue;
    }
    if (!stmts_) return defaultValue;
    StmtReset reset{stmts_->get};
    bindKey(stmts_->get, key);
    const int rc = sqlite3_step(stmts_->get);
    if (rc == SQLITE_ROW) {
        auto v = rowValue(stmts_->get, 0);
        if (v && std::holds_alternative<std::int32_t>(*v)) return std::get<std::int32_t>(*v);
    } else if (rc != SQLITE_DONE) {
        platform::log().error("preference store: reading " + std::string(key) + " failed: " + sqlite3_errmsg(db_));
    }
    return defaultValue;
}

std::optional<std::string> SqlitePreferenceStore::getString(std::string_view key) const {
    if (const auto* p = pendingFor(key)) {
        const auto* v = *p ? std::get_if<std::string>(&**p) : nullptr;
        return v ? std::optional<std::string>(*v) : std::nullopt;
    }
    if (!stmts_) return std::nullopt;
    StmtReset reset{stmts_->get};
    bindKey(stmts_->get, key);
    const int rc = sqlite3_step(stmts_->get);
    if (rc == SQLITE_ROW) {
        auto v = rowValue(stmts_->get, 0);
        if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(std::move(*v));
    } else if (rc != SQLITE_DONE) {
        platform::log().error("preference store: reading " + std::string(key) + " failed: " + sqlite3_errmsg(db_));
    }
    return std::nullopt;
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const {
    if (const auto* p = pendingFor(key)) return p->has_value();
    if (!stmts_) return false;
    StmtReset reset{stmts_->get};
    bindKey(stmts_->get, key);
    return sqlite3_step(stmts_->get) == SQLITE_ROW;
}

const std::optional<PreferenceStore::Value>* SqlitePreferenceStore::pendingFor(std::string_view key) const {
    if (pending_.empty()) return nullptr;
    auto it = pending_.find(key);
    return it == pending_.end() ? nullptr : &it->second;
}

void SqlitePreferenceStore::setInt(std::string_view key, std::int32_t value) { write(key, Value(value)); }

void SqlitePreferenceStore::setString(std::string_view key, std::string_view value) {
    write(key, Value(std::string(value)));
}

void SqlitePreferenceStore::deleteKey(std::string_view key) { write(key, std::nullopt); }

void SqlitePreferenceStore::beginBatch() { ++batchDepth_; }

void SqlitePreferenceStore::endBatch() {
    if (batchDepth_ == 0) {
        platform::log().error("preference store: batch ended that was never begun");
        return;
    }
    if (--batchDepth_ == 0) flush();
}

void SqlitePreferenceStore::write(std::string_view key, std::optional<Value> value) {
    pending_.insert_or_assign(std::string(key), std::move(value));
    if (batchDepth_ == 0) flush();
}

void SqlitePreferenceStore::flush() {
    if (pending_.empty()) return;
    // A connection opened on a read-only file stays read-only; once the file can be written again
    // only a new connection sees it. Probe first so a failed reopen never loses the open store.
    if (reopenBeforeCommit_ && persistent_) {
        sqlite3* probe = nullptr;
        const bool writable = sqlite3_open_v2(path_.c_str(), &probe, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                              sqlite3_db_readonly(probe, "main") == 0;
        sqlite3_close(probe);
        if (writable) {
            closeDb();
            // A read-only connection made the journal files with the read-only mode of the store;
            // left so, they would keep every new connection read-only too.
            for (const char* companion : {"-wal", "-shm"}) {
                const std::string file = path_ + companion;
                if (fileExists(file) && ::access(file.c_str(), W_OK) != 0) ::chmod(file.c_str(), 0600);
            }
            if (openAt(path_, synchronous_) != OpenResult::Ok && openAt(path_, synchronous_) != OpenResult::Ok) {
                // Reads fall back to defaults for what is not pending; the writes stay pending.
                platform::log().error("preference store " + path_ + ": reopening for writing failed");
            } else {
                reopenBeforeCommit_ = sqlite3_db_readonly(db_, "main") == 1;
            }
        }
    }
    if (!stmts_) {
        lastWriteOk_ = false;
        return;
    }
    std::string failedKey;
    std::string message;
    const int rc = commitPending(failedKey, message);
    lastWriteOk_ = rc == SQLITE_OK;
    if (lastWriteOk_) {
        if (persistent_) tidyAt_ = steadySeconds() + tidyDelay_;
        const std::size_t written = pending_.size();
        pending_.clear();
        if (persistent_ && saveState_ != SaveState::Saved) {
            saveState_ = SaveState::Saved;
            platform::log().info("preference store: writing works again; " + std::to_string(written) +
                                 " values saved");
        }
        return;
    }
    const SaveState state = classifyFailure(rc, sqlite3_system_errno(db_));
    if ((rc & 0xff) == SQLITE_READONLY) reopenBeforeCommit_ = true;
    // Logged when the failure starts or changes kind, not at every later write that retries it.
    if (saveState_ != state || !persistent_)
        platform::log().error("preference store: writing " + failedKey + " failed: " + message + "; " +
                              std::to_string(pending_.size()) + " values kept in memory and tried again");
    if (persistent_) saveState_ = state;
}

double SqlitePreferenceStore::tidyWhenIdle() {
    if (tidyAt_ < 0 || !db_) return -1;
    const double left = tidyAt_ - steadySeconds();
    if (left > 0) return left;
    tidyAt_ = -1;
    // Passive: copies what no reader holds and never waits; what it leaves, the close copies.
    int logFrames = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        platform::log().info("preference store " + path_ + ": checkpoint failed: " + sqlite3_errmsg(db_));
    return -1;
}

int SqlitePreferenceStore::commitPending(std::string& failedKey, std::string& message) {
    failedKey = pending_.begin()->first;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        for (const auto& [key, value] : pending_) {
            sqlite3_stmt* stmt = !value                                      ? stmts_->remove
                                 : std::holds_alternative<std::int32_t>(*value) ? stmts_->setInt
                                                                             : stmts_->setText;
            StmtReset reset{stmt};
            bindKey(stmt, key);
            if (value && std::holds_alternative<std::int32_t>(*value))
                sqlite3_bind_int64(stmt, 2, std::get<std::int32_t>(*value));
            else if (value)
                bindText(stmt, 2, std::get<std::string>(*value));
            rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) {
                failedKey = key;
                break;
            }
            rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        message = sqlite3_errmsg(db_);
        // A failed COMMIT (or a full disk) may leave the transaction open, or SQLite may have
        // rolled it back already.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

std::vector<PreferenceStore::Entry> SqlitePreferenceStore::entries() const {
    std::vector<Entry> out;
    if (stmts_) {
        StmtReset reset{stmts_->all};
        int rc;
        while ((rc = sqlite3_step(stmts_->all)) == SQLITE_ROW) {
            if (auto v = rowValue(stmts_->all, 1)) out.push_back({columnText(stmts_->all, 0), std::move(*v)});
        }
        if (rc != SQLITE_DONE)
            platform::log().error(std::string("preference store: listing failed: ") + sqlite3_errmsg(db_));
    }
    if (pending_.empty()) return out;
    // Both lists are sorted by key: one merge pass lays the pending writes over the file's rows.
    std::vector<Entry> merged;
    merged.reserve(out.size() + pending_.size());
    auto row = out.begin();
    for (const auto& [key, value] : pending_) {
        while (row != out.end() && row->key < key) merged.push_back(std::move(*row++));
        if (row != out.end() && row->key == key) ++row;
        if (value) merged.push_back({key, *value});
    }
    while (row != out.end()) merged.push_back(std::move(*row++));
    return merged;
}

}  // namespace platform
