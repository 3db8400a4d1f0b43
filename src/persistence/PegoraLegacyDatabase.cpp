// SQLite calls behind the legacy database reader: read-only open, prepare, step, typed columns.
#include "persistence/PegoraLegacyDatabase.h"

#include <sqlite3.h>

namespace {

// Reads legacy rows through SQLite as checked values and raises PegoraDatabaseError when an open,
// query, read or explicit close fails. A connection opens the file, ExecuteReader turns one query
// into a reader, Read steps it, and the getters pass through requireRow before touching a column.
// The reader borrows the connection's handle for its error texts, so it must go before the
// connection does.
std::string describe(sqlite3* db, int rc, std::string_view what) {
    std::string text = "PegoraDatabaseError: ";
    text += what;
    text += " failed (";
    text += sqlite3_errstr(rc);
    text += ", code " + std::to_string(rc) + ")";
    if (db != nullptr) {
        const char* msg = sqlite3_errmsg(db);
        if (msg != nullptr && *msg != '\0') {
            text += ": ";
            text += msg;
        }
    }
    return text;
}

const char* typeName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "INTEGER";
        case SQLITE_FLOAT: return "REAL";
        case SQLITE_TEXT: return "TEXT";
        case SQLITE_BLOB: return "BLOB";
        default: return "NULL";
    }
}

}  // namespace

PegoraDatabaseReader::~PegoraDatabaseReader() { Close(); }

// Both fields are cleared so that the destructor's own call finds nothing to finalize and the
// getters refuse the row that was current.
void PegoraDatabaseReader::Close() {
    if (stmt_ != nullptr) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    hasRow_ = false;
}

bool PegoraDatabaseReader::Read() {
    if (stmt_ == nullptr) throw PegoraDatabaseError("PegoraDatabaseError: read on a closed reader");
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        hasRow_ = true;
        return true;
    }
    // Cleared for both remaining outcomes, so after the last row or an error the getters raise
    // instead of reading a stale row.
    hasRow_ = false;
    if (rc == SQLITE_DONE) return false;
    throw PegoraDatabaseError(describe(db_, rc, "reading a row"));
}

void PegoraDatabaseReader::requireRow(int index) const {
    if (stmt_ == nullptr || !hasRow_)
        throw PegoraDatabaseError("PegoraDatabaseError: no current row to read column " + std::to_string(index));
    if (index < 0 || index >= sqlite3_column_count(stmt_))
        throw PegoraDatabaseError("PegoraDatabaseError: column " + std::to_string(index) + " out of range");
}

std::int32_t PegoraDatabaseReader::GetInt32(int index) const {
    requireRow(index);
    // The type is asked before any value is fetched, since SQLite's column calls convert silently
    // and the type is undefined after a conversion.
    const int type = sqlite3_column_type(stmt_, index);
    if (type != SQLITE_INTEGER)
        throw PegoraDatabaseError("PegoraDatabaseError: column " + std::to_string(index) + " holds " +
                                  typeName(type) + ", expected INTEGER");
    const sqlite3_int64 v = sqlite3_column_int64(stmt_, index);
    // The value is fetched as 64 bits so that 2147483648 is seen whole and raises here; a 32-bit
    // fetch would cut it down silently.
    if (v < INT32_MIN || v > INT32_MAX)
        throw PegoraDatabaseError("PegoraDatabaseError: column " + std::to_string(index) + " value " +
                                  std::to_string(v) + " does not fit 32 bits");
    return static_cast<std::int32_t>(v);
}

std::string PegoraDatabaseReader::GetString(int index) const {
    requireRow(index);
    const int type = sqlite3_column_type(stmt_, index);
    if (type != SQLITE_TEXT)
        throw PegoraDatabaseError("PegoraDatabaseError: column " + std::to_string(index) + " holds " +
                                  typeName(type) + ", expected TEXT");
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    // Asked after the text call, so this is the UTF-8 byte length; building the string from it
    // keeps embedded zero bytes.
    const int len = sqlite3_column_bytes(stmt_, index);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(len)) : std::string();
}

PegoraDatabaseConnection::PegoraDatabaseConnection(const std::string& filePath, Access access) {
    const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const int rc = sqlite3_open_v2(filePath.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Built before the close, because the message is read from the handle.
        std::string text = describe(db_, rc, "opening " + filePath);
        sqlite3_close_v2(db_);  // a handle is returned even on failure
        db_ = nullptr;
        throw PegoraDatabaseError(text);
    }
}

PegoraDatabaseConnection::~PegoraDatabaseConnection() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
}

std::unique_ptr<PegoraDatabaseReader> PegoraDatabaseConnection::ExecuteReader(std::string_view sql) {
    if (db_ == nullptr) throw PegoraDatabaseError("PegoraDatabaseError: query on a closed connection");
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    // SQLite reports success but gives no statement for empty or comment-only text; SQLITE_MISUSE
    // then serves as the error code.
    if (rc != SQLITE_OK || stmt == nullptr) {
        sqlite3_finalize(stmt);
        throw PegoraDatabaseError(describe(db_, rc == SQLITE_OK ? SQLITE_MISUSE : rc, "preparing query"));
    }
    return std::unique_ptr<PegoraDatabaseReader>(new PegoraDatabaseReader(db_, stmt));
}

void PegoraDatabaseConnection::Close() {
    if (db_ == nullptr) return;
    sqlite3* db = db_;
    // Cleared before closing, so a raise below leaves the destructor nothing to close a second
    // time.
    db_ = nullptr;
    // The plain close refuses with SQLITE_BUSY while a statement is unfinalized and leaves the
    // handle valid, so describe can still read its message.
    const int rc = sqlite3_close(db);
    if (rc != SQLITE_OK) {
        std::string text = describe(db, rc, "closing the connection");
        sqlite3_close_v2(db);  // hands the handle to SQLite to free once unused
        throw PegoraDatabaseError(text);
    }
}
