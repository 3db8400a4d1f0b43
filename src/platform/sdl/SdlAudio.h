// platform::Audio on an SDL audio device: WAV clips converted once, mixed in the device callback.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace platform::sdl {

// Plays on the default output device (44.1 kHz, 16-bit stereo). Without a device (CI, dummy driver)
// it logs once and its sources stay silent. Clips are read from <soundDir>/<name>.wav on first use,
// converted to the device format and kept for the run. Sources must not outlive this object.
// The device and SDL's audio subsystem are closed after a few silent seconds (releaseWhenSilent)
// and opened again by the next play, so a quiet app has no audio thread waking it.
class SdlAudio final : public Audio {
public:
    // openDevice false makes no device at all (for tests of the mixer through mixInto).
    // keepOpenMs: how long the device stays open after the last sound ends.
    explicit SdlAudio(std::string soundDir, bool openDevice = true, Uint64 keepOpenMs = 3000);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::unique_ptr<AudioSource> createSource() override;
    double releaseWhenSilent() override;
    // Whether an output device is open (from the first play until a few silent seconds later).
    bool hasDevice() const { return device_ != 0; }
    // Whether SDL's audio subsystem is up (only while a device is open).
    bool subsystemUp() const { return initialised_; }
    // Mixes the next `samples` interleaved stereo samples of every playing source into out
    // (adding, with clipping), advancing them. The device callback calls it with the device
    // locked; tests call it on an SdlAudio made without a device.
    void mixInto(Sint16* out, std::size_t samples);

private:
    class Source;
    using Samples = std::vector<Sint16>;  // interleaved stereo
    // Playback state of one source, read by the audio thread under the device lock.
    struct Voice {
        std::shared_ptr<const Samples> clip;
        std::size_t position = 0;
        bool playing = false;
    };

    static void callback(void* self, Uint8* stream, int len);
    bool openOutput();
    // Shuts SDL's audio subsystem down (with its device-watching thread), if it is up.
    void quitSubsystem();
    // Opens the device again if it was released; notes how long the clip keeps it busy.
    void prepareToPlay(const std::shared_ptr<const Samples>& clip);
    std::shared_ptr<const Samples> clip(const std::string& name);

    std::string soundDir_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    bool initialised_ = false;
    bool reopenable_ = false;   // the device may be opened (again) by the next play
    Uint64 busyUntilMs_ = 0;    // SDL_GetTicks64 when the last clip started ends
    Uint64 keepOpenMs_ = 3000;
    std::map<std::string, std::shared_ptr<const Samples>> clips_;  // null: failed (logged once)
    std::vector<Voice*> voices_;
};

}  // namespace platform::sdl
