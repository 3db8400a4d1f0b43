// Text resources read from the packaged assets folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextResources.h"

namespace platform {

// The assets folder asked for by the user: the override (--assets) when given, else the
// environment's PEGORA_ASSETS, else "" (none asked for).
std::string requestedAssetFolder(std::string_view overrideFolder);

// The folders that may hold the assets of a program at `exePath`, in the order they are tried:
// <prefix>/share/pegora for a program installed as <prefix>/games/pegora (or <prefix>/bin/pegora),
// then an "assets" folder next to the program or up to three folders above it (a build tree).
std::vector<std::string> assetFolderCandidates(std::string_view exePath);

// The assets folder: the requested one when one is asked for (none when it is not a folder);
// otherwise the first candidate folder of the running program (assetFolderCandidates); otherwise
// the build's copy, then the source tree's folder.
std::optional<std::string> findAssetFolder(std::string_view overrideFolder = {});

// Loads <folder>/<NAME>, else <folder>/<NAME>.txt. Names that are not plain file names (holding
// '/', "..", ...) load nothing, so a resource name can never reach outside the folder.
class AssetTextResources final : public TextResources {
public:
    explicit AssetTextResources(std::string assetFolder);

    std::optional<std::string> loadText(std::string_view name) override;

    // The folder resources are read from.
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace platform
