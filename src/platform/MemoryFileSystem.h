// A file system held in memory, for tests of code that writes or copies files.
#pragma once

#include <map>
#include <string>

#include "platform/FileSystem.h"

namespace platform {

// Files are path -> contents; folders are implied. dataFolder() is a fixed fake path.
class MemoryFileSystem final : public FileSystem {
public:
    explicit MemoryFileSystem(std::string dataFolder = "/data") : folder_(std::move(dataFolder)) {}

    std::string dataFolder() const override { return folder_; }
    bool exists(std::string_view path) const override { return files.find(path) != files.end(); }
    bool copy(std::string_view from, std::string_view to) override {
        auto it = files.find(from);
        if (it == files.end()) return false;
        std::string content = it->second;
        files.insert_or_assign(std::string(to), std::move(content));
        return true;
    }
    bool remove(std::string_view path) override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        files.erase(it);
        return true;
    }
    bool createTextFile(std::string_view path, std::string_view text) override {
        if (failWrites) return false;
        files.insert_or_assign(std::string(path), std::string(text));
        return true;
    }
    std::optional<std::string> readTextFile(std::string_view path) const override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }

    // Every file by full path; tests may fill or inspect it directly.
    std::map<std::string, std::string, std::less<>> files;
    // When set, createTextFile fails (plays a full or read-only disk).
    bool failWrites = false;

private:
    std::string folder_;
};

}  // namespace platform
