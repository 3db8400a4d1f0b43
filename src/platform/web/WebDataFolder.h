// The game's data folder in the browser: emscripten's IDBFS, kept in the page's IndexedDB.
#pragma once

#include <functional>
#include <string>

namespace platform::web {

// How the last write of the data folder to IndexedDB went.
enum class DataSyncState {
    Synced,     // every change so far is in IndexedDB (or nothing changed yet)
    QuotaFull,  // the browser refused: the site's storage quota is full
    Failed,     // any other failure (storage disabled, private mode, database error)
};

// Mounts IDBFS at `path` and reads its stored files into memory; calls done(true) once they are
// there (done(false) when IndexedDB cannot be used: the folder then lives in memory for the run).
// Also writes the folder back whenever the page is hidden or closed. Call once, before the files
// are used.
void mountDataFolder(const std::string& path, std::function<void(bool loaded)> done);

// Writes the folder's changes to IndexedDB in the background. A request while a write runs is
// kept and run after it, so the last change always gets written; requests meanwhile are merged.
void syncDataFolder();

// The outcome of the last finished write.
DataSyncState dataSyncState();

// Writes started and finished so far (for tests and benchmarks).
int dataSyncsStarted();
int dataSyncsFinished();

}  // namespace platform::web
