// The legacy import over real SQLite files made by each test: good rows, bad codes, failing tables,
// damaged files and the alternative folder.
#include "persistence/PegoraDatabaseMigration.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "persistence/PersistenceTestSupport.h"
#include "platform/AssetTextResources.h"
#include "platform/SqlitePreferenceStore.h"
#include "support/SmallDisk.h"
#include "rules/PegoraDifficultyType.h"

namespace {

namespace fs = std::filesystem;
using pegora_test::DiskFileSystem;
using pegora_test::RecordingHost;
using pegora_test::ServicesTest;

// Both names are references to the shared level objects, so the tests pass the same objects as the
// code they call and not copies of them.
const PegoraDifficultyType& EASY = PegoraDifficultyType::EASY;
const PegoraDifficultyType& HARD = PegoraDifficultyType::HARD;

// The inserts in this file name no columns, so their values follow this column order: (12, 'EASY',
// 95, 6, 30, 2) is board 12 with a best of 95 seconds in 6 rounds and a game at 30 seconds with 2
// rounds. SQLite does not enforce the declared types, which lets tests put text, NULL or a huge
// number into an INTEGER column.
constexpr const char* kSchema =
    "CREATE TABLE save_header (board_seq_num INTEGER, diff_type TEXT, best_time_secs INTEGER, "
    "best_score_rounds INTEGER, current_time_secs INTEGER, current_round_index INTEGER);"
    "CREATE TABLE save_round (board_seq_num INTEGER, diff_type TEXT, round_index INTEGER, target_colors TEXT);"
    "CREATE TABLE preferences (pref_name TEXT, pref_value_int INTEGER, pref_value_text TEXT);";

// Writes a database with the legacy schema and the extra statements of the test.
void makeDatabase(const fs::path& path, const std::string& statements, const char* schema = kSchema) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only, not from the test that called it. The helper
    // has to return void for ASSERT to compile.
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const std::string sql = std::string(schema) + statements;
    // One call runs the schema and all statements of the test in order and stops at the first that
    // fails. Tests with hundreds of rows add their own BEGIN and COMMIT, so those rows are written
    // in one transaction.
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it. A null pointer must not reach
    // std::string, so success gives an empty text.
    const std::string message = err != nullptr ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    // The result is checked last, so the connection is closed even when a statement failed and no
    // open handle holds the file during the import.
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Reads in binary mode so that the comparison covers the exact bytes. A file that cannot be opened
// gives an empty string and no error.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a folder tree of its own, with one folder for the app's data and one for the
// alternative location, and points the file service at the first. A test puts a legacy file into
// one of them, calls runImport and then looks at the store, the log, the host's reports and the
// files left behind.
class DatabaseMigrationTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The generator is static, so it is seeded once per process and each test draws the next
        // number for its folder. The random seed also keeps test processes that run at the same
        // time apart.
        static std::mt19937_64 rng{std::random_device{}()};
        root_ = fs::temp_directory_path() / ("pegora-migration-" + std::to_string(rng()));
        fs::create_directories(dataDir());
        fs::create_directories(altDir());
        disk_ = std::make_unique<DiskFileSystem>(dataDir());
        // The service table gets a plain pointer, while disk_ keeps the ownership and lives as
        // long as the fixture.
        platform::services().files = disk_.get();
    }
    void TearDown() override {
        ServicesTest::TearDown();
        // With an error code remove_all does not throw, so a folder that cannot be removed does
        // not turn into a failure of the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path dataDir() const { return root_ / "data"; }
    fs::path altDir() const { return root_ / "activity-files"; }
    fs::path mainDb() const { return dataDir() / "pegoradyn"; }

    // Each call builds a new migration object, so it stands for one more start of the app: what
    // carries over from call to call is the host, the store and the files. Without the alternative
    // folder the object gets an empty path.
    void runImport(bool withAlternative = true) {
        PegoraDatabaseMigration migration(&host, withAlternative ? altDir().string() : std::string());
        migration.StartDatabaseMigration();
        EXPECT_EQ(migration.lastConnection, nullptr) << "every connection must be closed";
        // The flag is copied because the migration object is gone when this method returns.
        lastHadError = migration.hasErrorMigating;
    }

    // Keeps the order of the reports and any duplicates, so comparing the result with a list
    // checks which codes came, how often and in what order.
    std::vector<std::string> reportedCodes() const {
        std::vector<std::string> codes;
        for (const auto& r : host.reports) codes.push_back(r.code);
        return codes;
    }

    // Built with the fixture, before SetUp runs, and shared by all imports of a test. Its reports
    // pile up over several runs unless the test clears them.
    RecordingHost host;
    bool lastHadError = false;

private:
    fs::path root_;
    std::unique_ptr<DiskFileSystem> disk_;
};

