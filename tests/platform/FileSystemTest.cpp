// Local files and packaged text resources: safe names, data folder rules, whole-file operations.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "platform/AssetTextResources.h"
#include "platform/LocalFileSystem.h"
#include "platform/MemoryLog.h"
#include "platform/Services.h"
#include "TempDir.h"

namespace platform {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// joinPath turns a bare file name into a path inside a folder and gives nothing for a name that
// could lead elsewhere. Slashes, backslashes, a NUL byte and two dots in a row are refused
// wherever they stand, so even x..y fails, while a single leading dot is accepted.
TEST(JoinPathTest, AcceptsPlainNamesOnly) {
    struct Case {
        // A std::string rather than a character pointer, because the last case carries a NUL byte
        // that would otherwise cut the name to "a".
        std::string name;
        const char* expected;  // null when refused
    };
    const Case cases[] = {
        {"PEGORA_BOARDDATA_HARD_1.txt", "/data/PEGORA_BOARDDATA_HARD_1.txt"},
        {".hidden", "/data/.hidden"},
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"../prefs.sqlite3", nullptr},
        {"a/b", nullptr},
        {"/etc/passwd", nullptr},
        {"a\\b", nullptr},
        {"x..y", nullptr},
        {std::string("a\0b", 3), nullptr},
    };
    for (const auto& c : cases) {
        auto got = joinPath("/data", c.name);
        if (c.expected) {
            EXPECT_EQ(got, std::string(c.expected)) << c.name;
        } else {
            EXPECT_EQ(got, std::nullopt) << c.name;
        }
    }
    // A folder given with its trailing slash must not produce a double slash.
    EXPECT_EQ(joinPath("/data/", "f"), "/data/f");
}

// The variables' values come in as arguments, so the rules are checked without touching the
// environment. An absolute XDG folder wins, a relative or empty one counts as unset, and without a
// home the folder lies below the current directory.
TEST(DataFolderTest, FollowsXdgRules) {
    EXPECT_EQ(dataFolderFor("/xdg", "/home/u"), "/xdg/pegora");
    EXPECT_EQ(dataFolderFor("relative/xdg", "/home/u"), "/home/u/.local/share/pegora");
    EXPECT_EQ(dataFolderFor("", "/home/u"), "/home/u/.local/share/pegora");
    EXPECT_EQ(dataFolderFor(nullptr, "/home/u"), "/home/u/.local/share/pegora");
    EXPECT_EQ(dataFolderFor(nullptr, nullptr), "./pegora-data");
}

TEST(DataFolderTest, TheStateFolderFollowsTheSameRulesUnderItsOwnVariable) {
    EXPECT_EQ(stateFolderFor("/xdg-state", "/home/u"), "/xdg-state/pegora");
    EXPECT_EQ(stateFolderFor("relative", "/home/u"), "/home/u/.local/state/pegora");
    EXPECT_EQ(stateFolderFor(nullptr, "/home/u"), "/home/u/.local/state/pegora");
    // An empty home counts as no home. The fallback is the same folder as for data, so both kinds
    // of file then share it.
    EXPECT_EQ(stateFolderFor(nullptr, ""), "./pegora-data");
}

class LocalFileSystemTest : public ::testing::Test {
protected:
    TempDir dir;
    // Needs the temporary folder, which must stay declared before it. The path has two missing
    // levels and a trailing slash, so construction has to create parents and trim the name.
    LocalFileSystem files{dir.file("data/nested/")};
    // Dereferences the result unchecked, so the name must be one that joinPath accepts.
    std::string in(const std::string& name) { return *joinPath(files.dataFolder(), name); }
};

TEST_F(LocalFileSystemTest, CreatesTheDataFolderAndRoundTripsFiles) {
    EXPECT_TRUE(files.ready());
    EXPECT_EQ(files.dataFolder(), dir.file("data/nested"));
    EXPECT_TRUE(fs::is_directory(files.dataFolder()));

    const std::string a = in("a.txt"), b = in("b.txt");
    EXPECT_FALSE(files.exists(a));
    EXPECT_EQ(files.readTextFile(a), std::nullopt);
    ASSERT_TRUE(files.createTextFile(a, "EASY;1;4;0;ABCD\n"));
    EXPECT_TRUE(files.exists(a));
    // The length of 7 counts five letters, the NUL and the x. Without it the text would end at the
    // NUL and the check could not show that bytes after it survive.
    ASSERT_TRUE(files.createTextFile(a, std::string("short\0x", 7)));  // truncates, keeps bytes
    EXPECT_EQ(files.readTextFile(a), std::string("short\0x", 7));

    ASSERT_TRUE(files.createTextFile(b, "old"));
    ASSERT_TRUE(files.copy(a, b));  // replaces the target
    EXPECT_EQ(files.readTextFile(b), files.readTextFile(a));
    EXPECT_FALSE(files.copy(in("missing"), b));
    EXPECT_EQ(files.readTextFile(b), files.readTextFile(a));  // failed copy leaves target alone

    EXPECT_TRUE(files.remove(a));
    // The result tells whether something was removed, so a second call on the same path reports
    // false.
    EXPECT_FALSE(files.remove(a));
    EXPECT_FALSE(files.exists(a));
    // No temporary files are left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(files.dataFolder()), fs::directory_iterator()), 1);
}

