// The game's eight sound effects, each named after the sound-manager field that plays it.
#pragma once

#include <string>
#include <vector>

namespace art {

// One synthesised effect: file stem and mono samples at kSampleRate.
struct SoundClip {
    std::string name;
    std::vector<float> samples;
};

// Every effect, in the order the sound manager declares its clips.
std::vector<SoundClip> makeSounds();

}  // namespace art
