// Time of the older edition's database import before the first frame: 32,800 rows (800 boards in
// progress with 40 rounds each) into the SQLite preference store at its default synchronous level.
// One store transaction for the whole import keeps this to one sync instead of one per row. And a
// hostile file of a million header rows of boards the levels do not have (ids 201 to 1,000,200):
// those are skipped without a write, so the start stays near the cost of reading the rows, the
// store stays small (its size is reported) and later starts are not slowed.
//
// Files go to ./legacy-bench-<pid> (the current folder, so the disk is the one the build lives on).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "persistence/PegoraDatabaseMigration.h"
#include "persistence/PegoraPersistenceHost.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/AssetTextResources.h"
#include "platform/FixedClock.h"
#include "platform/LocalFileSystem.h"
#include "platform/MemoryLog.h"
#include "platform/Services.h"
#include "platform/SqlitePreferenceStore.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraIntraMatchManager.h"

namespace {

namespace fs = std::filesystem;

// Times an import of an older SQLite database into a fresh preference store, once with full saved
// games and once with out-of-range boards. Each iteration wipes its folder, writes the old
// database, opens a store, points the global services at both, and builds a Host, all with the
// timer paused. Only then is the migration timed. Host gives the migration real preference, save
// and match managers while its other hooks do nothing or return fixed values. The managers are
// built after the services are set, and the saved service table returns after the loop.
class Host final : public PegoraPersistenceHost {
public:
    // Members are constructed in this order, each receiving a Host whose later members do not
    // exist yet, so reordering them changes what a constructor may reach through it.
    PegoraPrefsManager prefs{this};
    PegoraSaveGameManager saves{this};
    PegoraIntraMatchManager intra{*this};
    PegoraPrefsManager& GetPrefsManager() override { return prefs; }
    PegoraSaveGameManager& GetSaveGameManager() override { return saves; }
    // Ties in with the generated data: the ordinary database uses ids 1 to 200 in each level, and
    // the hostile one starts at 201, the first id beyond this count.
    int GetBoardCount() override { return 200; }
    void IncrementSessionMatchCount() override {}
    void OnSoundSettingChanged() override {}
    PegoraCurrentMatch* GetCurrentMatch() override { return nullptr; }
    void SetCurrentMatch(std::unique_ptr<PegoraCurrentMatch>) override {}
    const PegoraDifficultyType& GetSelectedDiff() override { return PegoraDifficultyType::EASY; }
    PegoraBoardProgress& GetBoardProgress() override { return saves; }
    PegoraIntraMatchManager& GetIntraMatchManager() override { return intra; }
    void SetSelectionBoardNumber(const PegoraDifficultyType&, int) override {}
    void IncrementNumberOfMatchesFinished() override {}
    void SetBoardStarAnimAsPending(int) override {}
    void SendEvent(PegoraAnalyticsEventType) override {}
    void SendEvent(PegoraAnalyticsEventType, std::string_view, std::string_view) override {}
    void ReportError(std::string_view) override {}
    void ReportError(std::string_view, const std::exception&) override {}
    void ReportError(std::string_view, std::string_view) override {}
    float GetGameTimeNow() override { return 0; }
};

// Builds all the SQL as one string, with the rows between BEGIN and COMMIT so SQLite commits once,
// not after each insert. The preferences table stays empty.
void makeLegacyDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string sql =
        "CREATE TABLE save_header (board_seq_num INTEGER, diff_type TEXT, best_time_secs INTEGER, "
        "best_score_rounds INTEGER, current_time_secs INTEGER, current_round_index INTEGER);"
        "CREATE TABLE save_round (board_seq_num INTEGER, diff_type TEXT, round_index INTEGER, target_colors TEXT);"
        "CREATE TABLE preferences (pref_name TEXT, pref_value_int INTEGER, pref_value_text TEXT);BEGIN;";
    const char* levels[] = {"EASY", "MEDIUM", "HARD", "INSANE"};
    for (int b = 0; b < 800; ++b) {
        const std::string level = levels[b % 4];
        // b % 4 picks the level and b / 4 + 1 the board, so each pair occurs once: b = 5 gives
        // MEDIUM board 2, and b = 799 gives INSANE board 200.
        const std::string id = std::to_string(b / 4 + 1);
        sql += "INSERT INTO save_header VALUES (" + id + ",'" + level + "',90,6,30,40);";
        // Rounds 0 to 39 are written, so the header's current round index of 40 is one past the
        // last stored round.
        for (int r = 0; r < 40; ++r)
            sql += "INSERT INTO save_round VALUES (" + id + ",'" + level + "'," + std::to_string(r) + ",'ABCD');";
    }
    sql += "COMMIT;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The recursive query makes the ids inside SQLite, with no SQL text per row. It stops after i =
// 1000200, which gives 1000200 - 201 + 1 = 1,000,000 headers, none with rounds.
void makeHostileDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE save_header (board_seq_num INTEGER, diff_type TEXT, best_time_secs INTEGER, "
                 "best_score_rounds INTEGER, current_time_secs INTEGER, current_round_index INTEGER);"
                 "CREATE TABLE save_round (board_seq_num INTEGER, diff_type TEXT, round_index INTEGER, target_colors TEXT);"
                 "CREATE TABLE preferences (pref_name TEXT, pref_value_int INTEGER, pref_value_text TEXT);"
                 "WITH RECURSIVE n(i) AS (SELECT 201 UNION ALL SELECT i + 1 FROM n WHERE i < 1000200) "
                 "INSERT INTO save_header SELECT i, 'EASY', 90, 6, 30, 40 FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void legacyImportHostile(benchmark::State& state) {
    const fs::path folder = fs::current_path() / ("legacy-hostile-bench-" + std::to_string(::getpid()));
    platform::MemoryLog log;
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    platform::AssetTextResources boards(PEGORA_SOURCE_ASSET_DIR);
    const platform::Services saved = platform::services();
    platform::services().log = &log;
    platform::services().clock = &clock;
    platform::services().resources = &boards;
    std::uintmax_t storeBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A leftover database would make CREATE TABLE fail, and a leftover store could already be
        // marked as migrated.
        fs::remove_all(folder);
        // Comes before the database is written: SQLite creates a missing file but not a missing
        // folder.
        platform::LocalFileSystem files(folder.string());
        makeHostileDatabase((folder / "pegoradyn").string());
        const std::string storePath = (folder / platform::SqlitePreferenceStore::kFileName).string();
        // Held by pointer so that it can be closed before its file is measured, while the timer is
        // paused.
        auto store = std::make_unique<platform::SqlitePreferenceStore>(storePath);
        platform::services().files = &files;
        platform::services().prefs = store.get();
        log.clear();
        Host host;
        state.ResumeTiming();
        // The migration object is a temporary, so its construction and destruction are timed too.
        PegoraDatabaseMigration(&host).StartDatabaseMigration();
        state.PauseTiming();
        if (!host.prefs.IsDatabaseMigrated()) state.SkipWithError("import not done");
        // Put back before the store is destroyed, so the global table does not point at a dead
        // object.
        platform::services().prefs = saved.prefs;
        store.reset();
        std::error_code ec;
        // With an error code this call does not throw; a failure returns the largest uintmax_t
        // value. Each iteration overwrites the size, so the last one is reported.
        storeBytes = fs::file_size(storePath, ec);
        // The timer must be running again when the iteration ends, because the next one starts by
        // pausing it.
        state.ResumeTiming();
    }
    state.counters["store_bytes"] = double(storeBytes);
    platform::services() = saved;
    fs::remove_all(folder);
}
// A fixed count keeps the library from repeating the costly setup until its minimum time is
// reached.
BENCHMARK(legacyImportHostile)->Unit(benchmark::kMillisecond)->Iterations(2);

void legacyImport(benchmark::State& state) {
    const fs::path folder = fs::current_path() / ("legacy-bench-" + std::to_string(::getpid()));
    platform::MemoryLog log;
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    const platform::Services saved = platform::services();
    platform::services().log = &log;
    platform::services().clock = &clock;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        platform::LocalFileSystem files(folder.string());
        makeLegacyDatabase((folder / "pegoradyn").string());
        // A plain local here, so the store closes at the end of the iteration, after timing has
        // resumed, and its closing counts in the result, unlike in the hostile run.
        platform::SqlitePreferenceStore store((folder / platform::SqlitePreferenceStore::kFileName).string());
        platform::services().files = &files;
        platform::services().prefs = &store;
        log.clear();
        Host host;
        state.ResumeTiming();
        PegoraDatabaseMigration(&host).StartDatabaseMigration();
        state.PauseTiming();
        if (!host.prefs.IsDatabaseMigrated()) state.SkipWithError("import not done");
        platform::services().prefs = saved.prefs;
        state.ResumeTiming();
    }
    platform::services() = saved;
    fs::remove_all(folder);
}
BENCHMARK(legacyImport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
