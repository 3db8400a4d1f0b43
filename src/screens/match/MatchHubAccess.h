// Null-safe access from the match screen's views to the hub and its sprite, sound and message parts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class PegoraGameManager;
class PegoraCurrentMatch;
class PegoraGuessColorType;
class PegoraHintColorType;

namespace engine {
class Image;
class View;
}  // namespace engine

// The match screen's views reach the hub through its static reference only. These helpers keep the
// "is the hub and its component wired yet" checks in one place, so a view that runs before the hub
// or without one of its components does nothing instead of crashing.
namespace MatchHubAccess {

// The hub in use (PegoraGameManager::pegoraGame), or nullptr.
PegoraGameManager* Hub();
// The hub's current match, or nullptr when there is no hub or no match.
PegoraCurrentMatch* CurrentMatch(PegoraGameManager* hub);

// Sprite of a pin colour by ordinal (ordinal 0 is the inside of an empty hole).
std::string ColorPinSprite(PegoraGameManager* hub, int ordinal);
// Sprite of a hint pin: BLACK, WHITE, or the empty-hole sprite for anything else.
std::string HintPinSprite(PegoraGameManager* hub, const PegoraHintColorType& hint);
// Sprite of an empty hole.
std::string PinHoleSprite(PegoraGameManager* hub);

// Sounds, honouring the player's sound setting; nothing without a sound manager.
void PlayButtonSound(PegoraGameManager* hub);
void PlaySetPinSound(PegoraGameManager* hub);
void PlayWinGameSound(PegoraGameManager* hub);
void PlayLostGameSound(PegoraGameManager* hub);

// Messages; nothing (a logged line) without a message manager.
void ShowToast(PegoraGameManager* hub, std::string_view text);
bool HasVisibleDialog(PegoraGameManager* hub);
void CloseDialog(PegoraGameManager* hub);
// Closes any dialog, then shows a one-button dialog whose button runs onButton.
void ShowOneButtonDialog(PegoraGameManager* hub, std::string_view title, std::string_view text,
                         std::string_view buttonText, std::function<void()> onButton);

// Sets an image's opacity, keeping its colour; nothing for a null image.
void SetImageAlpha(engine::Image* image, float alpha);

}  // namespace MatchHubAccess
