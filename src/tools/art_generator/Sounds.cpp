// Synthesis recipes of the sound effects: clicks, plops, chimes and the two end-of-match tunes.
#include "Sounds.h"

#include <cmath>

#include "Synth.h"

namespace art {

namespace {

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
float note(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// A bright, struck timbre: inharmonic upper partials that fade fast.
const std::vector<std::pair<float, float>> kBell{{1.0f, 1.0f}, {2.0f, 0.35f}, {3.01f, 0.15f}, {4.2f, 0.06f}};
// A warm brass-like timbre for the tunes.
const std::vector<std::pair<float, float>> kBrass{{1.0f, 1.0f}, {2.0f, 0.55f}, {3.0f, 0.32f}, {4.0f, 0.18f}, {5.0f, 0.09f}};
// Odd partials only: a soft, hollow square-ish tone for refusals and the losing tune.
const std::vector<std::pair<float, float>> kHollow{{1.0f, 1.0f}, {3.0f, 0.30f}, {5.0f, 0.12f}, {7.0f, 0.05f}};

// Button press: a short, soft tick with a little body.
std::vector<float> buttonPress() {
    Clip c(0.07f);
    c.add(Tone{.duration = 0.06f, .freq = 1500, .freqEnd = 1100, .amp = 0.6f, .attack = 0.001f, .decay = 0.012f,
               .release = 0.01f, .partials = {{1.0f, 1.0f}, {2.7f, 0.2f}}});
    c.add(Noise{.duration = 0.012f, .amp = 0.25f, .attack = 0.0005f, .decay = 0.003f, .release = 0.004f,
                .lowCut = 1500, .highCut = 7000});
    return c.finish(0.45f);
}

// Board chosen: two rising bell notes.
std::vector<float> selectBoard() {
    Clip c(0.42f);
    c.add(Tone{.duration = 0.30f, .freq = note(81), .amp = 0.5f, .attack = 0.002f, .decay = 0.09f, .release = 0.05f,
               .partials = kBell, .partialDamping = 12});
    c.add(Tone{.start = 0.08f, .duration = 0.34f, .freq = note(88), .amp = 0.55f, .attack = 0.002f, .decay = 0.12f,
               .release = 0.08f, .partials = kBell, .partialDamping = 12});
    return c.finish(0.6f);
}

// Match won: a rising fanfare arpeggio that lands on a held major chord with sparkles.
std::vector<float> winGame() {
    Clip c(1.9f);
    const int arpeggio[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        c.add(Tone{.start = 0.11f * static_cast<float>(i), .duration = 0.22f, .freq = note(arpeggio[i]), .amp = 0.45f,
                   .attack = 0.008f, .decay = 0.25f, .release = 0.06f, .partials = kBrass, .partialDamping = 3});
    }
    const int chord[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        c.add(Tone{.start = 0.46f, .duration = 1.40f, .freq = note(chord[i]), .amp = 0.28f, .attack = 0.02f,
                   .decay = 0.75f, .release = 0.45f, .vibratoHz = 5.0f, .vibratoCents = 8, .partials = kBrass,
                   .partialDamping = 2});
    }
    const int sparkle[] = {96, 100, 103, 108, 103};
    for (int i = 0; i < 5; ++i) {
        c.add(Tone{.start = 0.50f + 0.09f * static_cast<float>(i), .duration = 0.35f, .freq = note(sparkle[i]),
                   .amp = 0.08f, .attack = 0.001f, .decay = 0.08f, .release = 0.1f, .partials = kBell,
                   .partialDamping = 20});
    }
    return c.finish(0.8f);
}

// Pin picked up: a quick upward blip with a breath of air.
std::vector<float> pickPin() {
    Clip c(0.13f);
    c.add(Tone{.duration = 0.11f, .freq = 320, .freqEnd = 880, .glide = 0.07f, .amp = 0.5f, .attack = 0.004f,
               .decay = 0.04f, .release = 0.03f});
    c.add(Noise{.duration = 0.09f, .amp = 0.15f, .attack = 0.02f, .release = 0.05f, .lowCut = 600, .highCut = 1500,
                .highCutEnd = 6000});
    return c.finish(0.45f);
}

// Pin set into a hole: a round, falling plop with a wooden tap on top.
std::vector<float> setPin() {
    Clip c(0.16f);
    c.add(Tone{.duration = 0.15f, .freq = 620, .freqEnd = 170, .glide = 0.07f, .amp = 0.8f, .attack = 0.002f,
               .decay = 0.04f, .release = 0.05f, .partials = {{1.0f, 1.0f}, {2.0f, 0.15f}}});
    c.add(Tone{.duration = 0.03f, .freq = 1900, .amp = 0.12f, .attack = 0.0005f, .decay = 0.006f, .release = 0.01f});
    return c.finish(0.55f);
}

// Refused action: two short, low, hollow buzzes, the second lower.
std::vector<float> error() {
    Clip c(0.36f);
    c.add(Tone{.duration = 0.13f, .freq = note(55), .amp = 0.5f, .attack = 0.006f, .release = 0.03f,
               .partials = kHollow});
    c.add(Tone{.start = 0.17f, .duration = 0.18f, .freq = note(52), .amp = 0.5f, .attack = 0.006f, .release = 0.06f,
               .partials = kHollow});
    return c.finish(0.5f);
}

// Match lost: four falling notes, the last one long and wavering.
std::vector<float> loseGame() {
    Clip c(1.7f);
    const int falling[] = {67, 66, 65};  // G4 F#4 F4
    for (int i = 0; i < 3; ++i) {
        c.add(Tone{.start = 0.28f * static_cast<float>(i), .duration = 0.26f, .freq = note(falling[i]), .amp = 0.5f,
                   .attack = 0.02f, .decay = 0.4f, .release = 0.07f, .partials = kHollow});
    }
    c.add(Tone{.start = 0.84f, .duration = 0.85f, .freq = note(64), .freqEnd = note(62), .glide = 0.85f, .amp = 0.5f,
               .attack = 0.02f, .decay = 0.9f, .release = 0.3f, .vibratoHz = 5.5f, .vibratoCents = 30,
               .partials = kHollow});
    return c.finish(0.5f);
}

// Last seconds of a turn: a crisp clock tick, played once a second.
std::vector<float> lastSeconds() {
    Clip c(0.12f);
    c.add(Tone{.duration = 0.11f, .freq = 1760, .amp = 0.5f, .attack = 0.001f, .decay = 0.025f, .release = 0.04f,
               .partials = {{1.0f, 1.0f}, {1.5f, 0.25f}, {2.76f, 0.12f}}});
    c.add(Noise{.duration = 0.01f, .amp = 0.2f, .attack = 0.0005f, .decay = 0.003f, .release = 0.004f,
                .lowCut = 2000, .highCut = 9000});
    return c.finish(0.5f);
}

}  // namespace

std::vector<SoundClip> makeSounds() {
    return {
        {"soundBtnPress", buttonPress()}, {"soundSelectBoard", selectBoard()}, {"soundWinGame", winGame()},
        {"soundPickPin", pickPin()},      {"soundSetPin", setPin()},           {"soundError", error()},
        {"soundLoseGame", loseGame()},    {"soundLastSeconds", lastSeconds()},
    };
}

}  // namespace art
