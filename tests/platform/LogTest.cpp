// File logs: one flushed line per call, levels marked, bounded size, no crash without a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileLog.h"
#include "platform/FixedClock.h"
#include "TempDir.h"

namespace platform {
namespace {

using testing::readFile;
using testing::TempDir;

TEST(FileLogTest, LinesAreStampedMarkedFlushedAndAppendedAcrossRuns) {
    TempDir dir;
    const std::string path = dir.file(FileLog::kFileName);
    FixedClock clock({2026, 12, 23, 6, 4, 36});
    {
        FileLog log(path, &clock);
        ASSERT_TRUE(log.isOpen());
        log.info("started");
        log.error("ERROR guessColorLen wrong: 3 / 4");
        // Read while the log is still open: each line must already be on disk.
        EXPECT_EQ(readFile(path),
                  "2026-12-23 06:04:36 INFO started\n"
                  "2026-12-23 06:04:36 ERROR ERROR guessColorLen wrong: 3 / 4\n");
    }
    StderrAndFileLog again(path, &clock);
    again.info("two\nlines\r");
    EXPECT_EQ(readFile(path).substr(readFile(path).rfind("2026")), "2026-12-23 06:04:36 INFO two lines \n");
}

TEST(FileLogTest, ALargeOldLogIsRotatedAtOpen) {
    TempDir dir;
    const std::string path = dir.file("pegora.log");
    const std::string big(FileLog::kRotateBytes + 10, 'x');
    testing::writeFile(path, big);
    FileLog log(path);
    log.info("fresh");
    EXPECT_EQ(readFile(path + ".1"), big);
    EXPECT_NE(readFile(path).find("INFO fresh"), std::string::npos);
    EXPECT_LT(readFile(path).size(), 100u);
}

TEST(FileLogTest, UnopenableFileDropsLinesWithoutFailing) {
    TempDir dir;
    FileLog log(dir.file("missing-folder/pegora.log"));
    EXPECT_FALSE(log.isOpen());
    log.info("nowhere");
    log.error("nowhere");
    StderrAndFileLog both(dir.file("missing-folder/pegora.log"));
    EXPECT_FALSE(both.fileOpen());
    both.error("still reaches stderr");
}

}  // namespace
}  // namespace platform
