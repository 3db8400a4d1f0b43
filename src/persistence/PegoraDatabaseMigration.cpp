// The legacy database import: file lookup, the three table imports and their row handlers.
#include "persistence/PegoraDatabaseMigration.h"

#include <exception>
#include <stdexcept>

#include "persistence/PegoraPersistenceHost.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/Services.h"
#include "rules/PegoraDifficultyType.h"

namespace {

constexpr std::string_view kClassName = "PegoraDatabaseMigration";
constexpr std::string_view kUriPrefix = "URI=file:";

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
        info("BRISKO MIGRATION - FILE COPY");
    }

    MigrateBoardHeaderData();
    MigrateBoardData();
    MigratePrefData();

    if (hasErrorMigating) {
        info("BRISKO MIGRATION - HAD ERRORS, WILL NOT DELETE DB");
        return;
    }
    if (!files->remove(mainPath)) error(concat("BRISKO MIGRATION - could not delete ", mainPath));
    pegoraGame->GetPrefsManager().SetDatabaseAsMigrated();
}

void PegoraDatabaseMigration::migrateTable(const TableImport& table,
                                           const std::function<void(PegoraDatabaseReader&)>& saveRow) {
    if (!table.startLine.empty()) info(table.startLine);
    int rowCount = 0;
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
            saveRow(*reader);
        }
    } catch (const std::exception& e) {
        fail(e);
    } catch (...) {
        fail(std::runtime_error("unknown failure"));
    }
    reader.reset();  // the statement must be finalized before its connection closes
    CloseConnection(std::move(conn));
    if (!table.endLinePrefix.empty()) info(concat(table.endLinePrefix, std::to_string(rowCount)));
}

void PegoraDatabaseMigration::MigrateBoardHeaderData() {
    migrateTable({"BRISKO MIGRATION - MigrateBoardHeaderData", QUERY_SAVE_HEADER,
                  "DB_DYN_GET_DYN_BOARDHEADER_DATA   Error:", "DB_DYN_GET_DYN_BOARDHEADER_DATA", true,
                  "BRISKO MIGRATION - END MigrateBoardHeaderData: migrated "},
                 [this](PegoraDatabaseReader& rs) { SaveHeaderData(rs); });
}

void PegoraDatabaseMigration::MigrateBoardData() {
    migrateTable({"BRISKO MIGRATION - MigrateBoardData", QUERY_SAVE_ROUND, "DB_DYN_GET_DYN_BOARD_DATA   Error:",
                  "DB_DYN_GET_DYN_BOARD_DATA", true, "BRISKO MIGRATION - END MigrateBoardData: migrated "},
                 [this](PegoraDatabaseReader& rs) { SaveBoardData(rs); });
}

void PegoraDatabaseMigration::MigratePrefData() {
    migrateTable({"", QUERY_PREFERENCES, "DB_DYN_GET_DYN_PREF_DATA   Error:", "DB_DYN_GET_DYN_PREF_DATA", false, ""},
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
    info(concat("BRISKO MIGRATION - SAVE BOARD: ", std::to_string(board)));
    if (diff == nullptr) throw std::runtime_error(concat("unknown difficulty code: ", code));
    pegoraGame->GetSaveGameManager().SetCurrentBoardStr(*diff, board, roundIndex, roundString);
}

void PegoraDatabaseMigration::SavePrefData(PegoraDatabaseReader& rs) {
    const std::string name = rs.GetString(0);
    const std::int32_t value = rs.GetInt32(1);
    PegoraPrefsManager& prefs = pegoraGame->GetPrefsManager();
    if (name == "PEGORA_SOUNDEFFECTS") {
        prefs.setSoundEffectsOn(value > 0);
    } else if (name == "PEGORA_APP_RATE_FINISHED") {
        prefs.SetRatingFinished(value == 1);
    } else if (name == "PEGORA_NUMBER_OF_MATCHES_FINISHED") {
        prefs.MigrateNumberOfMatchesFinished(value);
    } else if (name == "PEGORA_FIRST_TIME_MEDIUM_DIALOG") {
        prefs.setMediumFirstTime();
    } else if (name == "PEGORA_FIRST_TIME_HARD_DIALOG") {
        prefs.setHardFirstTime();
    }
}

std::unique_ptr<PegoraDatabaseConnection> PegoraDatabaseMigration::OpenConnection(bool /*isAutoCommit*/) {
    if (lastConnection != nullptr) error(concat(kClassName, " OPEN_CONN_STATIC_DB_LEAK"));
    std::string path = GetDatabasePath(DATABASE_DYNAMICS_NAME);
    if (path.starts_with(kUriPrefix)) path.erase(0, kUriPrefix.size());
    auto conn = std::make_unique<PegoraDatabaseConnection>(path);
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
