// Tone and noise rendering for the synthesiser.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Wav.h"

namespace art {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Level of an envelope at time t of a note lasting `duration`.
float envelope(float t, float duration, float attack, float decay, float release) {
    // The three stages multiply, so a short note may still be fading in when its release begins.
    float level = 1.0f;
    if (attack > 0 && t < attack) level *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t / attack);
    // After one time constant the level is about 0.37.
    if (decay > 0) level *= std::exp(-t / decay);
    const float left = duration - t;
    if (release > 0 && left < release)
        level *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * std::max(left, 0.0f) / release);
    return level;
}

}  // namespace

// Rounds up so that a fractional last sample still has room; the zeros matter because notes are
// summed in.
Clip::Clip(float seconds) : samples_(static_cast<size_t>(std::ceil(seconds * kSampleRate)), 0.0f) {}

// Adds to what is already there, so overlapping notes mix, and cuts whatever runs past the end of
// the clip. The start must not be negative, as it is cast to an unsigned index.
void Clip::add(const Tone& tone) {
    const auto first = static_cast<size_t>(tone.start * kSampleRate);
    const auto count = static_cast<size_t>(tone.duration * kSampleRate);
    const float endFreq = tone.freqEnd > 0 ? tone.freqEnd : tone.freq;
    const float glide = tone.glide > 0 ? tone.glide : tone.duration;
    float phase = 0;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Equal times give equal pitch ratios: gliding 320 to 880 Hz passes about 531 Hz halfway.
        // The min holds the end pitch once the glide is over. The start frequency must be above
        // zero.
        float f = tone.freq * std::pow(endFreq / tone.freq, std::min(t / glide, 1.0f));
        if (tone.vibratoHz > 0) f *= std::pow(2.0f, tone.vibratoCents / 1200.0f * std::sin(kTwoPi * tone.vibratoHz * t));
        // Integrating the frequency keeps the wave continuous through glides.
        phase += kTwoPi * f / kSampleRate;
        float v = 0;
        int n = 0;
        for (const auto& [multiple, level] : tone.partials) {
            // Damping follows the position in the list, not the frequency multiple: the first
            // partial has n = 0 and is left undamped.
            const float damp = tone.partialDamping > 0 ? std::exp(-t * tone.partialDamping * static_cast<float>(n)) : 1.0f;
            // The phase is deliberately left unwrapped: with a multiple such as 2.7, wrapping at a
            // full turn would make the partial jump.
            v += level * damp * std::sin(phase * multiple);
            ++n;
        }
        samples_[first + i] += tone.amp * envelope(t, tone.duration, tone.attack, tone.decay, tone.release) * v;
    }
}

void Clip::add(const Noise& noise) {
    const auto first = static_cast<size_t>(noise.start * kSampleRate);
    const auto count = static_cast<size_t>(noise.duration * kSampleRate);
    const float endCut = noise.highCutEnd > 0 ? noise.highCutEnd : noise.highCut;
    const float hpCoef = std::exp(-kTwoPi * noise.lowCut / kSampleRate);
    float low = 0, highState = 0, prevIn = 0;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The state lives in the clip, so a second burst continues the sequence, and the result
        // depends on the order of the noise calls.
        noiseState_ = noiseState_ * 1664525u + 1013904223u;
        // Takes the upper 24 bits, which a float holds exactly, and maps them to -1 up to just
        // below 1. The low bits of such a generator repeat quickly.
        const float white = static_cast<float>(noiseState_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        // One-pole low-pass (sweeping corner) then one-pole high-pass.
        const float cut = noise.highCut * std::pow(endCut / noise.highCut, t / noise.duration);
        const float lpCoef = 1.0f - std::exp(-kTwoPi * cut / kSampleRate);
        low += lpCoef * (white - low);
        // Needs the previous low-pass output, so prevIn may only be updated afterwards.
        highState = hpCoef * (highState + low - prevIn);
        prevIn = low;
        samples_[first + i] +=
            noise.amp * envelope(t, noise.duration, noise.attack, noise.decay, noise.release) * highState;
    }
}

std::vector<float> Clip::finish(float peak) {
    float loudest = 0;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    // A silent clip gets zero gain instead of a division by zero.
    const float gain = loudest > 0 ? peak / loudest : 0.0f;
    const size_t fadeIn = std::min(samples_.size(), static_cast<size_t>(0.002f * kSampleRate));
    const size_t fadeOut = std::min(samples_.size(), static_cast<size_t>(0.006f * kSampleRate));
    std::vector<float> out(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
        float g = gain;
        // Fades come after the gain, so a loudest sample lying inside a fade ends up below the
        // peak.
        if (i < fadeIn) g *= static_cast<float>(i) / static_cast<float>(fadeIn);
        const size_t left = samples_.size() - 1 - i;
        if (left < fadeOut) g *= static_cast<float>(left) / static_cast<float>(fadeOut);
        out[i] = samples_[i] * g;
    }
    return out;
}

}  // namespace art
