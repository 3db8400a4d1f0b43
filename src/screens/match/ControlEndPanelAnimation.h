// The end-of-match panel's fade-in (real time) and its home button.
#pragma once

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/View.h"

class PegoraGameManager;

// A component on the match screen's EndGamePanel. The panel's own background image and the trophy
// fade in over animeDuration seconds of real time (not game time), then the content (EndPanel) is
// shown. The panel counts as modal from the moment it is shown.
class ControlEndPanelAnimation : public engine::Component {
public:
    // The hub; set on creation.
    PegoraGameManager* pegoraGame = nullptr;
    // The panel's content: labels and buttons (layout reference).
    engine::Ref<engine::View> EndPanel;
    // The trophy picture (layout reference).
    engine::Ref<engine::Image> Trophy;
    bool isAnimatingEndGame = false;
    // Real time (seconds since start) at which the fade-in started.
    float startAnimTimeInSec = 0;
    // Duration of the fade-in, seconds.
    float animeDuration = 1.0f;

    // Shows the panel with its background and trophy transparent and its content hidden; the trophy
    // is shown only for a single-player match or a won two-player match (withTrophy).
    void StartEndAnimation(bool withTrophy = true);
    // Bound to the home button: board selection for a board, the lobby for a two-player match.
    void OnHomeBtnClick();

protected:
    void awake() override;
    void update() override;
};
