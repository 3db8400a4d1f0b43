// Keyboard focus on a finished round of the match screen: its hint spelled out under the list.
#pragma once

#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/View.h"

class MatchSceneManager;

// Lives on the match screen's canvas beside the controller. Up and Down move a focus over the
// finished rounds (Down from none: the newest; Down goes to older rounds, Up to newer ones and past
// the newest back to none): the focused row gets a bright outline and the line over the tray says
// its hint in the player's language ("Round 3: 2 right colour and place, 1 right colour"). The
// keys wait while a dialog or the end panel is up; in review they work, so a won board can be read
// round by round. The focus goes when the match is replaced.
class MatchRoundFocusControl final : public engine::Component {
public:
    // The controller (layout reference).
    engine::Ref<MatchSceneManager> Screen;
    // The plate over the tray and its text (layout references); hidden without a focus.
    engine::Ref<engine::View> HintPlate;
    engine::Ref<engine::Label> HintLbl;

    // The focused round's index, -1 for none.
    int FocusedRound() const { return focused_; }

protected:
    void update() override;

private:
    // Rounds whose hints are known: all but the open one (all of a match won or out of rounds).
    int finishedRounds() const;
    void focus(int roundIndex);
    void outline(int roundIndex, bool on);

    int focused_ = -1;
    const void* matchSeen_ = nullptr;
};
