// The sound effects: one audio source plays every clip, honouring the stored sound setting.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "platform/Audio.h"

class PegoraGameManager;

// Lives on the hub's persistent view and is reached as the hub's soundManager. Clips are named by
// their asset name (assets/sounds/<name>.wav); the layout sets the clip fields. Starting a sound
// cuts off the one still playing (one source), so effects never overlap and nothing is made per
// sound. The sound setting is read lazily: at the first sound, and again after
// isSoundPrefRead is cleared by a change of the setting. Main thread only.
class PegoraSoundManager final : public engine::Component {
public:
    // The hub; taken on creation, or at the first sound if still missing. Not owned.
    PegoraGameManager* pegoraGame = nullptr;
    // The one player of all sounds, made from the installed platform audio on creation; null
    // without an audio service (every sound is then silent).
    std::unique_ptr<platform::AudioSource> soundAudioSource;
    // Cached sound setting.
    bool isSoundEnabled = true;
    // The cache holds the stored setting.
    bool isSoundPrefRead = false;

    // ---- Clips (layout references: asset names) ----
    std::string soundBtnPress = "soundBtnPress";
    std::string soundSelectBoard = "soundSelectBoard";
    std::string soundWinGame = "soundWinGame";
    std::string soundPickPin = "soundPickPin";
    std::string soundSetPin = "soundSetPin";
    std::string soundError = "soundError";
    std::string soundLoseGame = "soundLoseGame";
    std::string soundLastSeconds = "soundLastSeconds";

    // Plays a clip from its start when sound is on (cutting off the sound in progress).
    void playSound(const std::string& soundClip);
    // Reads the stored setting into the cache unless it is already there.
    void readSoundPrefIfNeeded();

    void playButtonSound() { playSound(soundBtnPress); }
    void playSelectBoardSound() { playSound(soundSelectBoard); }
    void playWinGameSound() { playSound(soundWinGame); }
    void playLostGameSound() { playSound(soundLoseGame); }
    void playSetPinSound() { playSound(soundSetPin); }
    void playErrorSound() { playSound(soundError); }
    void playLastSecondsSound() { playSound(soundLastSeconds); }
    void playPickPinSound() { playSound(soundPickPin); }

protected:
    void awake() override;
};