TEST_F(LocalFileSystemTest, FoldersAreNeitherFilesNorRemovable) {
    fs::create_directory(in("sub"));
    EXPECT_FALSE(files.exists(in("sub")));
    EXPECT_FALSE(files.remove(in("sub")));
    EXPECT_FALSE(files.createTextFile(in("sub"), "x"));
    EXPECT_EQ(files.readTextFile(in("sub")), std::nullopt);
    EXPECT_TRUE(fs::is_directory(in("sub")));
    // Writing a file does not create its parent folder.
    EXPECT_FALSE(files.createTextFile(in("no-such-folder") + "/f", "x"));
    // A system call would stop at the NUL and look for "a", a different path from the one given.
    EXPECT_FALSE(files.exists(std::string("a\0b", 3)));
}

TEST(LocalFileSystemFolderTest, UncreatableFolderIsReportedNotFatal) {
    MemoryLog log;
    Log* previous = services().log;
    services().log = &log;
    TempDir dir;
    testing::writeFile(dir.file("plain-file"), "x");
    // The parent is a regular file, so creating the folder fails whatever the user's rights are,
    // even for root.
    LocalFileSystem files(dir.file("plain-file/data"));
    // The log is put back before the checks, so a failing one cannot leave the services pointing
    // at a local object.
    services().log = previous;
    EXPECT_FALSE(files.ready());
    EXPECT_TRUE(log.containsError("could not be created"));
    EXPECT_FALSE(files.createTextFile(files.dataFolder() + "/f", "x"));
}

TEST(AssetTextResourcesTest, FindsNameOrNameDotTxtAndNothingOutside) {
    TempDir dir;
    fs::create_directory(dir.file("assets"));
    testing::writeFile(dir.file("assets/EASYBOARDDATA.txt"), "1;EASY;4;0;ABCD\n");
    testing::writeFile(dir.file("assets/PLAIN"), "plain");
    testing::writeFile(dir.file("assets/BOTH"), "exact");
    testing::writeFile(dir.file("assets/BOTH.txt"), "with extension");
    // Lies one level above the assets, exactly where "../secret" would lead if the name were
    // joined unchecked.
    testing::writeFile(dir.file("secret"), "outside");
    AssetTextResources res(dir.file("assets"));
    EXPECT_EQ(res.loadText("EASYBOARDDATA"), "1;EASY;4;0;ABCD\n");
    EXPECT_EQ(res.loadText("PLAIN"), "plain");
    // Both files exist, and the exact name is tried before the one with the extension.
    EXPECT_EQ(res.loadText("BOTH"), "exact");
    EXPECT_EQ(res.loadText("MISSING"), std::nullopt);
    for (const char* bad : {"../secret", "..", "", "sub/PLAIN", "/etc/hostname"}) EXPECT_EQ(res.loadText(bad), std::nullopt) << bad;
}

TEST(AssetFolderTest, OverrideWinsAndTheBuildCopyIsFound) {
    TempDir dir;
    EXPECT_EQ(findAssetFolder(dir.path()), dir.path());
    // A missing override gives nothing, although a search without an override would find the
    // build's copy.
    EXPECT_EQ(findAssetFolder(dir.file("missing")), std::nullopt);
    // The test binary lives in the build tree, which holds the mirrored assets folder.
    auto found = findAssetFolder();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(fs::path(*found).filename(), "assets");
    EXPECT_TRUE(fs::is_directory(*found));
}

// The first candidate is share/pegora under the parent of the program's folder. Then assets is
// tried in the program's folder and in each folder above it up to the root. A program in the root
// has no such parent and gets /assets alone, and a name without a folder gives no candidates.
TEST(AssetFolderTest, AnInstalledProgramLooksInItsPrefixFirstThenBesideItself) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"/usr/games/pegora", {"/usr/share/pegora", "/usr/games/assets", "/usr/assets", "/assets"}},
        {"/opt/p/bin/pegora", {"/opt/p/share/pegora", "/opt/p/bin/assets", "/opt/p/assets", "/opt/assets", "/assets"}},
        {"/w/build/src/app/pegora",
         {"/w/build/src/share/pegora", "/w/build/src/app/assets", "/w/build/src/assets", "/w/build/assets", "/w/assets"}},
        {"/pegora", {"/assets"}},
        {"pegora", {}},
    };
    for (const auto& [exe, expected] : cases) EXPECT_EQ(assetFolderCandidates(exe), expected) << exe;
}

