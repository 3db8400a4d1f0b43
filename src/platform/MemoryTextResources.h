// Text resources held in memory, for tests that need packaged data without files.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TextResources.h"

namespace platform {

// Resources set by the test; counts loads so caching callers can be checked.
class MemoryTextResources final : public TextResources {
public:
    // Adds or replaces a resource.
    void set(std::string_view name, std::string_view text) { texts_[std::string(name)] = std::string(text); }
    // Removes a resource; later loads return none.
    void erase(std::string_view name) { texts_.erase(std::string(name)); }

    std::optional<std::string> loadText(std::string_view name) override {
        ++loads_[std::string(name)];
        auto it = texts_.find(name);
        if (it == texts_.end()) return std::nullopt;
        return it->second;
    }

    // How often loadText was asked for this name (found or not).
    int loadCount(std::string_view name) const {
        auto it = loads_.find(name);
        return it == loads_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, int, std::less<>> loads_;
};

}  // namespace platform
