// Choosing the match mode of a match.
#include "screens/match/PegoraMatchMode.h"

#include <utility>

#include "platform/Services.h"
#include "rules/PegoraCurrentMatch.h"
#include "screens/match/PegoraBoardMatchMode.h"
#include "screens/match/PegoraFreePlayMatchMode.h"

namespace {
// The maker is created on first use, so it can be installed during start-up whatever the order in
// which static objects are built.
MatchModeMaker& twoPlayerMaker() {
    static MatchModeMaker maker;
    return maker;
}
}  // namespace

void SetTwoPlayerMatchModeMaker(MatchModeMaker maker) { twoPlayerMaker() = std::move(maker); }

std::unique_ptr<PegoraMatchMode> MakeMatchMode(const MatchHubParts& parts, const PegoraCurrentMatch& match) {
    if (match.isMultiplayerMatch) {
        // An empty maker tests false and falls through to the log; calling it would throw. The
        // two-player test comes before the free-play one and so takes precedence.
        if (const MatchModeMaker& maker = twoPlayerMaker()) return maker(parts);
        platform::log().error("MatchSceneManager: no two-player mode installed; the match is played as a board");
    }
    if (match.freePlay) return std::make_unique<PegoraFreePlayMatchMode>(parts);
    return std::make_unique<PegoraBoardMatchMode>(parts);
}
