// The SDL audio mixer without a device: clips load once, a new play cuts the previous sound.
#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/MemoryLog.h"
#include "platform/Services.h"

namespace {

namespace fs = std::filesystem;

// A PCM WAV file of 16-bit samples, every sample the same value.
void writeWav(const fs::path& path, int rate, int channels, int frames, std::int16_t value) {
    std::ofstream f(path, std::ios::binary);
    // The bytes go out as they lie in memory, which matches WAV's little-endian order on a
    // little-endian host.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes per sample: 100 stereo frames make 100 * 2 * 2 = 400 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    f.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's header make 36, plus the samples.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4. Both must agree
    // with the rate, channels and sample width around them.
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (int i = 0; i < frames * channels; ++i) u16(static_cast<std::uint16_t>(value));
}

class SdlAudioMix : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is installed before the mixer is made, so whatever the mixer reports from its
        // start lands in it.
        platform::services().log = &log;
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("pegora_sounds_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        writeWav(dir / "high.wav", 44100, 2, 100, 1000);
        writeWav(dir / "low.wav", 44100, 2, 100, -1000);
        writeWav(dir / "loud.wav", 44100, 2, 100, 30000);
        writeWav(dir / "mono_half_rate.wav", 22050, 1, 50, 500);
        audio = std::make_unique<platform::sdl::SdlAudio>(dir.string(), false);
    }
    void TearDown() override {
        // The mixer goes first, while its folder and log still exist. The global pointer is
        // cleared last, because the log it points to dies with the fixture.
        audio.reset();
        fs::remove_all(dir);
        platform::services().log = nullptr;
    }
    // Takes the next stretch of sound by hand, in place of a device. The count is of interleaved
    // values, not frames: 50 means 25 stereo frames. Each call continues where the last one
    // stopped.
    std::vector<Sint16> mix(std::size_t samples) {
        std::vector<Sint16> out(samples, 0);
        audio->mixInto(out.data(), out.size());
        return out;
    }

    platform::MemoryLog log;
    fs::path dir;
    std::unique_ptr<platform::sdl::SdlAudio> audio;
};

TEST_F(SdlAudioMix, ASecondPlayOnTheSameSourceCutsTheFirst) {
    auto source = audio->createSource();
    source->setClip("high");
    source->play();
    source->setClip("low");
    source->play();  // same frame: only this one is heard
    auto out = mix(50);
    EXPECT_EQ(out.front(), -1000);
    EXPECT_EQ(out.back(), -1000);

    // Playing again restarts from the beginning: 200 samples (100 stereo frames) in all.
    source->play();
    // After the restart this takes samples 0 to 149, so the next call finds the final 50 at
    // indexes 0 to 49 and silence from 50 on. Had play not gone back to the start, the sound would
    // have ended 50 samples sooner.
    EXPECT_EQ(mix(150).back(), -1000);
    auto tail = mix(100);
    EXPECT_EQ(tail[49], -1000);
    EXPECT_EQ(tail[50], 0);  // the clip ended
    EXPECT_EQ(mix(10).front(), 0);
}

TEST_F(SdlAudioMix, SourcesMixWithClippingAndStopSilences) {
    auto a = audio->createSource();
    auto b = audio->createSource();
    a->setClip("loud");
    b->setClip("loud");
    a->play();
    b->play();
    // 30000 + 30000 = 60000 does not fit 16 bits, so the sum is held at 32767. Plain wrapping
    // would give -5536, a loud click.
    EXPECT_EQ(mix(4).front(), 32767);
    b->stop();
    EXPECT_EQ(mix(4).front(), 30000);
    a.reset();  // a destroyed source leaves the mix
    EXPECT_EQ(mix(4).front(), 0);
}

TEST_F(SdlAudioMix, ClipsAreConvertedToTheDeviceFormatAndMissingOnesAreSilent) {
    auto source = audio->createSource();
    source->setClip("mono_half_rate");
    source->play();
    // 50 mono frames at half the rate become 100 stereo frames: 200 samples.
    auto out = mix(400);
    // The probes stay well inside the 200 samples or well past them, and only test for sound,
    // because rate conversion may change the exact values near the edges.
    EXPECT_NE(out[10], 0);
    EXPECT_NE(out[150], 0);
    EXPECT_EQ(out[260], 0);

    source->setClip("absent");
    source->play();
    source->play();
    EXPECT_EQ(mix(8).front(), 0);
    EXPECT_EQ(log.errors().size(), 1u);  // one error for the missing file, not one per play
}

}  // namespace