TEST_F(DatabaseMigrationTest, NoFileAnywhereMarksTheImportOnly) {
    runImport();
    EXPECT_TRUE(host.prefs.IsDatabaseMigrated());
    // This has to be an ASSERT, since the next line reads the first entry. The size of 1 also
    // shows that a start without a file counts no failed attempt.
    ASSERT_EQ(store.entries().size(), 1u) << "only MIGRATE_DATABASE may be written";
    EXPECT_EQ(store.entries()[0].key, "MIGRATE_DATABASE");
    EXPECT_TRUE(log.contains("BRISKO MIGRATION - FILE NOT FOUND IN ALTERNATIVE PATH"));
    EXPECT_TRUE(log.contains("BRISKO MIGRATION - SET AS MIGRATED"));
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(DatabaseMigrationTest, GoodRowsAreImportedAndTheFileDeleted) {
    store.setInt("BEST_BOARD_TIME_HARD3", 80);  // a better time already stored survives
    // Three kinds of header row: board 12 was won and is being played again, with two round rows
    // to match its count of 2; board 13 was never won, which the old file writes as 0; board 3 of
    // HARD meets a value already in the store.
    makeDatabase(mainDb(),
                 "INSERT INTO save_header VALUES (12, 'EASY', 95, 6, 30, 2);"
                 "INSERT INTO save_header VALUES (13, 'EASY', 0, 0, 41, 1);"
                 "INSERT INTO save_header VALUES (3, 'HARD', 95, 6, 0, 0);"
                 "INSERT INTO save_round VALUES (12, 'EASY', 0, 'ABCD');"
                 "INSERT INTO save_round VALUES (12, 'EASY', 1, 'BCDA');"
                 "INSERT INTO save_round VALUES (13, 'EASY', 0, 'DCBA');"
                 "INSERT INTO preferences VALUES ('PEGORA_SOUNDEFFECTS', 0, NULL);"
                 "INSERT INTO preferences VALUES ('PEGORA_APP_RATE_FINISHED', 0, 'x');"
                 "INSERT INTO preferences VALUES ('PEGORA_NUMBER_OF_MATCHES_FINISHED', 17, NULL);"
                 "INSERT INTO preferences VALUES ('PEGORA_FIRST_TIME_MEDIUM_DIALOG', 0, NULL);"
                 "INSERT INTO preferences VALUES ('PEGORA_SOMETHING_ELSE', 5, NULL);");
    runImport();

    PegoraSaveGameManager& saves = host.saves;
    EXPECT_TRUE(saves.HasFinishedBoard(EASY, 12));
    EXPECT_EQ(saves.GetBestBoardTimeInSec(EASY, 12), 95);
    EXPECT_EQ(saves.GetBestBoardScoreRounds(EASY, 12), 6);
    EXPECT_EQ(saves.GetCurrentBoardTimeInSec(EASY, 12), 30);
    EXPECT_EQ(saves.GetCurrentBoardRoundCount(EASY, 12), 2);
    EXPECT_EQ(saves.GetCurrentBoardStr(EASY, 12, 0), "ABCD");
    EXPECT_EQ(saves.GetCurrentBoardStr(EASY, 12, 1), "BCDA");
    EXPECT_FALSE(saves.HasFinishedBoard(EASY, 13)) << "best time 0 is no win";
    EXPECT_EQ(saves.GetBestBoardTimeInSec(EASY, 13), -1) << "nor a best time";
    EXPECT_EQ(saves.GetBestBoardScoreRounds(EASY, 13), -1);
    EXPECT_TRUE(saves.HasOnGoingBoard(EASY, 13));
    EXPECT_EQ(saves.GetCurrentBoardStr(EASY, 13, 0), "DCBA");
    // A board that already has progress in the store is left exactly as it is.
    EXPECT_FALSE(saves.HasFinishedBoard(HARD, 3));
    EXPECT_EQ(saves.GetBestBoardTimeInSec(HARD, 3), 80);
    // The single stored best time is enough to make the board count as played, so nothing is mixed
    // in from the old row: its 6 rounds are dropped and the value stays at -1, the answer for no
    // record.
    EXPECT_EQ(saves.GetBestBoardScoreRounds(HARD, 3), -1);
    EXPECT_TRUE(host.starAnimRequests.empty()) << "imported wins are not new wins";

    EXPECT_FALSE(host.prefs.isSoundEffectsOn());
    EXPECT_EQ(host.soundSettingChanges, 1);
    EXPECT_TRUE(host.prefs.IsRatingFinished());
    // The old value 0 becomes 2 in the store, while an old 1 stays 1, as the next test shows. The
    // default of -9 is neither of them, so a key that was not written cannot pass.
    EXPECT_EQ(store.getInt("APP_RATE_FINISHED", -9), 2);
    EXPECT_EQ(host.prefs.GetPegoraOfMatchesFinished(), 17);
    // The 17 imported matches go into the stored total and must not count as matches of the
    // running session.
    EXPECT_EQ(host.sessionMatchCount, 0);
    // The row's value is 0 and still switches the flag off, because the presence of the row is
    // what counts. HARD has no such row here, so its flag stays on.
    EXPECT_FALSE(host.prefs.isFirstTimeMedium());
    EXPECT_TRUE(host.prefs.isFirstTimeHard());
    EXPECT_FALSE(store.hasKey("PEGORA_SOMETHING_ELSE"));

    EXPECT_FALSE(lastHadError);
    EXPECT_TRUE(host.reports.empty());
    EXPECT_FALSE(fs::exists(mainDb()));
    EXPECT_TRUE(host.prefs.IsDatabaseMigrated());
    // The number covers the rows read, not the boards stored: HARD 3 is one of the 3 although none
    // of its values were taken over.
    EXPECT_TRUE(log.contains("BRISKO MIGRATION - END MigrateBoardHeaderData: migrated 3"));
    EXPECT_TRUE(log.contains("BRISKO MIGRATION - END MigrateBoardData: migrated 3"));
    EXPECT_TRUE(log.contains("BRISKO MIGRATION - SAVE BOARD: 13"));

    // The first real win of the board that was never won in the older edition is its best.
    saves.UpdateBestBoardTimeInSecIfNeeded(EASY, 13, 120);
    // The import left board 13 without a best, so 120 seconds and 7 rounds are accepted as its
    // first record. A 0 carried over from the old file would have stood as a time that no real win
    // can beat.
    saves.UpdateBestBoardScoreRoundsIfNeeded(EASY, 13, 7);
    EXPECT_EQ(saves.GetBestBoardTimeInSec(EASY, 13), 120);
    EXPECT_EQ(saves.GetBestBoardScoreRounds(EASY, 13), 7);
}

TEST_F(DatabaseMigrationTest, RatingAcceptedInTheOldEditionStaysAccepted) {
    // The values differ from the previous test on purpose: rating 1 in place of 0, sound 1 in
    // place of 0, and a 7 in the dialog row, which counts just as a 0 does.
    makeDatabase(mainDb(), "INSERT INTO preferences VALUES ('PEGORA_APP_RATE_FINISHED', 1, NULL);"
                           "INSERT INTO preferences VALUES ('PEGORA_FIRST_TIME_HARD_DIALOG', 7, NULL);"
                           "INSERT INTO preferences VALUES ('PEGORA_SOUNDEFFECTS', 1, NULL);");
    runImport();
    EXPECT_EQ(store.getInt("APP_RATE_FINISHED", -9), 1);
    EXPECT_FALSE(host.prefs.isFirstTimeHard());
    EXPECT_TRUE(host.prefs.isSoundEffectsOn());
}

TEST_F(DatabaseMigrationTest, FileOnlyInTheAlternativeFolderIsCopiedImportedAndTheCopyDeleted) {
    makeDatabase(altDir() / "pegoradyn", "INSERT INTO save_header VALUES (5, 'MEDIUM', 60, 4, 0, 0);");
    // The bytes are taken before the import, so the later comparison notices a write to the old
    // file as well as its removal.
    const std::string original = readBytes(altDir() / "pegoradyn");
    runImport();
    EXPECT_TRUE(host.saves.HasFinishedBoard(PegoraDifficultyType::MEDIUM, 5));
    // The import works on a copy in the data folder, and it is that copy that must be gone after
    // success.
    EXPECT_FALSE(fs::exists(mainDb()));
    EXPECT_EQ(readBytes(altDir() / "pegoradyn"), original) << "the old file is left as it was";
    EXPECT_TRUE(host.prefs.IsDatabaseMigrated());
    EXPECT_TRUE(log.contains("BRISKO MIGRATION - FILE FOUND IN ALTERNATIVE PATH"));
    EXPECT_TRUE(log.contains("BRISKO MIGRATION - FILE COPY"));
}

TEST_F(DatabaseMigrationTest, WithoutAnAlternativeFolderOnlyTheDataFolderIsSearched) {
    makeDatabase(altDir() / "pegoradyn", "");
    runImport(/*withAlternative=*/false);
    EXPECT_TRUE(host.prefs.IsDatabaseMigrated());
    EXPECT_FALSE(fs::exists(mainDb()));
}

TEST_F(DatabaseMigrationTest, UnknownCodeInSaveRoundKeepsTheFileForTheNextStart) {
    // The codes are matched with their case, so 'Easy' is unknown while 'EASY' is a level. The bad
    // row sits between two good ones to show that reading goes on after it.
    makeDatabase(mainDb(), "INSERT INTO save_header VALUES (1, 'EASY', 50, 5, 0, 0);"
                           "INSERT INTO save_round VALUES (2, 'EASY', 0, 'ABCD');"
                           "INSERT INTO save_round VALUES (2, 'Easy', 1, 'BCDA');"
                           "INSERT INTO save_round VALUES (2, 'EASY', 2, 'CDAB');"
                           "INSERT INTO preferences VALUES ('PEGORA_NUMBER_OF_MATCHES_FINISHED', 9, NULL);");
    const std::string before = readBytes(mainDb());
    // Two starts stay below the limit of three failed ones, so the file must still be in place
    // after both. A third would move it aside.
    for (int start = 0; start < 2; ++start) {
        // Without this the second pass would also see the code of the first and the list would
        // hold it twice.
        host.reports.clear();
        runImport();
        EXPECT_TRUE(lastHadError);
        EXPECT_EQ(reportedCodes(), std::vector<std::string>{"DB_DYN_GET_DYN_BOARD_DATA"});
        EXPECT_TRUE(log.containsError("ERROR: diffType error: Easy"));
        EXPECT_TRUE(log.contains("BRISKO MIGRATION - HAD ERRORS, WILL NOT DELETE DB"));
        EXPECT_TRUE(log.contains("BRISKO MIGRATION - END MigrateBoardData: migrated 3"));
        // Rows are numbered from 1 within their table, so the second row inserted is row 2.
        EXPECT_TRUE(log.containsError("BRISKO MIGRATION - row 2 skipped: unknown difficulty code: Easy"));
        EXPECT_FALSE(host.prefs.IsDatabaseMigrated());
        ASSERT_TRUE(fs::exists(mainDb()));
        EXPECT_EQ(readBytes(mainDb()), before) << "the import must not write to the database";
    }
    EXPECT_EQ(host.saves.GetCurrentBoardStr(EASY, 2, 0), "ABCD");
    // The skipped round leaves a gap. The round after it keeps its own index 2 and does not move
    // up to 1.
    EXPECT_EQ(host.saves.GetCurrentBoardStr(EASY, 2, 1), "");
    EXPECT_EQ(host.saves.GetCurrentBoardStr(EASY, 2, 2), "CDAB") << "only the bad row is skipped";
    EXPECT_TRUE(host.saves.HasFinishedBoard(EASY, 1)) << "the other tables still run";
    EXPECT_EQ(host.prefs.GetPegoraOfMatchesFinished(), 9);
}

TEST_F(DatabaseMigrationTest, UnknownCodeInSaveHeaderSkipsThatRowOnly) {
    // The unknown 'EXPERT' stands in the middle of the header table, and a round row follows in
    // the next table, so the test covers both going on within a table and going on to the next
    // one.
    makeDatabase(mainDb(), "INSERT INTO save_header VALUES (1, 'EASY', 50, 5, 0, 0);"
                           "INSERT INTO save_header VALUES (2, 'EXPERT', 50, 5, 0, 0);"
                           "INSERT INTO save_header VALUES (3, 'EASY', 50, 5, 0, 0);"
                           "INSERT INTO save_round VALUES (4, 'HARD', 0, 'A0BB');");
    runImport();
    EXPECT_TRUE(log.containsError("ERRO: diffType desconhecido EXPERT"));
    EXPECT_TRUE(log.contains("BRISKO MIGRATION - END MigrateBoardHeaderData: migrated 3"));
    EXPECT_TRUE(host.saves.HasFinishedBoard(EASY, 1));
    EXPECT_TRUE(host.saves.HasFinishedBoard(EASY, 3)) << "rows after a bad one are still read";
    EXPECT_EQ(host.saves.GetCurrentBoardStr(HARD, 4, 0), "A0BB");
    // One code for the header table alone: its bad row does not make the round table count as
    // failed.
    EXPECT_EQ(reportedCodes(), std::vector<std::string>{"DB_DYN_GET_DYN_BOARDHEADER_DATA"});
    EXPECT_TRUE(fs::exists(mainDb()));
    EXPECT_FALSE(host.prefs.IsDatabaseMigrated());
}

// Each case: a database that fails in some tables, which codes are reported in order, and whether
// the file is kept (and the import left unmarked) for another attempt.
struct FailureCase {
    // Also becomes the last part of the test's name, so it must be unique among the cases and hold
    // only letters, digits or underscores.
    const char* name;
    // Writes the file at the path it is given. It runs inside the test and not when the table of
    // cases is set up, because the folder exists only after SetUp.
    std::function<void(const fs::path&)> make;
    std::vector<std::string> codes;
    // True when a board table failed, since the old file may then still hold progress that was not
    // imported. A failure in the preferences alone does not keep the file.
    bool keepsFile;
};

const char* kHeaderAndRoundOnly =
    "CREATE TABLE save_header (board_seq_num INTEGER, diff_type TEXT, best_time_secs INTEGER, "
    "best_score_rounds INTEGER, current_time_secs INTEGER, current_round_index INTEGER);"
    "CREATE TABLE save_round (board_seq_num INTEGER, diff_type TEXT, round_index INTEGER, target_colors TEXT);";

// The order is the one in which the tables are imported and reported. The list must stay above
// kFailureCases, which copies it while both are being initialized.
const std::vector<std::string> kAllThree = {"DB_DYN_GET_DYN_BOARDHEADER_DATA", "DB_DYN_GET_DYN_BOARD_DATA",
                                            "DB_DYN_GET_DYN_PREF_DATA"};

// The cases go from one missing table, through single bad values, to files that cannot be read at
// all. SQLite keeps 'fast' as text and 0.5 as a real number in an INTEGER column, and 5000000000
// is above 2147483647, the largest 32-bit value, so each of them reaches the import as written.
const FailureCase kFailureCases[] = {
    {"MissingPreferencesTable",
     [](const fs::path& p) { makeDatabase(p, "INSERT INTO save_header VALUES (1, 'EASY', 9, 3, 0, 0);", kHeaderAndRoundOnly); },
     {"DB_DYN_GET_DYN_PREF_DATA"}, false},
    {"MissingSaveRoundTable",
     [](const fs::path& p) {
         // The header and preferences tables are there and empty, so both succeed and the report
         // names the round table alone.
         makeDatabase(p, "",
                      "CREATE TABLE save_header (board_seq_num INTEGER, diff_type TEXT, best_time_secs INTEGER, "
                      "best_score_rounds INTEGER, current_time_secs INTEGER, current_round_index INTEGER);"
                      "CREATE TABLE preferences (pref_name TEXT, pref_value_int INTEGER, pref_value_text TEXT);");
     },
     {"DB_DYN_GET_DYN_BOARD_DATA"}, true},
    {"TextInAnIntegerColumn",
     [](const fs::path& p) { makeDatabase(p, "INSERT INTO save_header VALUES (1, 'EASY', 'fast', 3, 0, 0);"); },
     {"DB_DYN_GET_DYN_BOARDHEADER_DATA"}, true},
    {"NullRoundString",
     [](const fs::path& p) { makeDatabase(p, "INSERT INTO save_round VALUES (1, 'EASY', 0, NULL);"); },
     {"DB_DYN_GET_DYN_BOARD_DATA"}, true},
    {"IntegerBeyond32Bits",
     [](const fs::path& p) { makeDatabase(p, "INSERT INTO save_header VALUES (1, 'EASY', 5000000000, 3, 0, 0);"); },
     {"DB_DYN_GET_DYN_BOARDHEADER_DATA"}, true},
    {"RealInPreferenceValue",
     [](const fs::path& p) { makeDatabase(p, "INSERT INTO preferences VALUES ('PEGORA_SOUNDEFFECTS', 0.5, NULL);"); },
     {"DB_DYN_GET_DYN_PREF_DATA"}, false},
    {"NotADatabase",
     [](const fs::path& p) {
         // Written directly, since SQLite would not make such a file. Opening it still works,
         // because SQLite looks at the content only with the first statement, so each of the three
         // tables fails in its own query and reports its own code.
         std::ofstream(p, std::ios::binary) << std::string(4096, 'x');
     },
     kAllThree, true},
    {"EmptyFile", [](const fs::path& p) { std::ofstream(p, std::ios::binary).flush(); },
     // An empty file reads as a database without tables.
     kAllThree, true},
    {"TruncatedDatabase",
     [](const fs::path& p) {
         // 400 rows of 200 letters are about 80,000 bytes, enough for many pages, so cutting the
         // file in half removes whole pages and leaves the header intact.
         std::string rows = "BEGIN;";
         for (int i = 1; i <= 400; ++i)
             rows += "INSERT INTO save_round VALUES (" + std::to_string(i) + ", 'EASY', 0, '" +
                     std::string(200, 'A') + "');";
         // The COMMIT has to be there: closing the connection with the transaction open would roll
         // the rows back and leave a file too small for this case.
         makeDatabase(p, rows + "COMMIT;");
         // The header still announces the full page count, so SQLite rejects the whole file.
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     kAllThree, true},
};

// GoogleTest finds this through the namespace of FailureCase and prints the case by name. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the fixture, so TEST_P has GetParam() beside the folders and helpers of
// the migration tests.
class DatabaseFailureTest : public DatabaseMigrationTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DatabaseFailureTest, FailingTablesAreReportedAndDecideTheFile) {
    GetParam().make(mainDb());
    runImport();
    EXPECT_EQ(reportedCodes(), GetParam().codes);
    for (const auto& r : host.reports) EXPECT_FALSE(r.message.empty()) << r.code;
    // Three results must agree: when the file is kept, the import is unmarked and the error flag
    // is set; when it is deleted, the import is marked and the flag is clear, even though a
    // preferences failure was reported.
    EXPECT_EQ(fs::exists(mainDb()), GetParam().keepsFile);
    EXPECT_EQ(host.prefs.IsDatabaseMigrated(), !GetParam().keepsFile);
    EXPECT_EQ(lastHadError, GetParam().keepsFile);
    for (const std::string& code : GetParam().codes)
        EXPECT_TRUE(log.containsError(code + "   Error:")) << code;
}

// The function turns each case into a readable test name; without it the tests would be numbered.
INSTANTIATE_TEST_SUITE_P(Files, DatabaseFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseMigrationTest, ConnectionPathIsTheDataFolderFile) {
    // The result is a connection string, not a plain path: the prefix stands before the folder of
    // the installed file service.
    EXPECT_EQ(PegoraDatabaseMigration::GetDatabasePath("pegoradyn"), "URI=file:" + dataDir().string() + "/pegoradyn");
}

TEST_F(DatabaseMigrationTest, OpeningTwiceLogsTheLeakAndClosingAnotherConnectionIsNoted) {
    makeDatabase(mainDb(), "");
    PegoraDatabaseMigration migration(&host);
    // The caller owns what OpenConnection returns and hands it back with std::move, while
    // lastConnection follows the connection opened last.
    auto first = migration.OpenConnection(false);
    // The first connection is still open, so this second call is what logs the leak. From here on
    // lastConnection stands for the second one.
    auto second = migration.OpenConnection(true);
    EXPECT_TRUE(log.containsError("PegoraDatabaseMigration OPEN_CONN_STATIC_DB_LEAK"));
    migration.CloseConnection(std::move(first));
    EXPECT_TRUE(log.contains("closeConnection DYNAM: Closed another connection (and not the lastConnection)"));
    // Closing the first connection must not clear lastConnection, because the second one is still
    // open. Only closing that one sets it to null.
    EXPECT_NE(migration.lastConnection, nullptr);
    migration.CloseConnection(std::move(second));
    EXPECT_EQ(migration.lastConnection, nullptr);
    // Closing nothing is allowed and must not lead to a report.
    migration.CloseConnection(nullptr);
    EXPECT_TRUE(host.reports.empty());
}

// ---- Nothing imported is lost, nothing newer is overwritten ----

TEST_F(DatabaseMigrationTest, AStoreThatIsNotOnDiskNeitherDeletesNorMarks) {
    makeDatabase(mainDb(), "INSERT INTO save_header VALUES (12, 'EASY', 95, 6, 0, 0);"
                           "INSERT INTO preferences VALUES ('PEGORA_NUMBER_OF_MATCHES_FINISHED', 17, NULL);");
    struct Case {
        const char* name;
        // Takes the disk so that a case can put its store there; the memory case ignores it.
        std::function<std::unique_ptr<platform::SqlitePreferenceStore>(test_support::SmallDisk&)> make;
    };
    const Case cases[] = {
        // The store could not be opened and lives in memory for the run.
        {"memory fallback",
         [this](test_support::SmallDisk&) {
             // SQLite creates a missing file but not missing folders, so this path cannot be
             // opened.
             return std::make_unique<platform::SqlitePreferenceStore>((dataDir() / "no/folder/prefs.sqlite3").string());
         }},
        // The store is on a disk that is full: its writes fail.
        {"full disk",
         [](test_support::SmallDisk& disk) {
             // The store is made while the disk still has room, so it opens as a real file.
             // Filling the disk first would turn this into a case of a failed open.
             auto s = std::make_unique<platform::SqlitePreferenceStore>(disk.file("prefs.sqlite3"));
             disk.fill();
             return s;
         }},
    };
    for (const Case& c : cases) {
        // Declared before the store, so it is destroyed after it: the store closes its file while
        // the disk is still there.
        test_support::SmallDisk disk;
        // Where the small disk cannot be mounted only the full-disk case is left out; the memory
        // case does not need it.
        if (!disk.mounted() && std::string(c.name) == "full disk") continue;
        auto sqlite = c.make(disk);
        platform::services().prefs = sqlite.get();
        runImport();
        EXPECT_NE(sqlite->saveState(), platform::PreferenceStore::SaveState::Saved) << c.name;
        // Both must hold together: a deleted file would lose the progress when the run ends, and a
        // mark would stop the next start from trying again.
        EXPECT_TRUE(fs::exists(mainDb())) << c.name << ": the old file is the only copy";
        EXPECT_FALSE(host.prefs.IsDatabaseMigrated()) << c.name;
        // The run still shows the old progress.
        EXPECT_TRUE(host.saves.HasFinishedBoard(EASY, 12)) << c.name;
        EXPECT_EQ(host.prefs.GetPegoraOfMatchesFinished(), 17) << c.name;
        EXPECT_TRUE(log.containsError("BRISKO MIGRATION - STORE NOT SAVED TO DISK, WILL NOT DELETE DB")) << c.name;
        // The store of this case is destroyed at the end of the pass, so the services must point
        // back to the fixture's store before that.
        platform::services().prefs = &store;
    }
}

TEST_F(DatabaseMigrationTest, ARepeatedImportOnlyFillsWhatIsMissingAndTheThirdFailedStartMovesTheFileAside) {
    // No save_round table: the import fails at every start.
    makeDatabase(mainDb(),
                 "INSERT INTO save_header VALUES (12, 'EASY', 0, 0, 30, 1);"
                 "INSERT INTO save_header VALUES (14, 'EASY', 88, 5, 0, 0);"
                 "INSERT INTO preferences VALUES ('PEGORA_SOUNDEFFECTS', 0, NULL);"
                 "INSERT INTO preferences VALUES ('PEGORA_NUMBER_OF_MATCHES_FINISHED', 17, NULL);",
                 "CREATE TABLE save_header (board_seq_num INTEGER, diff_type TEXT, best_time_secs INTEGER, "
                 "best_score_rounds INTEGER, current_time_secs INTEGER, current_round_index INTEGER);"
                 "CREATE TABLE preferences (pref_name TEXT, pref_value_int INTEGER, pref_value_text TEXT);");
    // First failed start: the header and preferences rows are imported although the round table is
    // missing, and the file stays for another try.
    runImport();
    EXPECT_TRUE(lastHadError);
    ASSERT_TRUE(fs::exists(mainDb()));
    EXPECT_FALSE(host.prefs.isSoundEffectsOn());
    EXPECT_EQ(host.saves.GetCurrentBoardTimeInSec(EASY, 12), 30);

    // Played in between: sound back on, more matches, board 12 won, a round on board 13.
    host.prefs.setSoundEffectsOn(true);
    // Puts 40 into the total, so a second import that wrote the old 17 again would show.
    host.prefs.MigrateNumberOfMatchesFinished(40);
    // The win ends the game that the first import brought in at 30 seconds with 1 round. The old
    // row still describes that game, and importing it again would bring it back.
    host.saves.RecordBoardWin(EASY, 12, 61, 4);
    host.saves.SetCurrentBoardTimeInSec(EASY, 13, 9);
    host.saves.SetCurrentBoardRoundCount(EASY, 13, 1);
    host.saves.SetCurrentBoardStr(EASY, 13, 0, "ABCD");
    host.saves.DeleteBoardStr(EASY, 14, 0);
    // A snapshot of the store after playing; the second import is measured against it key by key.
    const auto played = store.entries();

    runImport();
    EXPECT_TRUE(lastHadError);
    ASSERT_TRUE(fs::exists(mainDb()));
    const auto after = store.entries();
    // Equal sizes show that the second import added no key, and they make it valid to read both
    // lists with one index.
    ASSERT_EQ(after.size(), played.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, played[i].key);
        // The attempts counter is the one value that may change, since each failed start raises
        // it.
        if (after[i].key != PegoraPrefsManager::MIGRATE_DATABASE_ATTEMPTS) {
            EXPECT_EQ(after[i].value, played[i].value) << after[i].key << " was overwritten by the old file";
        }
    }
    EXPECT_FALSE(host.saves.HasOnGoingBoard(EASY, 12)) << "the won board's old game is not revived";

    runImport();
    EXPECT_FALSE(fs::exists(mainDb()));
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dataDir()))
        if (e.path().filename().string().rfind("pegoradyn.unreadable-", 0) == 0) aside.push_back(e.path());
    // The search goes by the start of the name, so a second file set aside would also be found.
    // Exactly one is allowed.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename().string(), "pegoradyn.unreadable-20260310-093000");
    EXPECT_TRUE(host.prefs.IsDatabaseMigrated());
    EXPECT_TRUE(log.containsError("BRISKO MIGRATION - FILE MOVED ASIDE TO "));
}

