// The legacy database import: file lookup, the three table imports and their row handlers.
#include "persistence/PegoraDatabaseMigration.h"

#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "persistence/PegoraPersistenceHost.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/Services.h"
#include "rules/PegoraBoardProgress.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraStaticBoardRawData.h"

namespace {

constexpr std::string_view kClassName = "PegoraDatabaseMigration";
constexpr std::string_view kUriPrefix = "URI=file:";
// The files SQLite keeps beside a database; they belong to it and go where it goes.
constexpr std::string_view kCompanions[] = {"-journal", "-wal", "-shm"};
// Skipped rows logged one by one per table; the rest are counted in the table's summary line.
constexpr int kLoggedSkips = 20;
namespace fs = std::filesystem;

void info(std::string_view line) { platform::log().info(line); }
void error(std::string_view line) { platform::log().error(line); }

std::string concat(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

}  // namespace

PegoraDatabaseMigration::PegoraDatabaseMigration(PegoraPersistenceHost* pegoraGame, std::string alternativeFolder)
    : pegoraGame(pegoraGame), alternativeFolder_(std::move(alternativeFolder)) {}

std::string PegoraDatabaseMigration::GetDatabasePath(std::string_view database) {
    platform::FileSystem* files = platform::services().files;
    std::string path(kUriPrefix);
    if (files != nullptr) path += files->dataFolder();
    path += '/';
    path += database;
    return path;
}

void PegoraDatabaseMigration::StartDatabaseMigration() {
    platform::FileSystem* files = platform::services().files;
    if (pegoraGame == nullptr || files == nullptr) {
        // Not marked: the next start tries again once the services exist.
        error("BRISKO MIGRATION - no hub or file system; import skipped");
        return;
    }
    const std::string mainPath = files->dataFolder() + "/" + std::string(DATABASE_DYNAMICS_NAME);
    info(concat("BRISKO MIGRATION - filepath: ", mainPath));

    if (!files->exists(mainPath)) {
        const std::string alternativePath =
            alternativeFolder_.empty() ? std::string() : alternativeFolder_ + "/" + std::string(DATABASE_DYNAMICS_NAME);
        info(concat("BRISKO MIGRATION - alternativefilepath: ", alternativePath));
        if (alternativePath.empty() || !files->exists(alternativePath)) {
            info("BRISKO MIGRATION - FILE NOT FOUND IN ALTERNATIVE PATH");
            pegoraGame->GetPrefsManager().SetDatabaseAsMigrated();
            info("BRISKO MIGRATION - SET AS MIGRATED");
            return;
        }
        info("BRISKO MIGRATION - FILE FOUND IN ALTERNATIVE PATH");
        // The main path is known to be free here, so the copy never overwrites anything.
        if (!files->copy(alternativePath, mainPath)) {
            // Without the copy there is nothing to import; leave the import unmarked so that the
            // next start tries again rather than losing the old progress for good.
            error("BRISKO MIGRATION - FILE COPY FAILED, WILL TRY AGAIN");
            return;
        }
        // Its journal holds rows the file alone may lack.
        for (std::string_view companion : kCompanions)
            if (files->exists(concat(alternativePath, companion)))
                files->copy(concat(alternativePath, companion), concat(mainPath, companion));
        info("BRISKO MIGRATION - FILE COPY");
    }

    PegoraPrefsManager& prefs = pegoraGame->GetPrefsManager();
    const std::int32_t attempts = prefs.GetDatabaseMigrationAttempts();
    if (attempts >= kMaxFailedStarts) {
        // Earlier imports of this file failed by the file's own fault (bad rows, unreadable
        // tables): trying again would only repeat that at every start.
        error("BRISKO MIGRATION - " + std::to_string(attempts) + " IMPORTS FAILED, MOVING THE FILE ASIDE");
        setAsideAndMark(mainPath);
        return;
    }

    if (!prepareReadPath(mainPath)) {
        error("BRISKO MIGRATION - COULD NOT COPY THE FILE WITH ITS JOURNAL, WILL TRY AGAIN");
        return;
    }
    {
        // One transaction: quick (no sync per row), and a crash leaves none of it half done.
        platform::PreferenceBatch batch(platform::services().prefs);
        MigrateBoardHeaderData();
        MigrateBoardData();
        MigratePrefData();
    }
    dropReadCopy();

    platform::PreferenceStore* store = platform::services().prefs;
    if (store == nullptr || store->saveState() != platform::PreferenceStore::SaveState::Saved) {
        // The imported values live in memory for this run only: the file is the only copy.
        error("BRISKO MIGRATION - STORE NOT SAVED TO DISK, WILL NOT DELETE DB");
        return;
    }
    if (hasErrorMigating) {
        info("BRISKO MIGRATION - HAD ERRORS, WILL NOT DELETE DB");
        // Only a failure of the file itself counts: an import cut short by a crash, a kill or a
        // full disk says nothing about the file and must not bring it closer to being set aside.
        prefs.IncrementDatabaseMigrationAttempts();
        if (attempts + 1 >= kMaxFailedStarts) setAsideAndMark(mainPath);
        return;
    }
    if (!files->remove(mainPath)) error(concat("BRISKO MIGRATION - could not delete ", mainPath));
    for (std::string_view companion : kCompanions) files->remove(concat(mainPath, companion));
    prefs.SetDatabaseAsMigrated();
}

bool PegoraDatabaseMigration::prepareReadPath(const std::string& mainPath) {
    readPath_.clear();
    std::error_code ec;
    bool hasJournal = false;
    for (std::string_view companion : kCompanions)
        if (companion != "-shm" && fs::exists(concat(mainPath, companion), ec)) hasJournal = true;
    if (!hasJournal) return true;
    // A read-only connection cannot roll back a leftover journal (nor always replay a WAL), so
    // it would fail at every start. A private copy can; the original is never written.
    std::string folder = (fs::temp_directory_path(ec) / "pegora-import-XXXXXX").string();
    if (ec || ::mkdtemp(folder.data()) == nullptr) return false;
    copyFolder_ = folder;
    const std::string copy = folder + "/" + std::string(DATABASE_DYNAMICS_NAME);
    for (std::string_view companion : {std::string_view(), kCompanions[0], kCompanions[1], kCompanions[2]}) {
        const std::string from = concat(mainPath, companion);
        if (!fs::exists(from, ec)) continue;
        fs::copy_file(from, concat(copy, companion), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            dropReadCopy();
            return false;
        }
    }
    info("BRISKO MIGRATION - FILE HAS A JOURNAL, READING A COPY");
    readPath_ = copy;
    return true;
}

void PegoraDatabaseMigration::dropReadCopy() {
    if (copyFolder_.empty()) return;
    std::error_code ec;
    fs::remove_all(copyFolder_, ec);
    copyFolder_.clear();
    readPath_.clear();
}

void PegoraDatabaseMigration::setAsideAndMark(const std::string& mainPath) {
    platform::FileSystem* files = platform::services().files;
    platform::PreferenceStore* store = platform::services().prefs;
    if (store == nullptr || store->saveState() != platform::PreferenceStore::SaveState::Saved) return;
    const platform::Clock* clock = platform::services().clock;
    std::string stamp = "0";
    if (clock != nullptr) {
        const platform::LocalDateTime t = clock->now();
        char buf[64];
        std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        stamp = buf;
    }
    std::string target = mainPath + ".unreadable-" + stamp;
    for (int n = 1; files->exists(target); ++n) target = mainPath + ".unreadable-" + stamp + "-" + std::to_string(n);
    if (!files->move(mainPath, target)) {
        error(concat("BRISKO MIGRATION - could not move the file aside to ", target));
        return;
    }
    for (std::string_view companion : kCompanions)
        if (files->exists(concat(mainPath, companion)))
            files->move(concat(mainPath, companion), concat(target, companion));
    error(concat("BRISKO MIGRATION - FILE MOVED ASIDE TO ", target));
    setAsidePath = target;
    pegoraGame->GetPrefsManager().SetDatabaseAsMigrated();
}

bool PegoraDatabaseMigration::isImportable(const PegoraDifficultyType& diff, std::int32_t boardId,
                                           std::int32_t roundIndex) {
    auto it = boardCounts_.find(&diff);
    if (it == boardCounts_.end()) {
        const int count = PegoraStaticBoardRawData::GetBoardCountByDiff(diff);
        // Without the level's catalogue any number a board can have is let through.
        it = boardCounts_.emplace(&diff, count > 0 ? count : PegoraStaticBoardRawData::kMaxBoardNumber).first;
    }
    const bool ok = boardId >= 1 && boardId <= it->second && roundIndex >= 0 &&
                    roundIndex < PegoraBoardProgress::kMaxStoredRounds;
    if (!ok && ++outOfRange_ == 1)
        firstOutOfRange_ = std::string(diff.diffCode) + " board " + std::to_string(boardId) +
                           (roundIndex != 0 ? " round " + std::to_string(roundIndex) : std::string());
    return ok;
}

bool PegoraDatabaseMigration::mayWriteBoard(const PegoraDifficultyType& diff, std::int32_t boardId) {
    const std::string id = std::string(diff.diffCode) + std::to_string(boardId);
    auto it = boardWritable_.find(id);
    if (it != boardWritable_.end()) return it->second;
    bool none = true;
    if (platform::PreferenceStore* store = platform::services().prefs) {
        using S = PegoraSaveGameManager;
        for (std::string_view prefix :
             {S::FINISHED_BOARD, S::BEST_BOARD_TIME, S::BEST_BOARD_ROUND, S::CURRENT_BOARD_TIME, S::CURRENT_BOARD_ROUND})
            none = none && !store->hasKey(S::BoardKey(prefix, diff, boardId));
        none = none && !store->hasKey(S::RoundKey(diff, boardId, 0));
    }
    if (!none) info("BRISKO MIGRATION - board " + id + " already has progress; kept as it is");
    boardWritable_.emplace(id, none);
    return none;
}

bool PegoraDatabaseMigration::mayWritePref(std::string_view key) {
    auto it = prefWritable_.find(key);
    if (it != prefWritable_.end()) return it->second;
    platform::PreferenceStore* store = platform::services().prefs;
    const bool absent = store != nullptr && !store->hasKey(key);
    prefWritable_.emplace(std::string(key), absent);
    return absent;
}

void PegoraDatabaseMigration::migrateTable(const TableImport& table,
                                           const std::function<void(PegoraDatabaseReader&)>& saveRow) {
    if (!table.startLine.empty()) info(table.startLine);
    outOfRange_ = 0;
    firstOutOfRange_.clear();
    int rowCount = 0;
    int skipped = 0;
    std::string firstSkip;
    std::unique_ptr<PegoraDatabaseConnection> conn;
    std::unique_ptr<PegoraDatabaseReader> reader;
    auto fail = [&](const std::exception& e) {
        if (table.failureKeepsFile) hasErrorMigating = true;
        error(concat(table.errorText, e.what()));
        pegoraGame->ReportError(table.errorCode, e);
    };
    try {
        conn = OpenConnection(false);
        reader = conn->ExecuteReader(table.query);
        while (reader->Read()) {
            ++rowCount;
            // A bad row (a NULL, a value past 32 bits, an unknown level) is skipped alone; a
            // failure of the database itself (Read) still ends the table.
            try {
                saveRow(*reader);
            } catch (const std::exception& e) {
                if (table.failureKeepsFile) hasErrorMigating = true;
                if (++skipped == 1) firstSkip = e.what();
                if (skipped <= kLoggedSkips)
                    error("BRISKO MIGRATION - row " + std::to_string(rowCount) + " skipped: " + e.what());
            }
        }
    } catch (const std::exception& e) {
        fail(e);
    } catch (...) {
        fail(std::runtime_error("unknown failure"));
    }
    reader.reset();  // the statement must be finalized before its connection closes
    CloseConnection(std::move(conn));
    // Rows of boards the game does not have are no fault of the import: one line for the table.
    if (outOfRange_ > 0)
        info("BRISKO MIGRATION - " + std::to_string(outOfRange_) + " rows of " + std::string(table.tableName) +
             " outside the level's boards skipped; first: " + firstOutOfRange_);
    if (skipped > 0) {
        const std::string what = std::to_string(skipped) + " bad rows skipped; first: " + firstSkip;
        error(concat(table.errorText, what));
        pegoraGame->ReportError(table.errorCode, what);
    }
    if (!table.endLinePrefix.empty()) info(concat(table.endLinePrefix, std::to_string(rowCount)));
}

void PegoraDatabaseMigration::MigrateBoardHeaderData() {
    migrateTable({"save_header", "BRISKO MIGRATION - MigrateBoardHeaderData", QUERY_SAVE_HEADER,
                  "DB_DYN_GET_DYN_BOARDHEADER_DATA   Error:", "DB_DYN_GET_DYN_BOARDHEADER_DATA", true,
                  "BRISKO MIGRATION - END MigrateBoardHeaderData: migrated "},
                 [this](PegoraDatabaseReader& rs) { SaveHeaderData(rs); });
}

void PegoraDatabaseMigration::MigrateBoardData() {
    migrateTable({"save_round", "BRISKO MIGRATION - MigrateBoardData", QUERY_SAVE_ROUND, "DB_DYN_GET_DYN_BOARD_DATA   Error:",
                  "DB_DYN_GET_DYN_BOARD_DATA", true, "BRISKO MIGRATION - END MigrateBoardData: migrated "},
                 [this](PegoraDatabaseReader& rs) { SaveBoardData(rs); });
}

void PegoraDatabaseMigration::MigratePrefData() {
    migrateTable({"preferences", "", QUERY_PREFERENCES, "DB_DYN_GET_DYN_PREF_DATA   Error:", "DB_DYN_GET_DYN_PREF_DATA", false, ""},
                 [this](PegoraDatabaseReader& rs) { SavePrefData(rs); });
}

void PegoraDatabaseMigration::SaveHeaderData(PegoraDatabaseReader& rs) {
    const std::int32_t board = rs.GetInt32(0);
    const std::string code = rs.GetString(1);
    const std::int32_t bestTime = rs.GetInt32(2);
    const std::int32_t bestRounds = rs.GetInt32(3);
    const std::int32_t currentTime = rs.GetInt32(4);
    const std::int32_t currentRoundIndex = rs.GetInt32(5);

    const PegoraDifficultyType* diff = PegoraDifficultyType::GetTypeFromCode(code);
    if (diff == nullptr) {
        hasErrorMigating = true;
        error(concat("ERRO: diffType desconhecido ", code));
        throw std::runtime_error(concat("unknown difficulty code: ", code));
    }
    if (!isImportable(*diff, board, 0) || !mayWriteBoard(*diff, board)) return;
    PegoraSaveGameManager& saves = pegoraGame->GetSaveGameManager();
    // The older edition counted a board as won exactly when it had a positive best time. Best
    // values are those of a win: the 0 (or negative) "best" of a board never won is no best at all,
    // and storing it would keep every later real win from ever becoming the board's best.
    const bool won = bestTime > 0;
    if (won) saves.UpdateBestBoardTimeInSecIfNeeded(*diff, board, bestTime);
    if (won && bestRounds > 0) saves.UpdateBestBoardScoreRoundsIfNeeded(*diff, board, bestRounds);
    saves.SetCurrentBoardRoundCount(*diff, board, currentRoundIndex);
    saves.SetCurrentBoardTimeInSec(*diff, board, currentTime);
    if (won) saves.MigrateBoardAsFinished(*diff, board);
}

void PegoraDatabaseMigration::SaveBoardData(PegoraDatabaseReader& rs) {
    const std::int32_t board = rs.GetInt32(0);
    const std::string code = rs.GetString(1);
    const std::int32_t roundIndex = rs.GetInt32(2);
    const std::string roundString = rs.GetString(3);

    const PegoraDifficultyType* diff = PegoraDifficultyType::GetTypeFromCode(code);
    if (diff == nullptr) {
        hasErrorMigating = true;
        error(concat("ERROR: diffType error: ", code));
    }
    if (diff == nullptr) {
        info(concat("BRISKO MIGRATION - SAVE BOARD: ", std::to_string(board)));
        throw std::runtime_error(concat("unknown difficulty code: ", code));
    }
    if (!isImportable(*diff, board, roundIndex)) return;
    info(concat("BRISKO MIGRATION - SAVE BOARD: ", std::to_string(board)));
    if (!mayWriteBoard(*diff, board)) return;
    pegoraGame->GetSaveGameManager().SetCurrentBoardStr(*diff, board, roundIndex, roundString);
}

void PegoraDatabaseMigration::SavePrefData(PegoraDatabaseReader& rs) {
    const std::string name = rs.GetString(0);
    PegoraPrefsManager& prefs = pegoraGame->GetPrefsManager();
    using P = PegoraPrefsManager;
    // The value is read only for the names that use it: a NULL under a name the import ignores,
    // or under a dialog flag that counts whatever its value, is no bad row.
    if (name == "PEGORA_SOUNDEFFECTS") {
        const std::int32_t value = rs.GetInt32(1);
        if (mayWritePref(P::SOUNDEFFECTS)) prefs.setSoundEffectsOn(value > 0);
    } else if (name == "PEGORA_APP_RATE_FINISHED") {
        const std::int32_t value = rs.GetInt32(1);
        if (mayWritePref(P::APP_RATE_FINISHED)) prefs.SetRatingFinished(value == 1);
    } else if (name == "PEGORA_NUMBER_OF_MATCHES_FINISHED") {
        const std::int32_t value = rs.GetInt32(1);
        if (mayWritePref(P::NUMBER_OF_MATCHES_FINISHED)) prefs.MigrateNumberOfMatchesFinished(value);
    } else if (name == "PEGORA_FIRST_TIME_MEDIUM_DIALOG") {
        if (mayWritePref(P::PEGORA_FIRST_TIME_MEDIUM_DIALOG)) prefs.setMediumFirstTime();
    } else if (name == "PEGORA_FIRST_TIME_HARD_DIALOG") {
        if (mayWritePref(P::PEGORA_FIRST_TIME_HARD_DIALOG)) prefs.setHardFirstTime();
    }
}

std::unique_ptr<PegoraDatabaseConnection> PegoraDatabaseMigration::OpenConnection(bool /*isAutoCommit*/) {
    if (lastConnection != nullptr) error(concat(kClassName, " OPEN_CONN_STATIC_DB_LEAK"));
    std::string path = GetDatabasePath(DATABASE_DYNAMICS_NAME);
    if (path.starts_with(kUriPrefix)) path.erase(0, kUriPrefix.size());
    auto conn = readPath_.empty() ? std::make_unique<PegoraDatabaseConnection>(path)
                                  : std::make_unique<PegoraDatabaseConnection>(
                                        readPath_, PegoraDatabaseConnection::Access::PrivateCopy);
    lastConnection = conn.get();
    return conn;
}

void PegoraDatabaseMigration::CloseConnection(std::unique_ptr<PegoraDatabaseConnection> conn) {
    if (!conn) return;
    try {
        conn->Close();
    } catch (const std::exception& e) {
        pegoraGame->ReportError("DB_CLOSE_CONN_EXCEPT", e);
        error(concat(concat(kClassName, " DB_CLOSE_CONN_EXCEPT "), e.what()));
    }
    if (conn.get() != lastConnection) {
        info(concat(kClassName, " closeConnection DYNAM: Closed another connection (and not the lastConnection)"));
    } else {
        lastConnection = nullptr;
    }
}
