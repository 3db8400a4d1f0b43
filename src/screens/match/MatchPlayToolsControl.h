// Undo and redo of the round being placed, and the keys of the match screen's play tools.
#pragma once

#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "rules/PegoraPlacementHistory.h"

class MatchSceneManager;
namespace engine {
class View;
}

// Lives on the match screen's canvas beside the controller. Every frame in which no pin is on its
// way or carried it notes the open round's pins in its history, so each placement, removal, move,
// swap or copy of the last guess is one step; finished rounds are never undone (the history starts
// again with each open round). Ctrl+Z and the undo button take back the last step, Ctrl+Shift+Z,
// Ctrl+Y and the redo button put it back, as many steps as were made; S asks to show the code.
// Nothing acts while a dialog or the end panel is up, in review, on the opponent's turn, or while a
// pin moves. In a two-player match the undone draft is the one sent to the server next.
class MatchPlayToolsControl final : public engine::Component {
public:
    // The controller (layout reference).
    engine::Ref<MatchSceneManager> Screen;
    // The two buttons beside FINISH (layout references); dimmed while they have nothing to do.
    engine::Ref<engine::Button> UndoBtn;
    engine::Ref<engine::Button> RedoBtn;

    // Button handlers: one step back or forward, with the button sound.
    void OnUndoBtnClick();
    void OnRedoBtnClick();
    // The history, for tests.
    const PegoraPlacementHistory& History() const { return history_; }

protected:
    void update() override;

private:
    // Notes the open round when it changed since the last note (no allocation otherwise).
    void noteOpenRound();
    bool step(bool back);
    void showButtons();

    PegoraPlacementHistory history_;
    // The open round's pins as last noted, and its round index.
    std::string noted_;
    int notedRound_ = -1;
    bool shownUndo_ = true;
    bool shownRedo_ = true;
};

// Builds the undo and redo buttons in the bottom panel, left and right of FINISH, and the control
// on the screen's root; wires both to the controller.
MatchPlayToolsControl& BuildMatchPlayTools(engine::View& root, engine::View& bottomPanel, MatchSceneManager& screen);
