// Read-only access to the legacy SQLite database: one connection, one query, typed column reads.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// Raised by every failing database operation; what() is the full description (operation, SQLite
// result code and message).
class PegoraDatabaseError : public std::runtime_error {
public:
    explicit PegoraDatabaseError(const std::string& description) : std::runtime_error(description) {}
};

// One query over a connection. Rows are read with Read() and typed column getters; a column whose
// stored type is not the one asked for raises instead of being converted, so damaged rows never
// turn into made-up values. The statement is finalized when the object dies.
class PegoraDatabaseReader {
public:
    ~PegoraDatabaseReader();
    PegoraDatabaseReader(const PegoraDatabaseReader&) = delete;
    PegoraDatabaseReader& operator=(const PegoraDatabaseReader&) = delete;

    // Advances to the next row; false after the last one. Raises on a database error.
    bool Read();
    // Column `index` of the current row as a 32-bit integer; raises when it holds anything else
    // (text, real, blob, NULL) or a value outside the 32-bit range.
    std::int32_t GetInt32(int index) const;
    // Column `index` of the current row as text; raises when it holds anything but text.
    std::string GetString(int index) const;
    // Releases the statement early; later reads raise. Safe to call twice.
    void Close();

private:
    friend class PegoraDatabaseConnection;
    PegoraDatabaseReader(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    void requireRow(int index) const;

    sqlite3* db_;          // not owned: the connection outlives its readers
    sqlite3_stmt* stmt_;   // owned
    bool hasRow_ = false;
};

// A read-only connection to one database file. The file is opened as a plain path (URI parsing
// off) and never created, so an absent file is an error rather than a new empty database.
class PegoraDatabaseConnection {
public:
    // How the file is opened: read-only, or writable for a private copy whose leftover journal
    // SQLite must be able to roll back (or replay) before it can read it. Queries stay reads.
    enum class Access { ReadOnly, PrivateCopy };

    // Opens the file; raises PegoraDatabaseError when it cannot be opened.
    explicit PegoraDatabaseConnection(const std::string& filePath, Access access = Access::ReadOnly);
    // Closes quietly if Close() was not called (or failed).
    ~PegoraDatabaseConnection();
    PegoraDatabaseConnection(const PegoraDatabaseConnection&) = delete;
    PegoraDatabaseConnection& operator=(const PegoraDatabaseConnection&) = delete;

    // Prepares and starts a query with no parameters. The reader must die before the connection
    // is closed. Raises when the text does not prepare (missing table, not a database...).
    std::unique_ptr<PegoraDatabaseReader> ExecuteReader(std::string_view sql);
    // Releases the connection; raises when SQLite refuses (the handle is then released lazily by
    // SQLite once its last statement is gone, so nothing leaks).
    void Close();

private:
    sqlite3* db_ = nullptr;
};