// The import that sets a file aside says where it went, for the hub to tell the player once.
TEST_F(DatabaseMigrationTest, AFileSetAsideSaysWhereItWasKept) {
    // A save_round table without its columns: the board import fails at every start.
    makeDatabase(mainDb(), "INSERT INTO save_header VALUES (12, 'EASY', 95, 6, 0, 0);",
                 "CREATE TABLE save_header (board_seq_num INTEGER, diff_type TEXT, best_time_secs INTEGER, "
                 "best_score_rounds INTEGER, current_time_secs INTEGER, current_round_index INTEGER);"
                 "CREATE TABLE save_round (x INTEGER);");
    // The migration object is made here and not through runImport, because setAsidePath is read
    // from it after the import.
    for (int start = 1; start <= PegoraDatabaseMigration::kMaxFailedStarts; ++start) {
        PegoraDatabaseMigration migration(&host, altDir().string());
        migration.StartDatabaseMigration();
        EXPECT_TRUE(migration.hasErrorMigating);
        // Up to the last start but one the counter equals the number of failed starts and no path
        // is set. The last one moves the file and fills in the path, which must name a file that
        // exists.
        if (start < PegoraDatabaseMigration::kMaxFailedStarts) {
            EXPECT_EQ(migration.setAsidePath, "") << "start " << start;
            EXPECT_EQ(host.prefs.GetDatabaseMigrationAttempts(), start);
        } else {
            EXPECT_EQ(migration.setAsidePath, (dataDir() / "pegoradyn.unreadable-20260310-093000").string());
            EXPECT_TRUE(fs::exists(migration.setAsidePath));
        }
    }
    // Marked although the last import failed, so later starts do not look for the old file again.
    EXPECT_TRUE(host.prefs.IsDatabaseMigrated());
}

