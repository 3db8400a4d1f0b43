// AssetTextResources and the search for the assets folder.
#include "platform/AssetTextResources.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/LocalFileSystem.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Finds the assets folder and reads text files from it by name. findAssetFolder honours a
// requested folder first, then walks the candidates derived from the program's path, then tries
// folders fixed at build time; AssetTextResources reads from the folder it is given. Folder checks
// use the non-throwing form, so a path that cannot be examined counts as no folder.
bool isDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

std::string requestedAssetFolder(std::string_view overrideFolder) {
    if (!overrideFolder.empty()) return std::string(overrideFolder);
    const char* env = std::getenv("PEGORA_ASSETS");
    return env != nullptr ? std::string(env) : std::string();
}

std::vector<std::string> assetFolderCandidates(std::string_view exePath) {
    std::vector<std::string> out;
    const fs::path exe(exePath);
    if (!exe.has_parent_path()) return out;
    const fs::path programDir = exe.parent_path();
    // The root is its own parent, so it needs the second test. A program in /usr/games yields
    // /usr/share/pegora.
    if (programDir.has_parent_path() && programDir != programDir.root_path())
        out.push_back((programDir.parent_path() / "share" / "pegora").string());
    fs::path dir = programDir;
    for (int up = 0; up <= 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
        out.push_back((dir / "assets").string());
        // Stops at the root, whose parent is itself and would repeat the same entry: /b/pegora
        // gives /b/assets, then /assets.
        if (dir == dir.root_path()) break;
    }
    return out;
}

std::optional<std::string> findAssetFolder(std::string_view overrideFolder) {
    const std::string requested = requestedAssetFolder(overrideFolder);
    if (!requested.empty()) {
        if (isDir(fs::path(requested))) return requested;
        // A wrong request fails here instead of silently falling back to another folder.
        return std::nullopt;
    }
    std::error_code ec;
    // The link names the running binary whatever the working directory; if it cannot be read, the
    // build-time folders are still tried.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const std::string& folder : assetFolderCandidates(exe.string()))
            if (isDir(folder)) return folder;
    }
#ifdef PEGORA_BUILD_ASSET_DIR
    if (isDir(PEGORA_BUILD_ASSET_DIR)) return std::string(PEGORA_BUILD_ASSET_DIR);
#endif
#ifdef PEGORA_ASSET_DIR
    if (isDir(PEGORA_ASSET_DIR)) return std::string(PEGORA_ASSET_DIR);
#endif
    return std::nullopt;
}

AssetTextResources::AssetTextResources(std::string assetFolder) : folder_(std::move(assetFolder)) {}

std::optional<std::string> AssetTextResources::loadText(std::string_view name) {
    for (const std::string_view suffix : {std::string_view(), std::string_view(".txt")}) {
        auto path = joinPath(folder_, std::string(name) + std::string(suffix));
        if (!path) return std::nullopt;
        // The exact name wins over the .txt form.
        if (auto text = readWholeFile(*path)) return text;
    }
    return std::nullopt;
}

}  // namespace platform
