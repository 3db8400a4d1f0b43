// Preference stores: the shared contract (memory and SQLite alike), then what only the file store
// must do: survive reopen and crashes, run in WAL mode, and recover from unusable files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Services.h"
#include "platform/SqlitePreferenceStore.h"
#include "TempDir.h"
#include "support/SmallDisk.h"

namespace platform {
namespace {

using testing::TempDir;

// Installs a recording log for the test and puts the previous one back.
class LogCapture {
public:
    // Remembers the log found at construction and puts that one back at destruction, so captures
    // must end in the reverse order of their start. A store that logs while closing has to be
    // destroyed before its capture.
    LogCapture() : previous_(services().log) { services().log = &log; }
    ~LogCapture() { services().log = previous_; }
    MemoryLog log;

private:
    // Points to a log owned elsewhere, which must outlive this object.
    Log* previous_;
};

using StoreFactory = std::function<std::unique_ptr<PreferenceStore>(const TempDir&)>;

// Runs each contract test once per factory. The members are built in this order for a reason: the
// log is captured before a store can report anything, and the folder exists before the store and
// is destroyed after it.
class PreferenceStoreContract : public ::testing::TestWithParam<StoreFactory> {
protected:
    LogCapture capture;
    TempDir dir;
    std::unique_ptr<PreferenceStore> store = GetParam()(dir);
};

TEST_P(PreferenceStoreContract, RoundTripsIntegersAndTextsByCaseSensitiveKey) {
    // Includes both ends of the 32-bit range and -1, values that a wrong width or an error marker
    // would spoil.
    const std::int32_t ints[] = {0, -1, 42, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    for (std::int32_t v : ints) {
        store->setInt("COUNT", v);
        // The default of 7 is not among the values written, so a lost write cannot pass for a
        // stored one.
        EXPECT_EQ(store->getInt("COUNT", 7), v);
    }
    // The length of 10 keeps the text beyond the NUL: three letters, the NUL and six more. The
    // empty text must come back as a value and not as a missing key.
    const std::string texts[] = {"", "plain", "it's \"quoted\"; DROP TABLE prefs;--", "ção ñ 日本",
                                 std::string("nul\0inside", 10), std::string(100000, 'x')};
    for (const auto& t : texts) {
        store->setString("TEXT", t);
        EXPECT_EQ(store->getString("TEXT"), t);
    }
    store->setInt("Key", 1);
    store->setInt("KEY", 2);
    EXPECT_EQ(store->getInt("Key", 0), 1);
    EXPECT_EQ(store->getInt("KEY", 0), 2);
    EXPECT_EQ(store->getInt("key", -5), -5);
    // Keys that look like SQL are just keys.
    store->setString("' OR 1=1 --", "v");
    EXPECT_EQ(store->getString("' OR 1=1 --", "d"), "v");
    // If a key were pasted into the statement, the quoted condition could match any row. An
    // unknown key must still give the default.
    EXPECT_EQ(store->getString("anything", "d"), "d");
    EXPECT_TRUE(store->hasKey("KEY"));
}

TEST_P(PreferenceStoreContract, ReadOfTheOtherTypeReturnsTheDefault) {
    store->setString("S", "123");
    store->setInt("I", 123);
    // No conversion takes place: the text "123" read as a number gives the default, just as a
    // missing key would.
    EXPECT_EQ(store->getInt("S", -9), -9);
    EXPECT_EQ(store->getString("I"), std::nullopt);
    EXPECT_EQ(store->getString("I", "dflt"), "dflt");
    // Overwriting with the other type replaces the value and its type.
    store->setInt("S", 5);
    EXPECT_EQ(store->getInt("S", 0), 5);
    EXPECT_EQ(store->getString("S"), std::nullopt);
}

TEST_P(PreferenceStoreContract, DeleteRemovesOnlyThatKeyAndEntriesAreSorted) {
    store->setInt("b", 2);
    store->setString("a", "one");
    store->setInt("C", 3);
    store->deleteKey("b");
    // Deleting a key that does not exist is allowed and leaves the other entries as they are.
    store->deleteKey("never-there");
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_EQ(store->getInt("b", -1), -1);
    auto all = store->entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].key, "C");  // byte order: upper case first
    // std::get throws when the value holds the other type, so this checks the type along with the
    // number.
    EXPECT_EQ(std::get<std::int32_t>(all[0].value), 3);
    EXPECT_EQ(all[1].key, "a");
    EXPECT_EQ(std::get<std::string>(all[1].value), "one");
}

// The last function names the runs by position, so the order of the two factories must match it.
// The names may hold only letters, digits and underscores, as they become part of the test names.
INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreContract,
    ::testing::Values(StoreFactory([](const TempDir&) { return std::make_unique<MemoryPreferenceStore>(); }),
                      StoreFactory([](const TempDir& d) {
                          return std::make_unique<SqlitePreferenceStore>(d.file("prefs.sqlite3"));
                      })),
    [](const auto& info) { return info.index == 0 ? std::string("Memory") : std::string("Sqlite"); });