TEST_F(DatabaseMigrationTest, ImportsFailedOnRecordMoveTheFileAsideWithoutReadingIt) {
    makeDatabase(mainDb(), "INSERT INTO save_header VALUES (12, 'EASY', 95, 6, 0, 0);");
    // The file itself is good; only the counter says that the allowed starts are used up.
    store.setInt(PegoraPrefsManager::MIGRATE_DATABASE_ATTEMPTS, PegoraDatabaseMigration::kMaxFailedStarts);
    runImport();
    EXPECT_FALSE(fs::exists(mainDb()));
    EXPECT_TRUE(fs::exists(dataDir() / "pegoradyn.unreadable-20260310-093000"));
    // The row for board 12 would have been imported had the file been opened, so its absence shows
    // that the counter is looked at before the reading.
    EXPECT_FALSE(host.saves.HasFinishedBoard(EASY, 12));
    EXPECT_TRUE(host.prefs.IsDatabaseMigrated());
}

// Starts killed in the middle of importing a good file (the player quits, the system kills the
// app, the battery dies) are no fault of the file: the next start imports it whole, however many
// starts were killed before.
TEST_F(DatabaseMigrationTest, ImportsKilledMidwayDoNotCountAgainstAGoodFile) {
    // Each of the 200 boards gets a header row and a round, so the header table has been worked
    // through when the kill comes at the second one.
    std::string rows = "BEGIN;";
    for (int b = 1; b <= 200; ++b) {
        rows += "INSERT INTO save_header VALUES (" + std::to_string(b) + ", 'EASY', " + std::to_string(60 + b) +
                ", 5, 0, 0);";
        rows += "INSERT INTO save_round VALUES (" + std::to_string(b) + ", 'EASY', 0, 'ABCD');";
    }
    makeDatabase(mainDb(), rows + "COMMIT;");
    // A real file, because the children and this process must share it: a store in memory would
    // die with each child and keep no trace of the killed starts.
    const std::string storePath = (dataDir() / platform::SqlitePreferenceStore::kFileName).string();

    // A log that kills its own process with SIGKILL when the import reaches its second table.
    class KillingLog final : public platform::Log {
    public:
        void info(std::string_view line) override {
            // The kill runs inside the import's own call, so the moment is the same in each run
            // and no destructor or commit follows. The text must match the logged line exactly; if
            // that line changes, the child ends normally and the check on its status fails.
            if (line == "BRISKO MIGRATION - MigrateBoardData") ::kill(::getpid(), SIGKILL);
        }
        void error(std::string_view) override {}
    };
    // As many killed starts as there may be failed ones, so if kills were counted the next start
    // would move the file aside without reading it.
    for (int start = 1; start <= PegoraDatabaseMigration::kMaxFailedStarts; ++start) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            KillingLog killing;
            platform::SqlitePreferenceStore disk(storePath);
            // The child changes its own copy of the service table, so the parent's services stay
            // as they were.
            platform::services().prefs = &disk;
            platform::services().log = &killing;
            RecordingHost child;
            PegoraDatabaseMigration migration(&child, altDir().string());
            migration.StartDatabaseMigration();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that got through the import leaves with exit code 0 instead of a signal, which
        // would mean the kill did not happen.
        ASSERT_TRUE(WIFSIGNALED(status)) << "start " << start << " was to be killed in the import";
    }

    // Opened only after the last child has been waited for, so no other process has the store open
    // during the final import.
    platform::SqlitePreferenceStore disk(storePath);
    platform::services().prefs = &disk;
    PegoraDatabaseMigration migration(&host, altDir().string());
    migration.StartDatabaseMigration();
    EXPECT_EQ(migration.setAsidePath, "");
    EXPECT_FALSE(fs::exists(mainDb())) << "imported and deleted";
    EXPECT_FALSE(fs::exists(dataDir() / "pegoradyn.unreadable-20260310-093000"));
    EXPECT_TRUE(host.prefs.IsDatabaseMigrated());
    for (int b = 1; b <= 200; ++b) {
        ASSERT_TRUE(host.saves.HasFinishedBoard(EASY, b)) << "board " << b;
        // Checks each board against its own value, 61 seconds for board 1 up to 260 for board 200,
        // so a partial or shifted import cannot pass.
        EXPECT_EQ(host.saves.GetBestBoardTimeInSec(EASY, b), 60 + b);
    }
    // The store in use is a local variable and ends with this test, so the services go back to the
    // fixture's store before TearDown.
    platform::services().prefs = &store;
}

