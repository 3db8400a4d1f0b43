// How long the first sound after a silence waits for the audio output: SDL's audio subsystem and
// device are shut down after a few silent seconds and started again by the next play. Run it with
// the driver to measure (SDL_AUDIODRIVER=alsa, pulseaudio, dummy; SDL's choice when unset). A
// reopen well under a frame (41.7 ms) is not heard as a gap.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/MemoryLog.h"
#include "platform/Services.h"
#include "platform/sdl/SdlAudio.h"

namespace {

namespace fs = std::filesystem;

// A 10 ms PCM WAV clip (44.1 kHz, 16-bit stereo).
void writeTick(const fs::path& path) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t frames = 441, bytes = frames * 4;
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (std::uint32_t i = 0; i < frames * 2; ++i) u16(1000);
}

void BM_FirstSoundAfterRelease(benchmark::State& state) {
    platform::MemoryLog log;
    platform::services().log = &log;
    const fs::path dir = fs::temp_directory_path() / ("pegora_reopen_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    writeTick(dir / "tick.wav");
    {
        platform::sdl::SdlAudio audio(dir.string(), true, 0);
        auto source = audio.createSource();
        source->setClip("tick");
        source->play();  // loads the clip; the first start of the subsystem is not counted
        if (!audio.hasDevice()) {
            state.SkipWithError("no audio device on this driver");
        } else {
            for (auto _ : state) {
                state.PauseTiming();
                while (audio.releaseWhenSilent() >= 0) SDL_Delay(2);
                state.ResumeTiming();
                source->play();  // starts the subsystem and opens the device again
            }
            state.counters["reopened"] = audio.hasDevice() ? 1 : 0;
        }
    }
    fs::remove_all(dir);
    platform::services().log = nullptr;
}

BENCHMARK(BM_FirstSoundAfterRelease)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
