// MemoryLog: recording and querying logged lines.
#include "platform/MemoryLog.h"

namespace platform {

// Keeps lines of both levels in one vector in arrival order, each with an error flag, and answers
// queries by scanning it; every method holds the same mutex throughout, so a query never meets a
// half-added line.
void MemoryLog::info(std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.push_back({false, std::string(line)});
}

void MemoryLog::error(std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.push_back({true, std::string(line)});
}

std::vector<MemoryLog::Line> MemoryLog::lines() const {
    std::lock_guard lock(mutex_);
    // The copy is made before the lock is released, so the caller's list stays unchanged by later
    // logging or clear().
    return lines_;
}

std::vector<std::string> MemoryLog::errors() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.error) out.push_back(l.text);
    return out;
}

bool MemoryLog::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    // An empty fragment matches the first line, giving false only when nothing is recorded.
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool MemoryLog::containsError(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.error && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void MemoryLog::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
