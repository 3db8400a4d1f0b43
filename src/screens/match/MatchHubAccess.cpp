// Null-safe access from the match screen's views to the hub and its sprite, sound and message parts.
#include "screens/match/MatchHubAccess.h"

#include <string>
#include <utility>

#include "engine/Image.h"
#include "platform/Services.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraHintColorType.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraUtil.h"

namespace MatchHubAccess {

namespace {
// Forwards sprite, sound and message requests to the managers hanging off a hub pointer that may
// be null. The three lookups here turn a missing hub or a missing manager into the same null
// result, so each caller needs a single test. What happens then depends on the request: sprites
// fall back to fixed names, sounds are skipped, and toasts and dialogs leave an error in the log.
// Nothing is cached, so a manager wired later is picked up by the next call.
PegoraTextureManager* textures(PegoraGameManager* hub) { return hub ? hub->textureManager : nullptr; }
PegoraSoundManager* sounds(PegoraGameManager* hub) { return hub ? hub->soundManager : nullptr; }
PegoraMessageManager* messages(PegoraGameManager* hub) { return hub ? hub->messageManager : nullptr; }
// The asset names the texture manager hands out by default, for a screen run without one.
std::string fallbackPinSprite(int ordinal) {
    // An ordinal outside the colour table, such as -1 or the table's own size, becomes 0, so the
    // index below stays in range for a table with entries.
    if (ordinal < 0 || ordinal >= static_cast<int>(PegoraGuessColorType::values.size())) ordinal = 0;
    return std::string(PegoraGuessColorType::values[static_cast<std::size_t>(ordinal)]->colorCode);
}
}  // namespace

PegoraGameManager* Hub() { return PegoraGameManager::pegoraGame; }

PegoraCurrentMatch* CurrentMatch(PegoraGameManager* hub) { return hub ? hub->currentMatch.get() : nullptr; }

std::string ColorPinSprite(PegoraGameManager* hub, int ordinal) {
    if (PegoraTextureManager* t = textures(hub)) return t->GetColorPinSprite(ordinal);
    return fallbackPinSprite(ordinal);
}

std::string HintPinSprite(PegoraGameManager* hub, const PegoraHintColorType& hint) {
    if (PegoraTextureManager* t = textures(hub)) return t->GetHintPinSprite(hint);
    if (hint == PegoraHintColorType::BLACK) return "BLACK";
    if (hint == PegoraHintColorType::WHITE) return "WHITE";
    // Any hint other than black or white gets the sprite name of colour 0, the inside of an empty
    // hole.
    return fallbackPinSprite(0);
}

std::string PinHoleSprite(PegoraGameManager* hub) {
    if (PegoraTextureManager* t = textures(hub)) return t->GetPinHoleSprite();
    return "PinHole";
}

void PlayButtonSound(PegoraGameManager* hub) {
    if (PegoraSoundManager* s = sounds(hub)) s->playButtonSound();
}
void PlaySetPinSound(PegoraGameManager* hub) {
    if (PegoraSoundManager* s = sounds(hub)) s->playSetPinSound();
}
void PlayWinGameSound(PegoraGameManager* hub) {
    if (PegoraSoundManager* s = sounds(hub)) s->playWinGameSound();
}
void PlayLostGameSound(PegoraGameManager* hub) {
    if (PegoraSoundManager* s = sounds(hub)) s->playLostGameSound();
}

void ShowToast(PegoraGameManager* hub, std::string_view text) {
    if (PegoraMessageManager* m = messages(hub)) {
        m->ShowToast(text);
        return;
    }
    platform::log().error(std::string("MatchScene: no message manager for the toast \"") + std::string(text) + "\"");
}

bool HasVisibleDialog(PegoraGameManager* hub) {
    PegoraMessageManager* m = messages(hub);
    // Without a message manager the answer is false, so a caller waiting for dialogs to close is
    // not held up.
    return m && m->HasVisibleDialog();
}

void CloseDialog(PegoraGameManager* hub) {
    if (PegoraMessageManager* m = messages(hub)) m->CloseDialog();
}

void ShowOneButtonDialog(PegoraGameManager* hub, std::string_view title, std::string_view text,
                         std::string_view buttonText, std::function<void()> onButton) {
    PegoraMessageManager* m = messages(hub);
    // On this path onButton is dropped without being run, so a caller must not count on it for
    // work that has to happen.
    if (!m) {
        platform::log().error(std::string("MatchScene: no message manager for the dialog \"") + std::string(title) + "\"");
        return;
    }
    m->CloseDialog();
    m->InitializeOneButtonDialog(title, text, buttonText);
    // The action is attached after the dialog is set up and before it is shown, so the button has
    // its action by the time the player can press it.
    m->AddListenerToOneButtonDialog(std::move(onButton));
    m->ShowDialog();
}

void SetImageAlpha(engine::Image* image, float alpha) { PegoraUtil::ChangeImageAlpha(image, alpha); }

}  // namespace MatchHubAccess
