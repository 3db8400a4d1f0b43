// File logs: one flushed line per call, levels marked, bounded size, no crash without a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/FileLog.h"
#include "platform/FixedClock.h"
#include "TempDir.h"

namespace platform {
namespace {

using testing::readFile;
using testing::TempDir;
namespace fs = std::filesystem;

TEST(FileLogTest, LinesAreStampedMarkedFlushedAndAppendedAcrossRuns) {
    TempDir dir;
    const std::string path = dir.file(FileLog::kFileName);
    // The fixed time makes the whole file predictable, so it can be compared as text.
    FixedClock clock({2026, 12, 23, 6, 4, 36});
    {
        FileLog log(path, &clock);
        ASSERT_TRUE(log.isOpen());
        log.info("started");
        // The message starts with its own ERROR. The log puts its level in front without looking
        // at the text, so the word appears twice in the expected line.
        log.error("ERROR guessColorLen wrong: 3 / 4");
        // Read while the log is still open: each line must already be on disk.
        EXPECT_EQ(readFile(path),
                  "2026-12-23 06:04:36 INFO started\n"
                  "2026-12-23 06:04:36 ERROR ERROR guessColorLen wrong: 3 / 4\n");
    }
    // A second log on the same path, opened after the first is closed; it has to add to the file
    // and keep the earlier lines.
    StderrAndFileLog again(path, &clock);
    again.info("two\nlines\r");
    // rfind finds the stamp of the last line. The newline and the carriage return each become one
    // space, which is why the text ends in a space, and one call stays one line.
    EXPECT_EQ(readFile(path).substr(readFile(path).rfind("2026")), "2026-12-23 06:04:36 INFO two lines \n");
}

TEST(FileLogTest, ALargeOldLogIsRotatedAtOpenAndOversizedOldGenerationsAreCut) {
    TempDir dir;
    const std::string path = dir.file("pegora.log");
    std::string big;
    // The numbered lines go just past the limit, so opening has to rotate, and the numbers make it
    // possible to tell which part was kept.
    for (int i = 0; big.size() <= std::size_t(FileLog::kRotateBytes) + 10; ++i) big += "old line " + std::to_string(i) + "\n";
    testing::writeFile(path, big);
    // An 8 MB first generation left by an older build, and a generation past the kept number.
    const std::string huge = std::string(8 << 20, 'h') + "\nnewest of the huge one\n";
    testing::writeFile(path + ".1", huge);
    testing::writeFile(path + "." + std::to_string(FileLog::kGenerations + 1), "too old");
    FileLog log(path);
    log.info("fresh");
    // The old log became .1, cut to its newest whole lines within the limit.
    const std::string first = readFile(path + ".1");
    EXPECT_LE(first.size(), std::size_t(FileLog::kRotateBytes));
    // What was kept is exactly the end of the old log, so the cut removed text from the front
    // alone.
    EXPECT_EQ(big.substr(big.size() - first.size()), first);
    EXPECT_EQ(first.rfind("old line ", 0), 0u) << "starts at a whole line";
    const std::string second = readFile(path + ".2");
    EXPECT_LE(second.size(), std::size_t(FileLog::kRotateBytes));
    EXPECT_NE(second.find("newest of the huge one"), std::string::npos);
    EXPECT_FALSE(fs::exists(path + "." + std::to_string(FileLog::kGenerations + 1)));
    EXPECT_NE(readFile(path).find("INFO fresh"), std::string::npos);
    // The current file starts again from nothing and holds the one new line; old text left in it
    // would exceed 100 bytes by far.
    EXPECT_LT(readFile(path).size(), 100u);
}

TEST(FileLogTest, RotatesBySizeWhileRunningAndKeepsAFewBoundedGenerations) {
    TempDir dir;
    const std::string path = dir.file("pegora.log");
    FixedClock clock({2026, 12, 23, 6, 4, 36});
    FileLog log(path, &clock);
    const std::string text(1000, 'v');
    // Each line is longer than 1000 bytes, so this count writes more than six times the limit and
    // the log has to rotate repeatedly while it stays open.
    const int lines = int(6 * FileLog::kRotateBytes / 1000);
    for (int i = 0; i < lines; ++i) log.info(std::to_string(i) + " " + text);
    log.error("last line");
    EXPECT_NE(readFile(path).find("last line"), std::string::npos);
    for (int g = 0; g <= FileLog::kGenerations; ++g) {
        const std::string file = g == 0 ? path : path + "." + std::to_string(g);
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string bytes = readFile(file);
        EXPECT_LE(bytes.size(), std::size_t(FileLog::kRotateBytes)) << file;
        EXPECT_EQ(bytes.rfind("2026-12-23 06:04:36 ", 0), 0u) << file << " starts with a whole line";
        EXPECT_EQ(bytes.back(), '\n') << file;
    }
    EXPECT_FALSE(fs::exists(path + "." + std::to_string(FileLog::kGenerations + 1)));
    // The newest old generation ends right before the current file begins.
    const std::string first = readFile(path + ".1");
    // Skips the five characters of the level and its space, then takes twelve more, which begin
    // with the line number. stoi stops at the space after it: from 1234 vvvvvvv it reads 1234.
    const std::string tail = first.substr(first.rfind("INFO ") + 5, 12);
    const int lastInFirst = std::stoi(tail);
    // The current file must hold the next number, so no line was lost at the rotation. The space
    // at the end keeps 12 from matching 123.
    EXPECT_NE(readFile(path).find("INFO " + std::to_string(lastInFirst + 1) + " "), std::string::npos);
}

TEST(FileLogTest, AHugeValueIsCutToASaneLineAndTheFileIsPrivate) {
    TempDir dir;
    const std::string path = dir.file("pegora.log");
    FileLog log(path);
    // A damaged round string of 10 MB, with a multi-byte character at the cut.
    std::string value = std::string(FileLog::kMaxLineBytes - 1, 'A') + "\xC3\xA7" + std::string(10 << 20, 'B');
    log.error("ERROR invalid round: " + value);
    const std::string bytes = readFile(path);
    // The 100 bytes above the limit are room for the time, the level and the note about the cut.
    EXPECT_LT(bytes.size(), FileLog::kMaxLineBytes + 100);
    // The note gives the size of the whole message: the value plus the 21 bytes of text in front
    // of it.
    EXPECT_NE(bytes.find("...[cut, " + std::to_string(value.size() + 21) + " bytes]"), std::string::npos);
    EXPECT_EQ(bytes.find("\xC3 "), std::string::npos) << "a character is never split";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileLogTest, UnopenableFileDropsLinesWithoutFailing) {
    TempDir dir;
    FileLog log(dir.file("missing-folder/pegora.log"));
    // The constructor does not throw when the file can't be opened; isOpen is how a caller finds
    // out, and the two calls below must simply return.
    EXPECT_FALSE(log.isOpen());
    log.info("nowhere");
    log.error("nowhere");
    StderrAndFileLog both(dir.file("missing-folder/pegora.log"));
    EXPECT_FALSE(both.fileOpen());
    // The file part is closed here, yet the call still has to go through to stderr and return
    // normally.
    both.error("still reaches stderr");
}

}  // namespace
}  // namespace platform
