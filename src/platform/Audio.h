// Sound playback: named clips (assets/sounds/<name>.wav) played through one-clip audio sources.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// One player of short clips. Playing a clip cuts off whatever this source was still playing, so
// effects of one source never overlap. Main thread only.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Chooses the clip by name; it is loaded on first use and kept for the rest of the run. An
    // unknown or unreadable clip is logged once and plays as silence.
    virtual void setClip(std::string_view name) = 0;
    // The name given to the last setClip, "" before any.
    virtual std::string clip() const = 0;
    // Plays the current clip from its start, stopping the sound in progress.
    virtual void play() = 0;
    // Stops the sound in progress, if any.
    virtual void stop() = 0;
};

// Makes audio sources. A backend without an output device still makes sources; they stay silent.
class Audio {
public:
    virtual ~Audio() = default;
    // A new source; the caller owns it. Sources must not outlive the Audio that made them.
    virtual std::unique_ptr<AudioSource> createSource() = 0;
    // Lets the backend free its output device once nothing has played for a while (an open
    // device keeps a thread waking many times a second). Called once per frame; returns the
    // seconds after which it wants to be called again, negative when it needs no call.
    virtual double releaseWhenSilent() { return -1; }
};

}  // namespace platform
