// The app's persistent data folder and the few file operations the app needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// File access. Paths are plain UTF-8 texts; no operation throws, failures are results.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The app's persistent data folder, without a trailing '/'. Exists once the service is made.
    virtual std::string dataFolder() const = 0;
    // Whether a regular file exists at the path.
    virtual bool exists(std::string_view path) const = 0;
    // Copies a file, replacing the target. False when it could not be copied.
    virtual bool copy(std::string_view from, std::string_view to) = 0;
    // Deletes a file. False when it did not exist or could not be deleted.
    virtual bool remove(std::string_view path) = 0;
    // Creates (or truncates) a text file and writes the text into it. False on failure.
    virtual bool createTextFile(std::string_view path, std::string_view text) = 0;
    // Reads a whole file, or none when it cannot be read.
    virtual std::optional<std::string> readTextFile(std::string_view path) const = 0;
    // Moves a file to a path where nothing is yet. False when it could not be moved (the file then
    // stays where it was). The default copies and deletes; real file systems rename.
    virtual bool move(std::string_view from, std::string_view to) {
        if (exists(to) || !copy(from, to)) return false;
        if (remove(from)) return true;
        remove(to);
        return false;
    }
};

}  // namespace platform
