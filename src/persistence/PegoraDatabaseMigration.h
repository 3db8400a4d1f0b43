// One-time import of the older edition's SQLite database "pegoradyn" into the preference store.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "persistence/PegoraLegacyDatabase.h"

class PegoraDifficultyType;
class PegoraPersistenceHost;

// Made for one import by the hub's MigrateDataIfNeeded and dropped afterwards. Reads the three
// legacy tables (read-only, fixed queries without parameters) and writes board records and settings
// through the hub's managers, all in one store transaction. A bad row is logged and skipped; a table
// that cannot be read skips its remaining rows; both are reported and the other tables still run.
// Errors in the board tables keep the file for another attempt at the next start.
//
// Nothing the player has is overwritten: a setting is written only when the store does not hold it
// yet, and a board's records only for a board that had none when the import began (so a repeated
// import cannot undo play since the last one). Rows of boards the level does not have (or of rounds
// past what a board stores) are skipped, with one log line per table. The file is deleted, with its
// journal files, and the import marked done only when every write of the import reached the disk.
// After kMaxFailedStarts imports that failed by the file's own fault (bad rows, unreadable board
// tables; a crash or a full disk does not count) the file is moved aside
// ("pegoradyn.unreadable-<time>"), setAsidePath says where, and the import is marked done. A file with a leftover journal is
// copied with it to a private temporary folder and the copy read. No connection outlives the import.
class PegoraDatabaseMigration {
public:
    // The legacy database file name.
    static constexpr std::string_view DATABASE_DYNAMICS_NAME = "pegoradyn";

    // Imports that may fail by the file's own fault before it is moved aside.
    static constexpr std::int32_t kMaxFailedStarts = 3;

    static constexpr std::string_view QUERY_SAVE_HEADER =
        "SELECT board_seq_num, diff_type, best_time_secs, best_score_rounds, current_time_secs, "
        "current_round_index  FROM save_header ;";
    static constexpr std::string_view QUERY_SAVE_ROUND =
        "SELECT board_seq_num, diff_type, round_index, target_colors FROM save_round ;";
    static constexpr std::string_view QUERY_PREFERENCES =
        "SELECT pref_name, pref_value_int, pref_value_text FROM preferences ;";

    // The hub, not owned: preference and board managers, error reports.
    PegoraPersistenceHost* pegoraGame;
    // The connection opened last and not yet closed; identity only (owned by the opener).
    PegoraDatabaseConnection* lastConnection = nullptr;
    // An error happened that must keep the file for another attempt.
    bool hasErrorMigating = false;
    // Where the file was moved when this import set it aside ("" when it did not): the player is
    // told once, by the hub.
    std::string setAsidePath;

    // alternativeFolder is where the older edition may have kept the file (on Android the running
    // activity's internal files folder); empty when there is no such place on this platform.
    explicit PegoraDatabaseMigration(PegoraPersistenceHost* pegoraGame, std::string alternativeFolder = {});

    // The whole import: find (or copy in) the file, import the three tables, then delete the file
    // and mark the import done, unless a board table failed.
    void StartDatabaseMigration();
    // save_header rows into best/current board records.
    void MigrateBoardHeaderData();
    // save_round rows into stored rounds of games in progress.
    void MigrateBoardData();
    // preferences rows into the app's settings.
    void MigratePrefData();

    // Store the current row of the corresponding query; raise on a damaged row. A save_header row
    // brings best values and the finished mark only for a board won in the older edition (best
    // time above 0); its game in progress is imported either way.
    void SaveHeaderData(PegoraDatabaseReader& rs);
    void SaveBoardData(PegoraDatabaseReader& rs);
    void SavePrefData(PegoraDatabaseReader& rs);

    // Opens the database read-only (isAutoCommit has no effect); raises when it cannot be opened.
    std::unique_ptr<PegoraDatabaseConnection> OpenConnection(bool isAutoCommit);
    // Closes the connection (nothing for null); a failure is reported and logged, never raised.
    void CloseConnection(std::unique_ptr<PegoraDatabaseConnection> conn);

    // "URI=file:{dataFolder}/{database}", the connection text of a database in the data folder.
    static std::string GetDatabasePath(std::string_view database);

private:
    // The shared frame of the three table imports (open, query, rows, failure, close, end line).
    struct TableImport {
        std::string_view tableName;     // for the log line of skipped boards
        std::string_view startLine;     // empty: no start line
        std::string_view query;
        std::string_view errorText;
        std::string_view errorCode;
        bool failureKeepsFile;
        std::string_view endLinePrefix; // empty: no end line and no row count
    };
    void migrateTable(const TableImport& table, const std::function<void(PegoraDatabaseReader&)>& saveRow);
    // Whether a row of this board (and round) can be imported at all: the board is one of the
    // level's boards and the round one a board can store. Other rows are skipped and counted for
    // one log line per table, so a file of a million foreign rows neither floods the log nor the store.
    bool isImportable(const PegoraDifficultyType& diff, std::int32_t boardId, std::int32_t roundIndex);
    // Whether the import may write this board's records: it had none when first met in this import.
    bool mayWriteBoard(const PegoraDifficultyType& diff, std::int32_t boardId);
    // Whether the import may write this setting: the store did not hold it when first met.
    bool mayWritePref(std::string_view key);
    // Reads a copy when the file has a leftover journal; returns false when that copy failed.
    bool prepareReadPath(const std::string& mainPath);
    void dropReadCopy();
    // Moves the file and its journal files aside and marks the import done.
    void setAsideAndMark(const std::string& mainPath);

    std::string alternativeFolder_;
    // The file SQLite reads: the one in the data folder, or a private copy of it.
    std::string readPath_;
    std::string copyFolder_;
    std::map<std::string, bool, std::less<>> boardWritable_;
    std::map<std::string, bool, std::less<>> prefWritable_;
    // Board count of each level met, read once per import.
    std::map<const PegoraDifficultyType*, int> boardCounts_;
    // Rows of the running table skipped by isImportable, and the first of them.
    int outOfRange_ = 0;
    std::string firstOutOfRange_;
};
