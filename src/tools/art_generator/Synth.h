// A tiny additive synthesiser: enveloped tones and filtered noise mixed into one clip.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace art {

// One enveloped note. Times are seconds from the clip start.
struct Tone {
    float start = 0;
    float duration = 0.1f;
    float freq = 440;          // pitch at the start
    float freqEnd = 0;         // pitch reached at the end of `glide`; 0 keeps `freq`
    float glide = 0;           // seconds of the exponential pitch glide; 0 means the whole note
    float amp = 0.5f;
    float attack = 0.005f;     // raised-cosine fade in
    float decay = 0;           // exponential time constant; 0 holds the level
    float release = 0.01f;     // raised-cosine fade out at the note's end
    float vibratoHz = 0;
    float vibratoCents = 0;
    // (frequency multiple, relative amplitude) pairs; one pure sine by default.
    std::vector<std::pair<float, float>> partials{{1.0f, 1.0f}};
    // Extra decay per partial number: higher partials die sooner, as on a struck bar.
    float partialDamping = 0;
};

// A burst of noise through a sweeping band-pass. Times in seconds.
struct Noise {
    float start = 0;
    float duration = 0.05f;
    float amp = 0.2f;
    float attack = 0.002f;
    float decay = 0;
    float release = 0.01f;
    float lowCut = 200;        // high-pass corner, Hz
    float highCut = 4000;      // low-pass corner at the start, Hz
    float highCutEnd = 0;      // low-pass corner at the end; 0 keeps `highCut`
};

// A mono clip under construction.
class Clip {
public:
    explicit Clip(float seconds);

    void add(const Tone& tone);
    void add(const Noise& noise);

    // Scales the clip so its loudest sample is `peak`, and fades the first and
    // last few milliseconds so the clip starts and stops without a click.
    std::vector<float> finish(float peak);

private:
    std::vector<float> samples_;
    uint32_t noiseState_ = 0x2545F491u;  // fixed seed: the same clip every run
};

}  // namespace art