TEST(AssetFolderTest, TheEnvironmentNamesTheFolderWhenNoOverrideIsGiven) {
    TempDir dir;
    fs::create_directory(dir.file("env"));
    ::setenv("PEGORA_ASSETS", dir.file("env").c_str(), 1);
    EXPECT_EQ(findAssetFolder(), dir.file("env"));
    EXPECT_EQ(findAssetFolder(dir.path()), dir.path()) << "--assets wins over the environment";
    ::setenv("PEGORA_ASSETS", dir.file("missing").c_str(), 1);
    EXPECT_EQ(findAssetFolder(), std::nullopt) << "a folder asked for is never replaced by another";
    // Reports the folder that was asked for even though it does not exist, so a caller can name it
    // in a message.
    EXPECT_EQ(requestedAssetFolder(""), dir.file("missing"));
    ::unsetenv("PEGORA_ASSETS");
    EXPECT_EQ(requestedAssetFolder(""), "");
}

TEST(LocalFileSystemFolderTest, TheDataFolderAndItsFilesArePrivateAndExistingOnesAreTightened) {
    TempDir dir;
    auto modeOf = [](const std::string& p) {
        // Uses lstat, so a link would be judged itself and not through its target. A missing path
        // gives 0, which matches none of the expected modes, and the mask keeps the sticky and
        // set-id bits visible.
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
    };
    // A new data folder and the parents made for it.
    const std::string fresh = dir.file("home/.local/share/pegora");
    {
        LocalFileSystem files(fresh);
        ASSERT_TRUE(files.ready());
        EXPECT_EQ(modeOf(fresh), 0700u);
        // The parents made on the way are private as well, not just the last folder.
        EXPECT_EQ(modeOf(dir.file("home/.local")), 0700u);
        ASSERT_TRUE(files.createTextFile(fresh + "/PEGORA_BOARDDATA_EASY_1.txt", "1;EASY;4;0;ABCD\n"));
        EXPECT_EQ(modeOf(fresh + "/PEGORA_BOARDDATA_EASY_1.txt"), 0600u);
    }
    // A folder left open by an older build: tightened at start, links not followed.
    const std::string old = dir.file("old");
    fs::create_directories(old + "/sub");
    testing::writeFile(old + "/prefs.sqlite3", "x");
    testing::writeFile(old + "/pegora.log", "x");
    testing::writeFile(dir.file("outside.txt"), "x");
    ::chmod(old.c_str(), 0755);
    ::chmod((old + "/sub").c_str(), 0775);
    ::chmod((old + "/prefs.sqlite3").c_str(), 0644);
    ::chmod((old + "/pegora.log").c_str(), 0666);
    ::chmod(dir.file("outside.txt").c_str(), 0644);
    // chmod follows links, so tightening the folder entry by entry without a check would change
    // the outside file from 0644 to 0600.
    fs::create_symlink(dir.file("outside.txt"), old + "/link");
    // Constructing the object does the tightening; no other call is made before the modes are
    // read.
    LocalFileSystem files(old);
    EXPECT_EQ(modeOf(old), 0700u);
    EXPECT_EQ(modeOf(old + "/sub"), 0700u);
    EXPECT_EQ(modeOf(old + "/prefs.sqlite3"), 0600u);
    EXPECT_EQ(modeOf(old + "/pegora.log"), 0600u);
    EXPECT_EQ(modeOf(dir.file("outside.txt")), 0644u) << "a link's target is not the app's";
}

// Mode 01777 is that of a shared temporary folder, where the files belong to several users.
// Tightening it would lock the others out, so both the folder and the file in it must keep their
// modes.
TEST(LocalFileSystemFolderTest, ASharedFolderGivenAsDataFolderIsLeftAsItIs) {
    TempDir dir;
    const std::string shared = dir.file("shared");
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    testing::writeFile(shared + "/someone-elses.txt", "x");
    ::chmod((shared + "/someone-elses.txt").c_str(), 0644);
    LocalFileSystem files(shared);
    struct stat st {};
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 01777u);
    ASSERT_EQ(::stat((shared + "/someone-elses.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(AssetTextResourcesTest, AFifoOrDeviceAsAResourceIsRefusedWithoutBlocking) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("EASYBOARDDATA.txt").c_str(), 0600), 0);
    AssetTextResources resources(dir.path());
    // Opening a FIFO for reading waits until a writer appears, and none does here. The read runs
    // on its own thread so that a hang becomes a failure after five seconds.
    auto pending = std::async(std::launch::async, [&] { return resources.loadText("EASYBOARDDATA"); });
    // The future from std::async waits for its thread when destroyed, so a stuck reader has to be
    // freed before the test can return.
    if (pending.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Unblock the reader so the test can end, then fail.
        const int fd = ::open(dir.file("EASYBOARDDATA.txt").c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
        pending.wait();
        FAIL() << "reading a FIFO blocked";
    }
    EXPECT_EQ(pending.get(), std::nullopt);
    EXPECT_FALSE(isRegularFile(dir.file("EASYBOARDDATA.txt")));
    // The device delivers zero bytes without end, so reading it to its end would not return.
    EXPECT_EQ(readWholeFile("/dev/zero"), std::nullopt) << "a device is no file to read whole";
}

}  // namespace
}  // namespace platform