// A hostile file: a million header rows would freeze the start and bloat the store for good. Rows
// of boards the level does not have are skipped without a write, with one log line per table, and
// the rows of real boards beside them are imported as usual.
TEST_F(DatabaseMigrationTest, RowsOfBoardsTheLevelDoesNotHaveAreSkippedWithOneLineATable) {
    // The real assets tell the import which boards a level has. TheWholeImportIsOneTransaction
    // installs none and stores board 300 of MEDIUM.
    platform::AssetTextResources boards(PEGORA_SOURCE_ASSET_DIR);
    platform::services().resources = &boards;
    std::string rows = "BEGIN;"
                       "INSERT INTO save_header VALUES (12, 'EASY', 95, 6, 0, 0);"
                       "INSERT INTO save_header VALUES (7, 'HARD', 0, 0, 40, 1);"
                       "INSERT INTO save_round VALUES (7, 'HARD', 0, 'ABCDEF');";
    // 201 to 3200 makes 3000 boards, each with one header row for EASY and one round row for
    // MEDIUM, so both tables meet the limit with different levels.
    for (int b = 201; b <= 3200; ++b) {
        rows += "INSERT INTO save_header VALUES (" + std::to_string(b) + ", 'EASY', 50, 5, 10, 2);";
        rows += "INSERT INTO save_round VALUES (" + std::to_string(b) + ", 'MEDIUM', 0, 'ABCD');";
    }
    // Two more rows for each table, which brings both to 3002. Boards 0 and -5 lie below the first
    // board. The two rounds belong to a real board, but their indexes 2000000 and -1 are out of
    // range, and such rows are counted as skipped too.
    rows += "INSERT INTO save_header VALUES (0, 'INSANE', 50, 5, 10, 2);"
            "INSERT INTO save_header VALUES (-5, 'INSANE', 50, 5, 10, 2);"
            "INSERT INTO save_round VALUES (7, 'HARD', 2000000, 'ABCDEF');"
            "INSERT INTO save_round VALUES (7, 'HARD', -1, 'ABCDEF');";
    makeDatabase(mainDb(), rows + "COMMIT;");
    // The import is measured by the number of entries it adds, so the skipped rows show even if
    // they would write under unexpected keys.
    const std::size_t before = store.entries().size();
    runImport();
    EXPECT_FALSE(lastHadError) << "skipped boards are no fault of the import";
    EXPECT_FALSE(fs::exists(mainDb()));
    EXPECT_TRUE(host.saves.HasFinishedBoard(EASY, 12));
    EXPECT_EQ(host.saves.GetCurrentBoardStr(HARD, 7, 0), "ABCDEF");
    // Board 12: finished, best time and rounds, current time and count; board 7: time, count, a
    // round; the done mark.
    EXPECT_EQ(store.entries().size() - before, 9u);
    // Counted by hand because contains() tells only that a line is there, not how often.
    int header = 0, round = 0;
    for (const auto& line : log.lines()) {
        if (line.text.find("outside the level's boards skipped") == std::string::npos) continue;
        if (line.text.find("save_header") != std::string::npos) ++header;
        if (line.text.find("save_round") != std::string::npos) ++round;
    }
    EXPECT_EQ(header, 1);
    EXPECT_EQ(round, 1);
    // The first skipped row is named to give one example in place of 3002 lines; it is board 201,
    // as the bad rows were inserted in rising order.
    EXPECT_TRUE(log.contains("BRISKO MIGRATION - 3002 rows of save_header outside the level's boards skipped; first: "
                             "EASY board 201"));
    EXPECT_TRUE(log.contains("BRISKO MIGRATION - 3002 rows of save_round outside the level's boards skipped"));
    EXPECT_FALSE(log.contains("BRISKO MIGRATION - SAVE BOARD: 201")) << "no line per skipped row";
    // The assets object is a local variable, so the services must let go of it before the test
    // ends.
    platform::services().resources = nullptr;
}

