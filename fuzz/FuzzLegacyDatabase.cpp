// Fuzz target: the bytes of the older edition's database file "pegoradyn" in the data folder. The
// import must read what it can, skip or report the rest, never crash, and never delete the file
// unless it imported it cleanly.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzHost.h"
#include "persistence/PegoraDatabaseMigration.h"
#include "platform/FixedClock.h"
#include "platform/LocalFileSystem.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Services.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::MemoryLog log;
    static platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    // The data folder of the fuzzed file; made before the file system that uses it, so it is
    // removed after it when the process ends (a replay of the seeds leaves nothing behind).
    struct ScratchFolder {
        fs::path path;
        ~ScratchFolder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const ScratchFolder scratch{fs::temp_directory_path() / ("pegora-fuzz-legacy-" + std::to_string(::getpid()))};
    const fs::path& folder = scratch.path;
    static platform::LocalFileSystem files(folder.string());
    platform::MemoryPreferenceStore store;
    platform::services().log = &log;
    platform::services().clock = &clock;
    platform::services().files = &files;
    platform::services().prefs = &store;
    log.clear();

    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
    const fs::path db = folder / "pegoradyn";
    {
        std::ofstream out(db, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    pegora_fuzz::FuzzHost host;
    PegoraDatabaseMigration migration(&host);
    migration.StartDatabaseMigration();
    if (migration.lastConnection != nullptr) std::abort();
    // Deleted only after a clean import, and then the import is marked done.
    if (!fs::exists(db) && !host.prefs.IsDatabaseMigrated()) std::abort();
    if (!fs::exists(db) && migration.hasErrorMigating) std::abort();
    return 0;
}
