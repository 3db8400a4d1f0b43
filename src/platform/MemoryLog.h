// A log that keeps every line in memory, for tests that check what was logged.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace platform {

// Records lines in order. Safe to call from several threads (background checks may log).
class MemoryLog final : public Log {
public:
    // One recorded line and its level.
    struct Line {
        bool error = false;
        std::string text;
    };

    void info(std::string_view line) override;
    void error(std::string_view line) override;

    // A copy of every line recorded so far, oldest first.
    std::vector<Line> lines() const;
    // The texts of the error-level lines only.
    std::vector<std::string> errors() const;
    // Whether any line (of either level) contains the fragment.
    bool contains(std::string_view fragment) const;
    // Whether any error-level line contains the fragment.
    bool containsError(std::string_view fragment) const;
    // Forgets every recorded line.
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace platform