TEST_F(DatabaseMigrationTest, BadRowsAreSkippedAloneAndUnusedValuesAreNotRead) {
    // Each table mixes NULLs with good rows. The import needs the best time, the round text and
    // the match count, but not the value of a setting it does not know or of a dialog flag.
    makeDatabase(mainDb(),
                 "INSERT INTO save_header VALUES (1, 'EASY', NULL, 3, 0, 0);"
                 "INSERT INTO save_header VALUES (2, 'EASY', 70, 4, 0, 0);"
                 "INSERT INTO save_round VALUES (3, 'EASY', 0, 'ABCD');"
                 "INSERT INTO save_round VALUES (3, 'EASY', 1, NULL);"
                 "INSERT INTO save_round VALUES (3, 'EASY', 2, 'DCBA');"
                 "INSERT INTO preferences VALUES ('SOME_NEWER_SETTING', NULL, NULL);"
                 "INSERT INTO preferences VALUES (NULL, 1, NULL);"
                 "INSERT INTO preferences VALUES ('PEGORA_FIRST_TIME_HARD_DIALOG', NULL, NULL);"
                 "INSERT INTO preferences VALUES ('PEGORA_NUMBER_OF_MATCHES_FINISHED', NULL, NULL);"
                 "INSERT INTO preferences VALUES ('PEGORA_SOUNDEFFECTS', 0, NULL);");
    runImport();
    EXPECT_FALSE(host.saves.HasFinishedBoard(EASY, 1));
    EXPECT_TRUE(host.saves.HasFinishedBoard(EASY, 2));
    EXPECT_EQ(host.saves.GetCurrentBoardStr(EASY, 3, 0), "ABCD");
    EXPECT_EQ(host.saves.GetCurrentBoardStr(EASY, 3, 2), "DCBA");
    EXPECT_FALSE(host.prefs.isFirstTimeHard()) << "the flag counts whatever its value";
    // The row with NULL is skipped and not read as a number, so the total stays at its default of
    // 0.
    EXPECT_EQ(host.prefs.GetPegoraOfMatchesFinished(), 0);
    EXPECT_FALSE(host.prefs.isSoundEffectsOn()) << "rows after bad ones are still read";
    EXPECT_TRUE(log.containsError("BRISKO MIGRATION - row 1 skipped: "));
    // The two bad rows are the one without a name and the match count without a value. The unknown
    // setting and the dialog flag also hold NULL but do not count, since their values are not
    // read.
    EXPECT_TRUE(log.containsError("DB_DYN_GET_DYN_PREF_DATA   Error:2 bad rows skipped"));
    // One code for each table, however many of its rows were bad.
    EXPECT_EQ(reportedCodes(), (std::vector<std::string>{"DB_DYN_GET_DYN_BOARDHEADER_DATA", "DB_DYN_GET_DYN_BOARD_DATA",
                                                        "DB_DYN_GET_DYN_PREF_DATA"}));
    EXPECT_TRUE(lastHadError) << "bad board rows keep the file for another start";
}

