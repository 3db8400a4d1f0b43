// JSON-lines analytics: what lands in the files, escaping, failures, and the readiness thread.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/FixedClock.h"
#include "platform/JsonlAnalytics.h"
#include "platform/MemoryLog.h"
#include "platform/Services.h"
#include "TempDir.h"

namespace platform {
namespace {

using nlohmann::json;
using testing::TempDir;

// Each line is parsed on its own, so a broken or blank line makes json::parse throw and fails the
// calling test. That makes this helper a check of the line format as well as a reader.
std::vector<json> readLines(const std::string& path) {
    std::istringstream in(testing::readFile(path));
    std::vector<json> out;
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

TEST(JsonlAnalyticsTest, EngineEventsAreOneJsonLineEachWithOptionalParams) {
    TempDir dir;
    FixedClock clock({2025, 3, 4, 5, 6, 7});
    const std::string path = dir.file(JsonlEngineAnalytics::kFileName);
    JsonlEngineAnalytics engine(path, &clock);
    engine.customEvent("MAIN_MENU", {});
    // The note holds the characters JSON must escape: quote, newline, tab and backslash. An
    // unescaped newline would split the event into two lines. The bytes of bad can't occur in
    // UTF-8.
    engine.customEvent("BOARD_FINISHED", {{"board", "12"}, {"note", "say \"hi\"\n\ttab\\"}, {"bad", "\xff\xfe"}});

    const auto lines = readLines(path);
    ASSERT_EQ(lines.size(), 2u);
    // The documented line form, field order included: time, event, params.
    const std::string raw = testing::readFile(path);
    // The raw text is compared because parsed objects compare equal whatever their key order. The
    // first line has 50 characters and its newline, hence 51; the second check starts there and
    // covers the 65 characters up to the opening brace of params.
    EXPECT_EQ(raw.substr(0, 51), R"({"time":"2025-03-04 05:06:07","event":"MAIN_MENU"})" "\n");
    EXPECT_EQ(raw.substr(51, 65), R"({"time":"2025-03-04 05:06:07","event":"BOARD_FINISHED","params":{)");
    EXPECT_EQ(lines[0], json::parse(R"({"time":"2025-03-04 05:06:07","event":"MAIN_MENU"})"));
    EXPECT_EQ(lines[1]["event"], "BOARD_FINISHED");
    EXPECT_EQ(lines[1]["params"]["board"], "12");
    EXPECT_EQ(lines[1]["params"]["note"], "say \"hi\"\n\ttab\\");
    // Each of the two bad bytes turns into its own replacement character of three bytes, so two
    // bytes go in and six come out.
    EXPECT_EQ(lines[1]["params"]["bad"], "\xEF\xBF\xBD\xEF\xBF\xBD");  // invalid bytes replaced, event kept
}

TEST(JsonlAnalyticsTest, NamedEventsAndErrorReportsAppendToTheirFile) {
    TempDir dir;
    const std::string path = dir.file(JsonlEventAnalytics::kFileName);
    {
        // This scope closes the first writer before the same path is opened again below, as a
        // restart of the app would. Three lines at the end prove that reopening appends and does
        // not truncate.
        JsonlEventAnalytics events(path);
        EXPECT_EQ(events.shortName(), "eventlog");
        events.logEvent("APP_START");
        events.logEvent("ERROR_REPORT", "code", "CLOUD_WEB_REQUEST_ERROR");
    }
    JsonlEventAnalytics reopened(path);
    reopened.logEvent("SECOND_RUN");
    const auto lines = readLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "APP_START");
    EXPECT_FALSE(lines[0].contains("params"));
    EXPECT_EQ(lines[1]["params"], json::parse(R"({"code":"CLOUD_WEB_REQUEST_ERROR"})"));
    EXPECT_EQ(lines[2]["event"], "SECOND_RUN");
    // No clock was passed in, so the time can't be compared with a fixed text; it is enough that
    // it parses.
    EXPECT_TRUE(LocalDateTime::parseInvariant(lines[2]["time"].get<std::string>()).has_value());
}

TEST(JsonlAnalyticsTest, UnwritableFileThrowsForEventsAndLogsForEngine) {
    TempDir dir;
    MemoryLog log;
    Log* previous = services().log;
    // The engine writer reports a failed write through the shared log and not by throwing, so the
    // log is swapped to catch the message. The old pointer has to be back before the local log is
    // destroyed.
    services().log = &log;
    // The parent folder does not exist, so the file can't be created. Building the writer succeeds
    // all the same, and the failure shows at the first event.
    JsonlEventAnalytics events(dir.file("missing/analytics-events.jsonl"));
    EXPECT_THROW(events.logEvent("X"), std::runtime_error);
    EXPECT_THROW(events.logEvent("X", "p", "v"), std::runtime_error);
    JsonlEngineAnalytics engine(dir.file("missing/analytics-engine.jsonl"));
    engine.customEvent("Y", {});
    services().log = previous;
    EXPECT_TRUE(log.containsError("could not write event Y"));
}

TEST(JsonlAnalyticsTest, ReadinessAnswersOnceFromAnotherThread) {
    TempDir dir;
    struct Case {
        std::string path;
        bool ready;
    };
    for (const Case& c : {Case{dir.file("analytics-events.jsonl"), true}, Case{dir.file("missing/x.jsonl"), false}}) {
        // The promise, the future and the counter are declared outside the inner block because the
        // callback refers to them from another thread. They have to outlive the writer, whose
        // destructor waits for that thread.
        std::promise<std::pair<bool, std::thread::id>> answer;
        auto future = answer.get_future();
        int calls = 0;
        {
            JsonlEventAnalytics events(c.path);
            events.checkReadiness([&](bool ready) {
                ++calls;
                answer.set_value({ready, std::this_thread::get_id()});
            });
            // The wait is bounded, so a callback that does not come fails the test after ten
            // seconds instead of hanging it.
            ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        }  // the destructor joins the thread, so calls is final here
        const auto [ready, thread] = future.get();
        EXPECT_EQ(ready, c.ready) << c.path;
        // A different thread id shows that the callback does not run inside checkReadiness on the
        // caller's thread; callers need to hand the answer over themselves.
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(calls, 1);
    }
}

TEST(JsonlAnalyticsTest, FilesAreBoundedInGenerationsPrivateAndValuesCut) {
    TempDir dir;
    FixedClock clock({2025, 3, 4, 5, 6, 7});
    const std::string path = dir.file(JsonlEventAnalytics::kFileName);
    {
        JsonlEventAnalytics events(path, &clock);
        // A 10 MB value is cut; the line stays one valid JSON object.
        events.logEvent("ERROR_REPORT", "message", std::string(10 << 20, 'x'));
        const auto lines = readLines(path);
        ASSERT_EQ(lines.size(), 1u);
        // The 40 extra bytes leave room for a note that the value was cut; the kept text itself
        // has to stay near the limit.
        EXPECT_LT(lines[0]["params"]["message"].get<std::string>().size(), kAnalyticsMaxValueBytes + 40);
        const std::string filler(900, 'p');
        // Each line carries 900 bytes of filler plus its JSON frame, so the loop writes about five
        // full files or more and forces several rotations.
        for (int i = 0; i < int(5 * kAnalyticsMaxFileBytes / 900); ++i) events.logEvent("E", "n", filler);
    }
    JsonlEngineAnalytics engine(dir.file(JsonlEngineAnalytics::kFileName), &clock);
    engine.customEvent("MAIN_MENU", {{"k", std::string(5000, 'y')}});
    // Generation 0 is the current file without a suffix, and older ones are path.1, path.2 and so
    // on. With the current one, kAnalyticsGenerations + 1 files must exist, and the next number
    // must not.
    for (int g = 0; g <= kAnalyticsGenerations; ++g) {
        const std::string file = g == 0 ? path : path + "." + std::to_string(g);
        const std::string bytes = testing::readFile(file);
        ASSERT_FALSE(bytes.empty()) << file;
        EXPECT_LE(bytes.size(), std::size_t(kAnalyticsMaxFileBytes)) << file;
        // A line torn apart by a rotation would make json::parse throw here.
        EXPECT_NO_THROW(readLines(file)) << file << " holds whole lines only";
    }
    EXPECT_FALSE(std::filesystem::exists(path + "." + std::to_string(kAnalyticsGenerations + 1)));
    for (const std::string& file : {path, dir.file(JsonlEngineAnalytics::kFileName)}) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // The mask drops the file type bits from st_mode and leaves the permissions: read and
        // write for the owner, nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
    // The engine writer cuts values too; the 200 bytes cover the time, the event name and the JSON
    // around the value.
    EXPECT_LT(testing::readFile(dir.file(JsonlEngineAnalytics::kFileName)).size(), kAnalyticsMaxValueBytes + 200);
}

}  // namespace
}  // namespace platform
