// Finding the hub's parts once for the match screen.
#include "screens/match/MatchHubParts.h"

#include <string>
#include <utility>

#include "platform/Services.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"

std::optional<MatchHubParts> MatchHubParts::Find(PegoraGameManager* hub, std::string_view who) {
    const std::string prefix = std::string(who) + ": ";
    if (!hub) {
        platform::log().error(prefix + "no hub; the persistent objects must be built first");
        return std::nullopt;
    }
    bool complete = true;
    auto need = [&](const void* part, const char* name) {
        if (part) return;
        platform::log().error(prefix + "the hub has no " + name);
        complete = false;
    };
    need(hub->intraMatchManager.get(), "intraMatchManager");
    need(hub->interMatchManager.get(), "interMatchManager");
    need(hub->saveGameManager.get(), "saveGameManager");
    need(hub->prefsManager.get(), "prefsManager");
    need(hub->translationManager.get(), "translationManager");
    need(hub->textureManager, "textureManager");
    need(hub->soundManager, "soundManager");
    need(hub->messageManager, "messageManager");
    if (!complete) return std::nullopt;
    return MatchHubParts{*hub,
                         *hub->intraMatchManager,
                         *hub->interMatchManager,
                         *hub->saveGameManager,
                         *hub->prefsManager,
                         *hub->translationManager,
                         *hub->textureManager,
                         *hub->soundManager,
                         *hub->messageManager};
}

void MatchHubParts::ShowOneButtonDialog(std::string_view title, std::string_view text, std::string_view buttonText,
                                        std::function<void()> onButton) const {
    messages.CloseDialog();
    messages.InitializeOneButtonDialog(title, text, buttonText);
    messages.AddListenerToOneButtonDialog(std::move(onButton));
    messages.ShowDialog();
}