TEST_F(DatabaseMigrationTest, TheWholeImportIsOneTransaction) {
    std::string rows = "BEGIN;";
    // 300 header rows and 900 round rows, 1200 in all, so a batch for each board or each table
    // would show clearly in the counts.
    for (int b = 1; b <= 300; ++b) {
        rows += "INSERT INTO save_header VALUES (" + std::to_string(b) + ", 'MEDIUM', 0, 0, 20, 3);";
        for (int r = 0; r < 3; ++r)
            rows += "INSERT INTO save_round VALUES (" + std::to_string(b) + ", 'MEDIUM', " + std::to_string(r) + ", 'ABCD');";
    }
    makeDatabase(mainDb(), rows + "INSERT INTO preferences VALUES ('PEGORA_SOUNDEFFECTS', 0, NULL);COMMIT;");
    // Both counters are taken after the setup and compared by difference, so writes made before
    // the import do not matter.
    const int unbatched = store.unbatchedWriteCount();
    const int batches = store.batchCount();
    runImport();
    EXPECT_EQ(host.saves.GetCurrentBoardStr(PegoraDifficultyType::MEDIUM, 300, 2), "ABCD");
    EXPECT_EQ(store.batchCount(), batches + 1);
    // Outside the batch: only the done mark after the file went (a clean import counts no attempt).
    EXPECT_EQ(store.unbatchedWriteCount() - unbatched, 1);
    EXPECT_TRUE(host.prefs.IsDatabaseMigrated());
}

