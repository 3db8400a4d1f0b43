// AssetTextResources and the search for the assets folder.
#include "platform/AssetTextResources.h"

#include <filesystem>
#include <system_error>

#include "platform/LocalFileSystem.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Picks the assets folder by trying places in a fixed order, then loads texts from it by name. The
// folder test takes an error code, so a missing or unreadable path counts as no folder instead of
// throwing.
bool isDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

std::optional<std::string> findAssetFolder(std::string_view overrideFolder) {
    if (!overrideFolder.empty()) {
        if (isDir(fs::path(overrideFolder))) return std::string(overrideFolder);
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        // Tests at most four folders: for /a/b/c/d/app these are /a/b/c/d, /a/b/c, /a/b and /a.
        for (int up = 0; up <= 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
            if (isDir(dir / "assets")) return (dir / "assets").string();
            // The parent of the root is the root itself, so going on would only test it again.
            if (dir == dir.root_path()) break;
        }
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
        // A failed read moves on to the .txt form, so the exact name wins when both files exist.
        if (auto text = readWholeFile(*path)) return text;
    }
    return std::nullopt;
}

}  // namespace platform