// Gives each test a path where no file exists yet. Tests open the stores themselves, because
// several first put something else at that path.
class SqliteStoreTest : public ::testing::Test {
protected:
    LogCapture capture;
    TempDir dir;
    std::string path = dir.file(SqlitePreferenceStore::kFileName);

    // Runs a query through a separate connection, as another process would see the file.
    std::string queryOne(const std::string& sql) {
        // Opens read-only, so the check cannot create or change the file. A failed open, a bad
        // statement or an empty result all leave "<error>", which no caller expects.
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The statement must be finalized first, as sqlite3_close refuses a connection with open
        // statements. Both calls accept null, so the error path needs no branch.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(SqliteStoreTest, ValuesSurviveReopenAndTheFileIsInWalModeWithTypedRows) {
    {
        // The inner block closes the first store, so the values read afterwards come from the file
        // and not from its memory.
        SqlitePreferenceStore store(path);
        EXPECT_TRUE(store.persistent());
        store.setInt("SOUNDEFFECTS", 1);
        store.setString("DEVICEID", "abc");
        store.setInt("GONE", 3);
        store.deleteKey("GONE");
    }
    SqlitePreferenceStore store(path);
    EXPECT_EQ(store.getInt("SOUNDEFFECTS", 0), 1);
    EXPECT_EQ(store.getString("DEVICEID", ""), "abc");
    EXPECT_FALSE(store.hasKey("GONE"));
    // WAL mode is recorded in the database file itself, so another connection sees it without
    // setting it.
    EXPECT_EQ(queryOne("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(queryOne("SELECT kind FROM prefs WHERE key = 'DEVICEID'"), "text");
    EXPECT_TRUE(capture.log.errors().empty());
}

TEST_F(SqliteStoreTest, AWriteThatReturnedSurvivesAProcessKilledWithoutClosing) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Leaks the store on purpose: nothing is closed or checkpointed, as in a crash.
        auto* store = new SqlitePreferenceStore(path, SqlitePreferenceStore::Synchronous::Full);
        store->setInt("MATCHES", 17);
        store->setString("LAST", "board 4");
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died from the signal. A normal exit would mean that the kill did not
    // happen, and the test would prove nothing about a crash.
    ASSERT_TRUE(WIFSIGNALED(status));
    // The killed child closed nothing, so opening the file here has to recover the values from the
    // log left beside it.
    SqlitePreferenceStore store(path);
    EXPECT_EQ(store.getInt("MATCHES", 0), 17);
    EXPECT_EQ(store.getString("LAST", ""), "board 4");
}

// Once writes stop, the write-ahead log is copied into the database file while the game is idle:
// the database file alone then holds every value, and closing the store (a quit) has nothing left
// to copy or sync.
TEST_F(SqliteStoreTest, WritesReachTheDatabaseFileItselfOnceTheyStop) {
    // What the database file holds without its log, read from a copy of that file alone.
    auto inMainFile = [&](const char* key) {
        // The copy gets a name with no -wal file beside it, so SQLite cannot add the logged writes
        // when it opens the copy.
        const std::string copy = dir.file("main-only.sqlite3");
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        bool found = false;
        // If the table itself is still in the log, preparing the query fails and the key counts as
        // not found, which is the right answer here.
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM prefs WHERE key = ?", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            found = sqlite3_step(stmt) == SQLITE_ROW;
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        std::filesystem::remove(copy);
        return found;
    };
    SqlitePreferenceStore store(path);
    // Shortens the quiet time to 50 milliseconds so that the test need not wait for the usual
    // delay.
    store.setTidyDelay(0.05);
    EXPECT_LT(store.tidyWhenIdle(), 0) << "nothing written yet";
    store.setInt("BEST_TIME", 90);
    // A positive result is the number of seconds until the next call is worthwhile, and a negative
    // one means there is nothing to do. Right after a write it lies between 0 and the delay of
    // 0.05.
    const double wait = store.tidyWhenIdle();
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 0.05);
    EXPECT_FALSE(inMainFile("BEST_TIME")) << "a fresh write lives in the log first";
    // Sleeps 80 milliseconds, longer than the delay of 50, so the next call finds the store idle
    // and does the copying itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_LT(store.tidyWhenIdle(), 0);
    EXPECT_TRUE(inMainFile("BEST_TIME")) << "the log was not copied into the database file";
    EXPECT_EQ(store.getInt("BEST_TIME", 0), 90);
    EXPECT_LT(store.tidyWhenIdle(), 0) << "once copied, no more calls are wanted";
}

TEST_F(SqliteStoreTest, NormalSynchronousLevelStoresToo) {
    {
        SqlitePreferenceStore store(path, SqlitePreferenceStore::Synchronous::Normal);
        store.setInt("N", 9);
    }
    // The first store is closed by now, so a second one at the same path must read the value from
    // disk.
    EXPECT_EQ(SqlitePreferenceStore(path).getInt("N", 0), 9);
}

// Files that are not a usable store: each is moved aside intact and a fresh store works.
struct UnusableFile {
    // Becomes part of the test name, so it must consist of letters, digits or underscores.
    const char* name;
    // Takes the bytes of a valid database and returns the bytes to put in its place. A maker of
    // plain junk ignores its argument.
    std::function<std::string(const std::string& validDbBytes)> bytes;
};

// Joins the file fixture with the parameter, so the damaged file is planted at the same path that
// the other helpers use.
class SqliteUnusableFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(SqliteUnusableFileTest, IsMovedAsideAndAFreshStoreStarts) {
    std::string valid;
    {
        // A real store with enough rows to span several pages, to cut from.
        SqlitePreferenceStore store(path);
        for (int i = 0; i < 400; ++i) store.setString("K" + std::to_string(i), std::string(50, 'v'));
    }
    valid = testing::readFile(path);
    // 400 values of 50 characters make 20,000 bytes before keys and overhead. More than 8192 bytes
    // means there are pages beyond the second 4096-byte block for the damage to hit.
    ASSERT_GT(valid.size(), 8192u);
    const std::string bad = GetParam().bytes(valid);
    testing::writeFile(path, bad);

