// Where a run keeps its files: the store in the data folder, logs and analytics in the XDG state
// folder (the data folder's old ones moved there once), everything in a folder given by --data-dir.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/ServiceSetup.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary root and points both XDG variables into it, so that default
// folders resolve there instead of in the user's home. The variables belong to the whole process,
// hence the save and restore around each test.
class StateFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pegora-state-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the template must be a writable string
        // and root_ can be set only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            const char* value = std::getenv(name);
            // Copies the value before setenv can invalidate the pointer. An empty optional records
            // that the variable was unset, which differs from being set to an empty text.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_DATA_HOME", (root_ / "share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // The error code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the code under test looks at it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty text, so a missing file fails a content
    // comparison rather than throwing.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(StateFolderTest, OldFilesMoveOnceAndNothingInTheStateFolderIsOverwritten) {
    const fs::path data = root_ / "data", state = root_ / "st";
    write(data / "pegora.log", "old log\n");
    write(data / "pegora.log.2", "older log\n");
    write(data / "analytics-events.jsonl", "old events\n");
    write(data / "analytics-engine.jsonl", "old engine\n");
    write(data / "prefs.sqlite3", "store");
    write(state / "analytics-events.jsonl", "newer events\n");
    // The link has a name like a numbered copy of a state file, so only its being a link can keep
    // it from moving.
    fs::create_symlink(data / "prefs.sqlite3", data / "analytics-engine.jsonl.1");

    // Three files move: the two logs and the engine analytics. The events file stays because the
    // target exists, the store is no state file, and the link is skipped.
    EXPECT_EQ(moveStateFilesFromDataFolder(data.string(), state.string()), 3);
    EXPECT_EQ(read(state / "pegora.log"), "old log\n");
    EXPECT_EQ(read(state / "pegora.log.2"), "older log\n");
    EXPECT_EQ(read(state / "analytics-engine.jsonl"), "old engine\n");
    EXPECT_EQ(read(state / "analytics-events.jsonl"), "newer events\n") << "the state folder's own file stays";
    EXPECT_EQ(read(data / "analytics-events.jsonl"), "old events\n") << "and the data folder's is kept, not lost";
    EXPECT_FALSE(fs::exists(data / "pegora.log"));
    EXPECT_TRUE(fs::exists(data / "prefs.sqlite3")) << "the store stays in the data folder";
    EXPECT_TRUE(fs::is_symlink(data / "analytics-engine.jsonl.1")) << "a link is not a file of ours to move";
    // symlink_status looks at the entry itself, so even a dangling link in the state folder would
    // be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(state / "analytics-engine.jsonl.1")));

    // What is left in the data folder is still not movable, so a second call moves nothing. A
    // missing source folder also counts as 0.
    EXPECT_EQ(moveStateFilesFromDataFolder(data.string(), state.string()), 0);
    EXPECT_EQ(moveStateFilesFromDataFolder((root_ / "missing").string(), state.string()), 0);
}

TEST_F(StateFolderTest, ARunLogsIntoTheStateFolderAndAGivenDataFolderKeepsEverything) {
    // Must exist before AppServices is constructed, for the test expects the old log to be carried
    // over by then.
    write(root_ / "share/pegora/pegora.log", "from an earlier version\n");
    {
        // The inner scope ends the services before the log is read back and before the second run
        // sets up its own.
        AppOptions options;
        AppServices services(options);
        EXPECT_EQ(services.dataDir(), (root_ / "share/pegora").string());
        EXPECT_EQ(services.stateDir(), (root_ / "state/pegora").string());
        EXPECT_EQ(services.eventAnalyticsPath(), (root_ / "state/pegora/analytics-events.jsonl").string());
        platform::log().info("a line of this run");
    }
    // The mask leaves just the permission bits, which must be exactly 0700: full access for the
    // owner, none for others.
    EXPECT_EQ(fs::status(root_ / "state/pegora").permissions() & fs::perms::all, fs::perms::owner_all);
    const std::string log = read(root_ / "state/pegora/pegora.log");
    // rfind from position 0 is a "starts with" test. The old text must come first, which shows
    // that the log was moved and then appended to, not replaced.
    EXPECT_EQ(log.rfind("from an earlier version\n", 0), 0u) << log;
    EXPECT_NE(log.find("a line of this run"), std::string::npos);
    EXPECT_TRUE(fs::exists(root_ / "share/pegora/prefs.sqlite3"));
    EXPECT_FALSE(fs::exists(root_ / "share/pegora/pegora.log"));

    AppOptions given;
    given.dataDir = (root_ / "second").string();
    {
        AppServices services(given);
        EXPECT_EQ(services.stateDir(), given.dataDir);
        platform::log().info("second player");
    }
    EXPECT_NE(read(root_ / "second/pegora.log").find("second player"), std::string::npos);
    // The first run's log must stay untouched, which shows that a given data folder takes the logs
    // as well.
    EXPECT_EQ(read(root_ / "state/pegora/pegora.log").find("second player"), std::string::npos);
}

}  // namespace
