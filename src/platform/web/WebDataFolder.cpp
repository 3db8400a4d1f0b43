// WebDataFolder: IDBFS mount, load and background writes, with the page-hide hook.
#include "platform/web/WebDataFolder.h"

#include <emscripten.h>

#include <utility>

#include "platform/web/WebWake.h"

namespace platform::web {
namespace {

// Copies the data folder between emscripten's in-memory file system and IndexedDB, with one write
// running at a time. mountDataFolder reads the folder in and hooks page hiding; syncDataFolder
// starts a write or, while one runs, marks another as due. The JavaScript side answers through the
// exported pegora functions, which update the one shared FolderState.
struct FolderState {
    std::function<void(bool)> loaded;
    bool writing = false;
    bool again = false;
    DataSyncState state = DataSyncState::Synced;
    int started = 0;
    int finished = 0;
};

FolderState& folder() {
    static FolderState s;
    return s;
}

void startWrite() {
    FolderState& f = folder();
    f.writing = true;
    // This write takes the folder as it is now, so it covers the requests merged so far: three
    // during one write cause one more, not three.
    f.again = false;
    ++f.started;
    EM_ASM({
        FS.syncfs(false, function(err) {
            var code = 0;
            if (err) {
                var text = String(err && (err.name || err.message || err));
                code = /quota/i.test(text) ? 2 : 1;
                console.error("pegora: data folder not written to IndexedDB: " + text);
            }
            _pegora_web_data_written(code);
        });
    });
}

}  // namespace
}  // namespace platform::web

extern "C" {

// The browser's answer to the first read of the folder (1: read, 0: IndexedDB unusable).
EMSCRIPTEN_KEEPALIVE void pegora_web_data_loaded(int ok) {
    auto& f = platform::web::folder();
    // Moved out and reset before the call, so a handler runs at most once and may itself set a new
    // one.
    auto done = std::move(f.loaded);
    f.loaded = nullptr;
    if (done) done(ok != 0);
}

// The browser's answer to a write (0: written, 2: quota full, 1: other failure).
EMSCRIPTEN_KEEPALIVE void pegora_web_data_written(int code) {
    using platform::web::DataSyncState;
    auto& f = platform::web::folder();
    // Cleared before again is checked, as startWrite sets it back to true; cleared afterwards, it
    // would let a second write overlap the first.
    f.writing = false;
    ++f.finished;
    f.state = code == 0 ? DataSyncState::Synced : code == 2 ? DataSyncState::QuotaFull : DataSyncState::Failed;
    if (f.again) platform::web::startWrite();
    platform::web::wakeLoop();
}

// The page is being hidden or closed: what is in memory is written now.
EMSCRIPTEN_KEEPALIVE void pegora_web_page_hidden() { platform::web::syncDataFolder(); }
}

namespace platform::web {

void mountDataFolder(const std::string& path, std::function<void(bool)> done) {
    folder().loaded = std::move(done);
    EM_ASM(
        {
            var path = UTF8ToString($0);
            try {
                // mkdir throws when the folder already exists, which is no obstacle to mounting on
                // it.
                FS.mkdir(path);
            } catch (e) {
            }
            try {
                FS.mount(IDBFS, {}, path);
            } catch (e) {
                console.error("pegora: IndexedDB folder not mounted: " + e);
                // Reports the failure and stops before the page hooks are added, so hiding the
                // page triggers no write in this case.
                _pegora_web_data_loaded(0);
                return;
            }
            var hidden = function() { _pegora_web_page_hidden(); };
            document.addEventListener("visibilitychange", function() {
                if (document.visibilityState === "hidden") hidden();
            });
            window.addEventListener("pagehide", hidden);
            FS.syncfs(true, function(err) {
                if (err) console.error("pegora: data folder not read from IndexedDB: " + err);
                _pegora_web_data_loaded(err ? 0 : 1);
            });
        },
        path.c_str());
}

void syncDataFolder() {
    FolderState& f = folder();
    if (f.writing) {
        f.again = true;
        return;
    }
    startWrite();
}

DataSyncState dataSyncState() { return folder().state; }
int dataSyncsStarted() { return folder().started; }
int dataSyncsFinished() { return folder().finished; }

}  // namespace platform::web
