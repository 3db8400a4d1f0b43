// Finding the hub's parts once for the match screen.
#include "screens/match/MatchHubParts.h"

#include <string>
#include <utility>

#include "platform/Services.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraWakeCheck.h"

// Turns the hub's nullable manager pointers into references, so a caller that gets a value needs
// no null checks of its own. The other two methods work through those references: one exposes the
// hub's match and difficulty, the other drives the message manager.
std::optional<MatchHubParts> MatchHubParts::Find(PegoraGameManager* hub, std::string_view who) {
    if (!hub) {
        platform::log().error(std::string(who) + ": no hub; the persistent objects must be built first");
        return std::nullopt;
    }
    // Every part is tested before complete() is asked, so one wake reports all the missing parts,
    // not just the first.
    PegoraWakeCheck check(who);
    check.need(hub->intraMatchManager != nullptr, "the hub's intraMatchManager");
    check.need(hub->interMatchManager != nullptr, "the hub's interMatchManager");
    check.need(hub->saveGameManager != nullptr, "the hub's saveGameManager");
    check.need(hub->prefsManager != nullptr, "the hub's prefsManager");
    check.need(hub->translationManager != nullptr, "the hub's translationManager");
    check.need(hub->textureManager != nullptr, "the hub's textureManager");
    check.need(hub->soundManager != nullptr, "the hub's soundManager");
    check.need(hub->messageManager != nullptr, "the hub's messageManager");
    if (!check.complete()) return std::nullopt;
    // Filled by position: the order must match the member order in MatchHubParts. The dereferences
    // rely on the check above.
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

// Binds to the hub's fields themselves, so a MatchInPlay taken earlier follows a replaced match.
MatchInPlay MatchHubParts::Play() const { return MatchInPlay{hub.currentMatch, hub.selectedDiff}; }

void MatchHubParts::ShowOneButtonDialog(std::string_view title, std::string_view text, std::string_view buttonText,
                                        std::function<void()> onButton, const engine::Object& owner) const {
    // The old dialog goes first; text and listener are set before the new one is shown.
    messages.CloseDialog();
    messages.InitializeOneButtonDialog(title, text, buttonText);
    messages.AddListenerToOneButtonDialog(std::move(onButton));
    messages.ShowDialog(owner);
}
