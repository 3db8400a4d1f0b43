// Null-safe access from the match screen's views to the hub and its sprite, sound and message parts.
#include "screens/match/MatchHubAccess.h"

#include <string>

#include "engine/Image.h"
#include "platform/Services.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraHintColorType.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraHubComponents.h"

namespace MatchHubAccess {

PegoraGameManager* Hub() { return PegoraGameManager::pegoraGame; }

PegoraCurrentMatch* CurrentMatch(PegoraGameManager* hub) { return hub ? hub->currentMatch.get() : nullptr; }

std::string ColorPinSprite(PegoraGameManager* /*hub*/, int ordinal) {
    if (ordinal < 0 || ordinal >= static_cast<int>(PegoraGuessColorType::values.size())) ordinal = 0;
    return std::string(PegoraGuessColorType::values[static_cast<std::size_t>(ordinal)]->colorCode);
}

std::string HintPinSprite(PegoraGameManager* hub, const PegoraHintColorType& hint) {
    if (hint == PegoraHintColorType::BLACK) return "BLACK";
    if (hint == PegoraHintColorType::WHITE) return "WHITE";
    return ColorPinSprite(hub, 0);
}

std::string PinHoleSprite(PegoraGameManager* /*hub*/) { return "PinHole"; }

void PlayButtonSound(PegoraGameManager*) {}
void PlaySetPinSound(PegoraGameManager*) {}
void PlayWinGameSound(PegoraGameManager*) {}
void PlayLostGameSound(PegoraGameManager*) {}

void ShowToast(PegoraGameManager* hub, std::string_view text) {
    if (hub && hub->components) {
        hub->components->ShowToast(text);
        return;
    }
    platform::log().info(std::string("MatchScene: toast without a message manager: ") + std::string(text));
}

bool HasVisibleDialog(PegoraGameManager*) { return false; }
void CloseDialog(PegoraGameManager* hub) {
    if (hub && hub->components) hub->components->CloseDialog();
}
void ShowOneButtonDialog(PegoraGameManager*, std::string_view, std::string_view, std::string_view,
                         std::function<void()>) {}

void SetImageAlpha(engine::Image* image, float alpha) {
    if (image) image->setAlpha(alpha);
}

}  // namespace MatchHubAccess