namespace {

TEST(SdlAudioShippedClips, EveryPackagedSoundLoadsAndIsAudible) {
    platform::MemoryLog log;
    platform::services().log = &log;
    const fs::path sounds = fs::path(PEGORA_SOURCE_ASSET_DIR) / "sounds";
    if (!fs::exists(sounds)) GTEST_SKIP() << "no packaged sounds";
    {
        // The inner block destroys the source and the mixer before the log pointer is cleared.
        platform::sdl::SdlAudio audio(sounds.string(), false);
        auto source = audio.createSource();
        int clips = 0;
        for (const auto& entry : fs::directory_iterator(sounds)) {
            if (entry.path().extension() != ".wav") continue;
            SCOPED_TRACE(entry.path().filename().string());
            ++clips;
            source->setClip(entry.path().stem().string());
            source->play();
            std::vector<Sint16> out(44100 * 2, 0);  // the first second
            audio.mixInto(out.data(), out.size());
            bool audible = false;
            // A level above 100 out of 32767 counts as sound, so a file of near silence fails. So
            // does one whose sound starts after the first second.
            for (Sint16 s : out) audible = audible || s > 100 || s < -100;
            EXPECT_TRUE(audible);
        }
        // Without this, a folder holding no WAV files would pass with nothing checked.
        EXPECT_GT(clips, 0);
        EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    }
    platform::services().log = nullptr;
}

TEST_F(SdlAudioMix, AClipWithoutSamplesOrThatIsNoRegularFileIsRefusedWithALogLine) {
    writeWav(dir / "header_only.wav", 44100, 2, 0, 0);
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that opened
    // it before checking the file type would hang here.
    ASSERT_EQ(::mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.wav");
    for (const char* name : {"header_only", "fifo", "folder"}) {
        auto source = audio->createSource();
        source->setClip(name);
        source->play();
        EXPECT_EQ(mix(64), std::vector<Sint16>(64, 0)) << name;
        EXPECT_TRUE(log.containsError((dir / (std::string(name) + ".wav")).string())) << name;
    }
    EXPECT_TRUE(log.containsError("Sound file missing or not a regular file: " + (dir / "fifo.wav").string()));
    EXPECT_TRUE(log.containsError("Sound file has no samples: " + (dir / "header_only.wav").string()));
    // With the log emptied, any error after this comes from the new source. The refusal must
    // therefore be remembered by the mixer, not by the source that first met it.
    log.clear();
    auto again = audio->createSource();
    again->setClip("header_only");
    again->play();
    EXPECT_TRUE(log.errors().empty()) << "a refused clip is logged once";
}

}  // namespace

// On SDL's dummy output: no device until the first sound, released after the silent time together
// with the audio subsystem (whose device-watching thread would wake the process), opened again by
// the next sound.
TEST(SdlAudioDevice, OpensAtTheFirstSoundAndIsReleasedAfterSilence) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::MemoryLog log;
    platform::services().log = &log;
    const fs::path dir = fs::temp_directory_path() / ("pegora_device_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    writeWav(dir / "tick.wav", 44100, 2, 441, 1000);  // 10 ms
    {
        platform::sdl::SdlAudio audio(dir.string(), true, 50);
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_LT(audio.releaseWhenSilent(), 0);
        auto source = audio.createSource();
        source->setClip("tick");
        source->play();
        ASSERT_TRUE(audio.hasDevice()) << (log.lines().empty() ? "" : log.lines().back().text);
        const double again = audio.releaseWhenSilent();
        EXPECT_GT(again, 0);
        EXPECT_LE(again, 0.061);
        SDL_Delay(100);
        EXPECT_LT(audio.releaseWhenSilent(), 0);
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_FALSE(audio.subsystemUp());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio subsystem outlived the device";
        source->play();
        EXPECT_TRUE(audio.hasDevice());
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        SDL_Delay(100);
        EXPECT_LT(audio.releaseWhenSilent(), 0);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "released again after the second sound";
    }
    fs::remove_all(dir);
    platform::services().log = nullptr;
}

// A device that cannot be opened (here ALSA with a device name it does not know, as on a machine
// without sound hardware) leaves no audio subsystem behind: its hot-plug thread would otherwise
// wake the process ten times a second for the rest of the run.
TEST(SdlAudioDevice, AFailedOpenLeavesNoSubsystemRunning) {
    if (SDL_AudioInit("alsa") != 0) GTEST_SKIP() << "no ALSA driver: " << SDL_GetError();
    SDL_AudioQuit();
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "pegora_no_such_device", 1);
    platform::MemoryLog log;
    platform::services().log = &log;
    const fs::path dir = fs::temp_directory_path() / ("pegora_nodevice_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    writeWav(dir / "tick.wav", 44100, 2, 441, 1000);
    {
        platform::sdl::SdlAudio audio(dir.string(), true, 50);
        auto source = audio.createSource();
        source->setClip("tick");
        source->play();
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio subsystem stayed up without a device";
        source->play();  // sounds stay off; nothing is started again
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    unsetenv("AUDIODEV");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::remove_all(dir);
    platform::services().log = nullptr;
}
