// Audio that plays nothing and records which clip each source played, and when.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace platform::headless {

// The time of a play comes from a caller-given source (the engine's game time). Sources must not
// outlive the RecordingAudio.
class RecordingAudio final : public Audio {
public:
    // One play() of a source.
    struct Play {
        std::string clip;  // the source's clip at the time ("" when none was set)
        double time = 0;   // game time from the time source
        int source = 0;    // which source played, numbered from 1 in creation order
    };

    explicit RecordingAudio(std::function<double()> now = [] { return 0.0; }) : now_(std::move(now)) {}

    std::unique_ptr<AudioSource> createSource() override;

    // Every play so far, oldest first.
    const std::vector<Play>& plays() const { return plays_; }
    void clear() { plays_.clear(); }
    // Replaces the time source (e.g. once the engine exists).
    void setTimeSource(std::function<double()> now) { now_ = std::move(now); }

private:
    class Source;
    std::function<double()> now_;
    std::vector<Play> plays_;
    int sources_ = 0;
};

}  // namespace platform::headless
