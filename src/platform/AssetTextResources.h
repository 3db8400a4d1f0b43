// Text resources read from the packaged assets folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/TextResources.h"

namespace platform {

// The assets folder: the override when given (none when it is not a folder); otherwise the first
// "assets" folder found next to the running executable or up to three folders above it (the build
// copies assets/ into the build folder); otherwise the build's copy, then the source tree's folder.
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
