// The log and the analytics files when a FIFO, a link or a folder holds their place in the data folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "platform/FileLog.h"
#include "platform/JsonlAnalytics.h"
#include "platform/MemoryLog.h"
#include "platform/Services.h"
#include "TempDir.h"

namespace platform {
namespace {

using testing::readFile;
using testing::TempDir;

enum class Planted { Fifo, LinkToFile, LinkToFifo, Folder };

const char* nameOf(Planted p) {
    switch (p) {
        case Planted::Fifo: return "FIFO";
        case Planted::LinkToFile: return "link to a file";
        case Planted::LinkToFifo: return "link to a FIFO";
        case Planted::Folder: return "folder";
    }
    return "?";
}

// What a user of each file does in a run: the log at start and for a few lines, the engine
// analytics per event, the event analytics per event, its readiness check and its end at quit.
struct Writer {
    const char* name;
    std::function<void(const std::string& path)> run;
};

const Writer kWriters[] = {
    {"log",
     [](const std::string& path) {
         FileLog log(path);
         EXPECT_FALSE(log.isOpen());
         log.info("a line");
         log.error("another");
     }},
    {"engine analytics",
     [](const std::string& path) {
         JsonlEngineAnalytics engine(path);
         engine.customEvent("APP_START", {{"k", "v"}});
         engine.customEvent("SECOND", {});
     }},
    {"event analytics",
     [](const std::string& path) {
         JsonlEventAnalytics events(path);
         // Going on without the file: no event is an error the hub must report again and again.
         EXPECT_NO_THROW(events.logEvent("APP_START"));
         EXPECT_NO_THROW(events.logEvent("ERROR", "code", "X"));
         std::promise<bool> answer;
         events.checkReadiness([&answer](bool ready) { answer.set_value(ready); });
         EXPECT_FALSE(answer.get_future().get());
     }},
};

// Each writer against each planted thing: it returns promptly (a FIFO nobody reads must not hang
// it, at start or at quit), writes nothing through the link or into the FIFO, leaves the planted
// thing in place, and says once why the file is not used.
TEST(PlantedFilesTest, WritersGoOnWithoutAFileThatIsNotARegularFile) {
    for (const Writer& writer : kWriters) {
        for (Planted planted : {Planted::Fifo, Planted::LinkToFile, Planted::LinkToFifo, Planted::Folder}) {
            SCOPED_TRACE(std::string(writer.name) + " with a " + nameOf(planted));
            TempDir dir;
            const std::string path = dir.file("target");
            const std::string victim = dir.file("victim.txt");
            const std::string fifo = dir.file("fifo");
            testing::writeFile(victim, "precious\n");
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            switch (planted) {
                case Planted::Fifo: ASSERT_EQ(::rename(fifo.c_str(), path.c_str()), 0); break;
                case Planted::LinkToFile: ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0); break;
                case Planted::LinkToFifo: ASSERT_EQ(::symlink(fifo.c_str(), path.c_str()), 0); break;
                case Planted::Folder: ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); break;
            }
            const std::string fifoPath = planted == Planted::Fifo ? path : fifo;

            MemoryLog log;
            Log* previous = services().log;
            services().log = &log;
            ::testing::internal::CaptureStderr();
            auto done = std::async(std::launch::async, [&] { writer.run(path); });
            const bool returned = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            int reader = -1;
            if (!returned) {
                // Free the writer stuck in open(): a reader makes the FIFO open.
                reader = ::open(fifoPath.c_str(), O_RDONLY | O_NONBLOCK);
                done.wait();
            }
            const std::string err = ::testing::internal::GetCapturedStderr();
            services().log = previous;
            EXPECT_TRUE(returned) << "hung on the planted file";
            if (reader >= 0) {
                char buf[256];
                EXPECT_LE(::read(reader, buf, sizeof buf), 0) << "lines were written into the FIFO";
                ::close(reader);
            }
            EXPECT_EQ(readFile(victim), "precious\n") << "lines were written through the link";
            struct stat st {};
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_FALSE(S_ISREG(st.st_mode)) << "the planted thing was replaced";

            // The log speaks on stderr itself; the analytics through the app's log (stderr too).
            std::string said = err;
            int told = 0;
            for (const std::string& line : log.errors()) {
                said += line + "\n";
                if (line.find("going on without") != std::string::npos) ++told;
            }
            EXPECT_NE(said.find(path), std::string::npos) << said;
            EXPECT_NE(said.find("going on without"), std::string::npos) << said;
            if (std::string(writer.name) != "log") {
                EXPECT_EQ(told, 1) << said;
            }
        }
    }
}

}  // namespace
}  // namespace platform