// A child process that writes to the legacy file and is killed with SIGKILL in the middle, leaving
// a journal beside it: a hot rollback journal, or a WAL with rows not yet copied into the file.
void killWhileWriting(const fs::path& db, bool wal) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The connection is opened after the fork, because SQLite connections must not be carried
        // from one process into another.
        sqlite3* conn = nullptr;
        sqlite3_open(db.string().c_str(), &conn);
        if (wal) {
            // Switching off the automatic checkpoint keeps the new row in the WAL file. The kill
            // matters as well: closing the last connection properly would copy the row into the
            // database and delete the WAL.
            sqlite3_exec(conn, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr, nullptr);
            // No BEGIN stands before this, so the row is committed at once and must be found by
            // the import.
            sqlite3_exec(conn, "INSERT INTO save_header VALUES (7, 'HARD', 50, 5, 0, 0);", nullptr, nullptr, nullptr);
        } else {
            // A tiny cache makes SQLite write changed pages into the file before the commit.
            sqlite3_exec(conn, "PRAGMA cache_size=1; BEGIN;", nullptr, nullptr, nullptr);
            // 2000 rows of 100 letters are about 200,000 bytes, far more than a cache of one page
            // can hold. No COMMIT follows, so the import must not see a single row of board 99.
            for (int i = 0; i < 2000; ++i)
                sqlite3_exec(conn, ("INSERT INTO save_round VALUES (99, 'EASY', " + std::to_string(i) + ", '" +
                                    std::string(100, 'B') + "');").c_str(),
                             nullptr, nullptr, nullptr);
        }
        ::kill(::getpid(), SIGKILL);
    }
    // Waiting makes sure the writer is gone and its file locks are released before the test reads
    // the files.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST_F(DatabaseMigrationTest, AFileWithALeftoverJournalIsReadFromACopyAndGoesWithItsJournal) {
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "wal" : "rollback journal");
        // Works for both passes, because the import of the first one deletes the database and the
        // files beside it.
        makeDatabase(mainDb(), "INSERT INTO save_header VALUES (12, 'EASY', 95, 6, 0, 0);");
        killWhileWriting(mainDb(), wal);
        const char* journal = wal ? "pegoradyn-wal" : "pegoradyn-journal";
        // Without the journal the pass would test an ordinary file, so it stops here.
        ASSERT_TRUE(fs::exists(dataDir() / journal));
        const std::string before = readBytes(mainDb());
        runImport();
        EXPECT_FALSE(lastHadError);
        EXPECT_TRUE(host.saves.HasFinishedBoard(EASY, 12));
        // What the killed writer committed is read; what it never committed is not.
        EXPECT_EQ(host.saves.HasFinishedBoard(HARD, 7), wal);
        EXPECT_EQ(host.saves.GetCurrentBoardStr(EASY, 99, 0), "");
        EXPECT_TRUE(host.prefs.IsDatabaseMigrated());
        // The side files must go with the database: a journal left alone could be applied to a
        // later file of the same name.
        for (const char* f : {"pegoradyn", "pegoradyn-journal", "pegoradyn-wal", "pegoradyn-shm"})
            EXPECT_FALSE(fs::exists(dataDir() / f)) << f;
        // Reset for the next kind.
        store.deleteKey(PegoraPrefsManager::MIGRATE_DATABASE);
        // The done mark and the counter belong to the first pass. With the mark still set the
        // second database would not be imported at all.
        store.deleteKey(PegoraPrefsManager::MIGRATE_DATABASE_ATTEMPTS);
        host.saves.ResetCurrentBoardData(EASY, 12);
        for (const auto& e : store.entries()) store.deleteKey(e.key);
    }
}

}  // namespace
