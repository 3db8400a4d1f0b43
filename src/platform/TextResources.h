// Text resources packaged with the app, loaded by name (e.g. "EASYBOARDDATA").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Loads packaged text assets by resource name. A resource may be stored with an extension
// (EASYBOARDDATA.txt); the name given here never carries one.
class TextResources {
public:
    virtual ~TextResources() = default;
    // The whole text of the resource, or none when no such resource is packaged.
    virtual std::optional<std::string> loadText(std::string_view name) = 0;
};

}  // namespace platform
