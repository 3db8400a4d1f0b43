// The data folder on the local disk and file operations on real files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace platform {

// folder + "/" + name, or none when name is not a plain file name: empty, ".", "..", or holding
// '/', '\\', ".." or a NUL byte. Use it wherever a name comes from outside the code.
std::optional<std::string> joinPath(std::string_view folder, std::string_view name);

// Whether path names a regular file (after following links). A FIFO, a device or a folder given
// as a resource would block or fail the reader that opens it, so readers check first.
bool isRegularFile(std::string_view path);

// The whole content of a regular file, or none when it cannot be read (missing, a folder, a FIFO
// or a device: such a file is never read, so opening it cannot block).
std::optional<std::string> readWholeFile(std::string_view path);

// The data folder the XDG rules give for the app: $XDG_DATA_HOME/pegora when XDG_DATA_HOME is an
// absolute path, else <home>/.local/share/pegora; "./pegora-data" when no home is known.
std::string dataFolderFor(const char* xdgDataHome, const char* home);
// dataFolderFor applied to the environment (HOME falling back to the password database).
std::string defaultDataFolder();

// The state folder the XDG rules give for the app's logs and analytics: $XDG_STATE_HOME/pegora
// when XDG_STATE_HOME is an absolute path, else <home>/.local/state/pegora; "./pegora-data" (the
// data folder's own fallback) when no home is known.
std::string stateFolderFor(const char* xdgStateHome, const char* home);
// stateFolderFor applied to the environment, like defaultDataFolder.
std::string defaultStateFolder();

// Makes a data folder private to its user (the XDG rule): the folder 0700, the files and folders
// directly in it without any group or other access. Only what the user owns is changed, nothing is
// followed through a symbolic link, and a shared folder (sticky, like /tmp) or "/" is left as it
// is, so a data folder pointed at the wrong place cannot lock others out of it. Returns the number
// of entries whose mode was changed.
int makeFolderPrivate(const std::string& folder);

// Real files. The data folder (a setting) is created with its missing parents, 0700, when missing,
// and made private at start (makeFolderPrivate): it holds the device identifier, the player's only
// identity on the match server. Writes go to a private temporary file in the same folder that is
// renamed over the target, so a crash never leaves a half-written file under the target's name.
class LocalFileSystem final : public FileSystem {
public:
    explicit LocalFileSystem(std::string dataFolder = defaultDataFolder());

    // Whether the data folder exists (creating it may have failed; the failure is logged).
    bool ready() const { return ready_; }

    std::string dataFolder() const override { return folder_; }
    bool exists(std::string_view path) const override;
    bool copy(std::string_view from, std::string_view to) override;
    bool remove(std::string_view path) override;
    bool createTextFile(std::string_view path, std::string_view text) override;
    std::optional<std::string> readTextFile(std::string_view path) const override;
    bool move(std::string_view from, std::string_view to) override;

private:
    std::string folder_;
    bool ready_ = false;
};

}  // namespace platform
