// The hub's free-play entry points: a new game of the player's setting, or the stored one resumed.
#include "persistence/PegoraFreePlayRecords.h"
#include "platform/Services.h"
#include "rules/PegoraFreePlayMatchStart.h"
#include "shell/PegoraGameManager.h"

bool PegoraGameManager::StartFreePlay(const PegoraFreePlaySettings& settings) {
    platform::Random* random = platform::services().random;
    if (freePlayRecords == nullptr || random == nullptr || !settings.IsFeasible()) return false;
    freePlayRecords->SetLastSettings(settings);
    return PegoraStartFreePlay(*this, *freePlayRecords, settings, *random);
}

bool PegoraGameManager::ResumeFreePlay() {
    return freePlayRecords != nullptr && PegoraResumeFreePlay(*this, *freePlayRecords);
}

bool PegoraGameManager::HasFreePlayInProgress() const {
    return freePlayRecords != nullptr && freePlayRecords->HasOnGoingBoard(PegoraDifficultyType::INSANE, 0);
}
