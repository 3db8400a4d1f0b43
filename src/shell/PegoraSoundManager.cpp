// The sound effects: lazy sound setting, one audio source.
#include "shell/PegoraSoundManager.h"

#include "persistence/PegoraPrefsManager.h"
#include "platform/Services.h"
#include "shell/PegoraGameManager.h"

void PegoraSoundManager::awake() {
    pegoraGame = PegoraGameManager::pegoraGame;
    if (!soundAudioSource) {
        if (platform::Audio* audio = platform::services().audio) {
            soundAudioSource = audio->createSource();
        } else {
            platform::log().info("PegoraSoundManager: no audio service; sounds are silent");
        }
    }
}

void PegoraSoundManager::readSoundPrefIfNeeded() {
    if (isSoundPrefRead) return;
    if (pegoraGame == nullptr) pegoraGame = PegoraGameManager::pegoraGame;
    // Without a hub (or before its managers exist) the setting cannot be read; keep the default
    // and try again at the next sound.
    if (pegoraGame == nullptr || pegoraGame->prefsManager == nullptr) return;
    isSoundEnabled = pegoraGame->prefsManager->isSoundEffectsOn();
    isSoundPrefRead = true;
}

void PegoraSoundManager::playSound(const std::string& soundClip) {
    readSoundPrefIfNeeded();
    if (!isSoundEnabled || !soundAudioSource) return;
    soundAudioSource->setClip(soundClip);
    soundAudioSource->play();
}