    SqlitePreferenceStore store(path);
    EXPECT_TRUE(store.persistent());
    ASSERT_FALSE(store.movedAsidePath().empty());
    EXPECT_NE(store.movedAsidePath().find(".corrupt-"), std::string::npos);
    EXPECT_EQ(testing::readFile(store.movedAsidePath()), bad);  // kept byte for byte
    EXPECT_TRUE(capture.log.containsError("moved to"));
    // The fresh store starts empty; rows from the damaged file are not carried over.
    EXPECT_FALSE(store.hasKey("K1"));
    store.setInt("FRESH", 1);
    EXPECT_EQ(SqlitePreferenceStore(path).getInt("FRESH", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteUnusableFileTest,
    ::testing::Values(
        UnusableFile{"Garbage", [](const std::string&) { return std::string(3000, '\x5a'); }},
        UnusableFile{"TruncatedHeader", [](const std::string& v) { return v.substr(0, 40); }},
        UnusableFile{"PlainText", [](const std::string&) { return std::string("EASY;1;4;0;ABCD\n"); }},
        UnusableFile{"DamagedPages",
                     [](const std::string& v) {
                         std::string d = v;
                         // Starts past the first 4096 bytes and overwrites every third byte after
                         // that. With pages of that size, the header and schema on the first page
                         // stay whole, so the damage shows only when the other pages are examined.
                         for (std::size_t i = 4096 + 8; i < d.size(); i += 3) d[i] = char(0xA5);
                         return d;
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// The table has the store's name but other columns, so a check for the name alone would accept it
// and later statements would fail.
TEST_F(SqliteStoreTest, AForeignDatabaseWithAnotherPrefsTableIsMovedAside) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, val BLOB); INSERT INTO prefs VALUES ('x', 1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    SqlitePreferenceStore store(path);
    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(store.movedAsidePath().empty());
    store.setInt("A", 1);
    EXPECT_EQ(store.getInt("A", 0), 1);
}

// Another program's database (tables, none of them the store's) is set aside exactly as it was:
// no store table added to it, not even its journal mode changed. An empty database is a store
// not yet written to and is used as it is.
TEST_F(SqliteStoreTest, AnotherProgramsDatabaseIsSetAsideUntouched) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE songs (title TEXT, plays INTEGER); INSERT INTO songs VALUES ('a', 3);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Read after the connection is closed, when the file holds its final bytes. The comparison
    // below then catches even a changed header field.
    const std::string before = testing::readFile(path);
    {
        SqlitePreferenceStore store(path);
        EXPECT_TRUE(store.persistent());
        ASSERT_FALSE(store.movedAsidePath().empty());
        EXPECT_EQ(testing::readFile(store.movedAsidePath()), before) << "the other program's file was written";
        EXPECT_TRUE(capture.log.containsError("another program's database"));
        store.setInt("A", 1);
    }
    // A count of 0 shows that the store at the path is a new file and not the old one with a table
    // added.
    EXPECT_EQ(queryOne("SELECT count(*) FROM sqlite_master WHERE name = 'songs'"), "0");
    EXPECT_EQ(SqlitePreferenceStore(path).getInt("A", 0), 1);

    // An empty database file (zero bytes, or a database without tables) is no foreign file.
    for (const bool zeroBytes : {true, false}) {
        std::filesystem::remove(path);
        // The log and its index belong to the file just removed. Left behind, they could be taken
        // for those of the next file with the same name.
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        if (zeroBytes) {
            testing::writeFile(path, "");
        } else {
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            // Setting user_version writes a database header without creating a table, which gives
            // the second kind of empty file: not zero bytes long, yet holding nothing.
            sqlite3_exec(db, "PRAGMA user_version = 3;", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        // Lives for one pass of the loop, so it is closed before the next pass removes its files.
        SqlitePreferenceStore store(path);
        EXPECT_TRUE(store.movedAsidePath().empty()) << (zeroBytes ? "zero bytes" : "no tables");
        store.setInt("B", 2);
        EXPECT_EQ(SqlitePreferenceStore(path).getInt("B", 0), 2);
    }
}

TEST_F(SqliteStoreTest, TwoUnusableFilesInOneSecondGetDistinctNames) {
    testing::writeFile(path, "junk one");
    // The temporary store closes at the end of this statement, after leaving a fresh database at
    // the path. That database must be cleared away before the second piece of junk can be planted.
    std::string first = SqlitePreferenceStore(path).movedAsidePath();
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    testing::writeFile(path, "junk two");
    std::string second = SqlitePreferenceStore(path).movedAsidePath();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // If the second file had reused the first name, its bytes would stand here instead.
    EXPECT_EQ(testing::readFile(first), "junk one");
    EXPECT_EQ(testing::readFile(second), "junk two");
}

TEST_F(SqliteStoreTest, UnreachableFolderFallsBackToMemoryAndSaysSo) {
    SqlitePreferenceStore store(dir.file("no/such/folder/prefs.sqlite3"));
    // The object still works for the run, but this flag tells the caller that nothing will be
    // there after a restart.
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(capture.log.containsError("unavailable"));
    store.setInt("A", 4);
    EXPECT_EQ(store.getInt("A", 0), 4);
}

TEST_F(SqliteStoreTest, WriteBlockedByAnotherWriterIsLoggedAndReported) {
    SqlitePreferenceStore store(path);
    store.setInt("A", 1);
    ASSERT_TRUE(store.lastWriteOk());
    // Another connection (a second app instance) holds the write lock past the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything. Readers may go on in
    // WAL mode, but the store's next write has to wait until its busy timeout runs out.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setInt("B", 2);
    EXPECT_FALSE(store.lastWriteOk());
    // The message names the key, which tells a reader of the log which value is affected.
    EXPECT_TRUE(capture.log.containsError("writing B failed"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store.getInt("A", 0), 1);
    // The lock is gone, so repeating the write must succeed and also clear the failure reported
    // before.
    store.setInt("B", 2);
    EXPECT_TRUE(store.lastWriteOk());
}

TEST_F(SqliteStoreTest, ABatchReachesTheFileAsOneTransaction) {
    SqlitePreferenceStore store(path);
    store.setInt("KEEP", 1);
    store.setInt("GONE", 2);
    // Counts through a second connection, which sees committed rows and nothing of a transaction
    // still open or of values held in memory.
    auto countInFile = [&] {
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(other, "SELECT count(*) FROM prefs", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        const int n = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(other);
        return n;
    };
    {
        PreferenceBatch outer(&store);
        store.setInt("A", 1);
        store.setString("B", "two");
        store.deleteKey("GONE");
        {
            // Batches may be nested. The end of the inner one must not write anything, or a reader
            // of the file could see half of the outer batch.
            PreferenceBatch inner(&store);
            store.setInt("C", 3);
        }
        // Reads inside the batch see its writes; the file sees none of them until the outer end.
        EXPECT_EQ(store.getInt("A", 0), 1);
        EXPECT_EQ(store.getString("B"), "two");
        EXPECT_FALSE(store.hasKey("GONE"));
        // KEEP, A, B and C: the new keys are counted and the deleted GONE is not.
        EXPECT_EQ(store.entries().size(), 4u);
        // The file still holds its state from before the batch, which is KEEP and GONE.
        EXPECT_EQ(countInFile(), 2);
    }
    // The outer batch ends with the block above, and its three writes and one deletion arrive
    // together: 2 + 3 - 1 = 4.
    EXPECT_EQ(countInFile(), 4);
    EXPECT_EQ(store.pendingCount(), 0u);
    SqlitePreferenceStore reopened(path);
    EXPECT_EQ(reopened.getInt("C", 0), 3);
    EXPECT_FALSE(reopened.hasKey("GONE"));
    EXPECT_EQ(reopened.getInt("KEEP", 0), 1);
}

TEST_F(SqliteStoreTest, ANewStoreAndItsJournalArePrivate) {
    SqlitePreferenceStore store(path);
    // A write is needed first, because the log and its index appear once the database is in use.
    store.setString("PREF_UNIQUE_DEVICE_ID", "the player's identity");
    // The log holds the same values as the database until they are copied over, so its mode
    // matters just as much.
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
}

TEST(SqliteStoreFailures, AFullDiskKeepsTheValuesForTheRunAndSavesThemOnceThereIsRoom) {
    LogCapture capture;
    test_support::SmallDisk disk(512 * 1024);
    // Mounting a small disk may not be possible where the test runs. It is then skipped with the
    // reason, since the failure cannot be brought about otherwise.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk.file(SqlitePreferenceStore::kFileName);
    SqlitePreferenceStore store(path);
    ASSERT_TRUE(store.persistent());
    // Saved before the disk fills, which proves that the later state comes from the lack of room
    // and not from the setup.
    store.setInt("ROUND_1", 1);
    ASSERT_EQ(store.saveState(), PreferenceStore::SaveState::Saved);

    disk.fill();
    // Rounds played after the disk filled: large enough that SQLite must grow its files.
    const std::string bulk(64 * 1024, 'r');
    // Three texts of 64 KiB need 192 KiB. A tiny value might still fit into space the files
    // already have, and the write would then succeed.
    for (int r = 2; r <= 4; ++r) store.setString("ROUND_" + std::to_string(r), bulk + std::to_string(r));
    EXPECT_EQ(store.saveState(), PreferenceStore::SaveState::DiskFull);
    EXPECT_FALSE(store.lastWriteOk());
    EXPECT_TRUE(capture.log.containsError("database or disk is full"));
    EXPECT_EQ(capture.log.errors().size(), 1u) << "the failure is logged when it starts, not at every write";
    // The run goes on with the values.
    EXPECT_EQ(store.getString("ROUND_3"), bulk + "3");
    EXPECT_EQ(store.getInt("ROUND_1", 0), 1);
    EXPECT_EQ(store.entries().size(), 4u);

    disk.release();
    // This small write takes the waiting ones along: afterwards nothing is pending, and the
    // reopened file holds rounds 2 to 5.
    store.setInt("ROUND_5", 5);
    EXPECT_EQ(store.saveState(), PreferenceStore::SaveState::Saved);
    EXPECT_EQ(store.pendingCount(), 0u);
    SqlitePreferenceStore reopened(path);
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(reopened.getString("ROUND_" + std::to_string(r)), bulk + std::to_string(r));
    EXPECT_EQ(reopened.getInt("ROUND_5", 0), 5);
}

// Writes that failed on a full disk are not left waiting for a next write that may never come: a
// retry (the window loses the focus) or closing the store (the app quits) saves them once there is
// room, and says what is lost when there still is none.
TEST(SqliteStoreFailures, PendingWritesAreSavedByARetryOrAtCloseWithoutAnotherWrite) {
    // The first pass saves by calling the retry, the second by leaving the block, where the
    // destructor has to do it.
    for (const bool byRetry : {true, false}) {
        SCOPED_TRACE(byRetry ? "retry" : "close");
        LogCapture capture;
        test_support::SmallDisk disk(512 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        const std::string path = disk.file(SqlitePreferenceStore::kFileName);
        const std::string bulk(64 * 1024, 'w');
        {
            SqlitePreferenceStore store(path);
            ASSERT_TRUE(store.persistent());
            store.setInt("BOARD_1", 1);
            disk.fill();
            store.setString("WIN", bulk);
            ASSERT_EQ(store.saveState(), PreferenceStore::SaveState::DiskFull);
            // A retry without room returns false and must keep the value waiting, as the count of
            // one confirms.
            EXPECT_FALSE(store.retryPendingWrites()) << "still no room";
            EXPECT_EQ(store.pendingWriteCount(), 1u);
            disk.release();
            if (byRetry) {
                EXPECT_TRUE(store.retryPendingWrites());
                EXPECT_EQ(store.saveState(), PreferenceStore::SaveState::Saved);
                EXPECT_EQ(store.pendingWriteCount(), 0u);
            }
        }
        // Opens the file anew after the first store has closed, so the value can only come from
        // the disk.
        EXPECT_EQ(SqlitePreferenceStore(path).getString("WIN"), bulk);
        EXPECT_FALSE(capture.log.containsError("are lost"));
    }
    // Closed while the disk is still full: the loss is said, not silent.
    LogCapture capture;
    test_support::SmallDisk disk(512 * 1024);
    const std::string path = disk.file(SqlitePreferenceStore::kFileName);
    {
        SqlitePreferenceStore store(path);
        store.setInt("BOARD_1", 1);
        disk.fill();
        store.setString("WIN", std::string(64 * 1024, 'w'));
    }
    // The destructor writes this message, so the capture has to outlive the block. The count is 1
    // because BOARD_1 reached the file before the disk filled.
    EXPECT_TRUE(capture.log.containsError("1 values could not be saved before closing and are lost"));
}

TEST(SqliteStoreFailures, AReadOnlyFileIsReportedKeptInMemoryAndWrittenOnceWritableAgain) {
    TempDir dir;
    const std::string path = dir.file(SqlitePreferenceStore::kFileName);
    {
        LogCapture capture;
        SqlitePreferenceStore store(path);
        store.setInt("OLD", 7);
    }
    ::chmod(path.c_str(), 0444);
    test_support::chownTree(dir.path());
    // Exit codes name the step that went wrong.
    const int result = test_support::runUnprivileged([&] {
        LogCapture capture;
        SqlitePreferenceStore store(path);
        // A read-only file still counts as persistent: its stored values can be read, and writing
        // may become possible again.
        if (!store.persistent()) return 1;
        store.setInt("NEW", 8);
        if (store.saveState() != PreferenceStore::SaveState::ReadOnly) return 2;
        if (!capture.log.containsError("attempt to write a readonly database")) return 3;
        // Reads combine both sources: the new value waits in memory and the old one comes from the
        // file.
        if (store.getInt("NEW", 0) != 8 || store.getInt("OLD", 0) != 7) return 4;
        store.setInt("NEWER", 9);
        // The second failed write adds no message, because the failure was already reported when
        // it began.
        if (capture.log.errors().size() != 1) return 5;
        ::chmod(path.c_str(), 0644);
        store.setInt("LAST", 10);
        // The same store object has to notice the changed mode. One more write then saves NEW and
        // NEWER along with LAST and leaves nothing pending.
        if (store.saveState() != PreferenceStore::SaveState::Saved || store.pendingCount() != 0) return 6;
        return 0;
    });
    ASSERT_EQ(result, 0);
    LogCapture capture;
    // Checked through a new store outside the unprivileged run, so the values must have reached
    // the file.
    SqlitePreferenceStore reopened(path);
    EXPECT_EQ(reopened.getInt("OLD", 0), 7);
    EXPECT_EQ(reopened.getInt("NEW", 0), 8);
    EXPECT_EQ(reopened.getInt("NEWER", 0), 9);
    EXPECT_EQ(reopened.getInt("LAST", 0), 10);
}

TEST(SqliteStoreFailures, AFolderThatCannotBeWrittenGivesAMemoryStoreThatSaysWhy) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0555);
    test_support::chownTree(dir.path());
    const int result = test_support::runUnprivileged([&] {
        LogCapture capture;
        SqlitePreferenceStore store(dir.file(SqlitePreferenceStore::kFileName));
        if (store.persistent()) return 1;
        // Packs the state into the exit code: a wrong state numbered 1 gives 2 + 10 = 12, and the
        // last digit 2 still names the failed step.
        if (store.saveState() != PreferenceStore::SaveState::ReadOnly) return 2 + int(store.saveState()) * 10;
        store.setInt("A", 1);
        // Even without a file the store must serve the run, so a value just written has to be
        // readable.
        return store.getInt("A", 0) == 1 ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace platform
