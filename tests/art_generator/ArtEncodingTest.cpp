// WAV encoding, sound clip edges and PNG colour export of the art generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Canvas.h"
#include "Sounds.h"
#include "Wav.h"

namespace {

uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t read16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
int16_t sampleAt(const std::vector<uint8_t>& b, size_t index) { return static_cast<int16_t>(read16(b, 44 + 2 * index)); }

TEST(WavEncoding, HeaderDescribesMono16BitPcmAndItsLength) {
    const std::vector<uint8_t> wav = art::encodeWav(std::vector<float>(1000, 0.0f));
    ASSERT_EQ(wav.size(), 44u + 2000u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(read32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(read32(wav, 16), 16u);     // fmt chunk size
    EXPECT_EQ(read16(wav, 20), 1);       // PCM
    EXPECT_EQ(read16(wav, 22), 1);       // mono
    EXPECT_EQ(read32(wav, 24), 44100u);  // sample rate
    EXPECT_EQ(read32(wav, 28), 88200u);  // byte rate
    EXPECT_EQ(read16(wav, 32), 2);       // block align
    EXPECT_EQ(read16(wav, 34), 16);      // bits per sample
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(read32(wav, 40), 2000u);
}

TEST(WavEncoding, SamplesAreRoundedClampedAndNeverGarbage) {
    const struct {
        float in;
        int16_t out;
    } cases[] = {
        {0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32767},
        {0.5f, 16384},
        {-0.25f, -8192},
        {3.0f, 32767},  // out of range: clamped, not wrapped
        {-7.0f, -32767},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    std::vector<float> in;
    for (const auto& c : cases) in.push_back(c.in);
    const std::vector<uint8_t> wav = art::encodeWav(in);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sampleAt(wav, i), cases[i].out) << "sample " << i;
}

TEST(SoundClips, EveryClipIsShortStartsAndEndsSilentAndNeverClips) {
    const std::vector<art::SoundClip> clips = art::makeSounds();
    ASSERT_EQ(clips.size(), 8u);
    for (const art::SoundClip& clip : clips) {
        SCOPED_TRACE(clip.name);
        ASSERT_FALSE(clip.samples.empty());
        EXPECT_LE(clip.samples.size(), static_cast<size_t>(2.5 * art::kSampleRate));
        // Silent ends mean no click when the one audio source starts or cuts a clip.
        EXPECT_EQ(clip.samples.front(), 0.0f);
        EXPECT_EQ(clip.samples.back(), 0.0f);
        float peak = 0;
        for (float s : clip.samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.2f);
        EXPECT_LT(peak, 0.95f);
    }
}

TEST(CanvasExport, EdgesKeepTheirColourAndClearPixelsBorrowIt) {
    art::Canvas c(32, 32);
    c.fill([](art::Vec2 p) { return art::sdCircle(p, {16, 16}, 10); }, art::rgb(0xFF0000));
    const std::vector<uint8_t> px = c.toRgba8();
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 32 + x) * 4]; };
    // Centre: opaque red.
    EXPECT_EQ(at(16, 16)[0], 255);
    EXPECT_EQ(at(16, 16)[3], 255);
    // A partly covered edge pixel is red at partial alpha, not a darkened red.
    bool sawPartial = false;
    for (int x = 0; x < 32; ++x) {
        const uint8_t* p = at(x, 16);
        if (p[3] > 0 && p[3] < 255) {
            sawPartial = true;
            EXPECT_GE(p[0], 254) << "x " << x;
            EXPECT_EQ(p[1], 0);
        }
    }
    EXPECT_TRUE(sawPartial);
    // Just outside the disc: invisible, but red, so filtering towards it adds no dark rim.
    const uint8_t* outside = at(16, 16 - 13);
    EXPECT_EQ(outside[3], 0);
    EXPECT_EQ(outside[0], 255);
    EXPECT_EQ(outside[1], 0);
}

}  // namespace
