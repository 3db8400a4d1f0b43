// The hub's parts the match screen works with, checked once when the screen wakes.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/Object.h"
#include "screens/match/MatchInPlay.h"

class PegoraGameManager;
class PegoraIntraMatchManager;
class PegoraInterMatchManager;
class PegoraSaveGameManager;
class PegoraPrefsManager;
class PegoraTranslationManager;
class PegoraTextureManager;
class PegoraSoundManager;
class PegoraMessageManager;

// References to the hub and the managers beside it. The match screen finds them once (Find) when
// it wakes and hands them to its parts; they all live on the persistent hub object, which outlives
// every screen, so the references stay valid for the screen's life.
struct MatchHubParts {
    PegoraGameManager& hub;
    PegoraIntraMatchManager& rules;
    PegoraInterMatchManager& matches;
    PegoraSaveGameManager& saves;
    PegoraPrefsManager& prefs;
    PegoraTranslationManager& texts;
    PegoraTextureManager& textures;
    PegoraSoundManager& sounds;
    PegoraMessageManager& messages;

    // The parts of hub, or none when the hub or any part is missing; each missing one is logged
    // as an error naming `who`.
    static std::optional<MatchHubParts> Find(PegoraGameManager* hub, std::string_view who);

    // The hub's match and difficulty, for the parts that read nothing else of the hub.
    MatchInPlay Play() const;

    // Closes any dialog, then shows a one-button dialog whose button runs onButton, for the screen
    // of owner: it closes when owner is destroyed, and onButton (which reaches into the screen) is
    // then dropped unrun.
    void ShowOneButtonDialog(std::string_view title, std::string_view text, std::string_view buttonText,
                             std::function<void()> onButton, const engine::Object& owner) const;
};
