// The free-play settings screen's controller: the player's own rules, a new game or the one in progress.
#pragma once

#include <array>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "rules/PegoraFreePlaySettings.h"

class PegoraGameManager;

// Runs "FreePlayScene". On creation it shows the last setting chosen (or the default) and, when a
// free-play game is stored in progress, that game with CONTINUE. Each row steps one field with its
// arrows; a step that leaves the field's range does nothing, and a step to a setting no code
// satisfies is refused with a toast, so the setting shown can always be played. NEW GAME stores
// the setting as the last choice and starts a game of it; the back button and the back key (held,
// at most once per 0.5 s through the app's guard; a visible dialog is closed first) return to the
// main menu.
class FreePlaySceneManager final : public engine::Component {
public:
    static constexpr float BACK_KEY_REPEAT_SEC = 0.5f;

    using Row = PegoraFreePlaySettings::Field;
    // The rows, top to bottom, one per field.
    static constexpr int ROW_COUNT = 5;

    // One row's views (layout references).
    struct StepperRow {
        engine::Ref<engine::Label> caption;
        engine::Ref<engine::Label> value;
        engine::Ref<engine::Button> less;
        engine::Ref<engine::Button> more;
    };

    // The hub; taken on creation. Not owned.
    PegoraGameManager* pegoraGame = nullptr;
    engine::Ref<engine::Label> TitleLbl;
    std::array<StepperRow, ROW_COUNT> Rows;
    // The colours in play, one pin each; the first colourCount are shown.
    std::array<engine::Ref<engine::View>, PegoraFreePlaySettings::MAX_COLOURS> PalettePins;
    engine::Ref<engine::Label> InProgressLbl;
    engine::Ref<engine::Button> ContinueBtn;
    engine::Ref<engine::Label> ContinueTxt;
    engine::Ref<engine::Label> NewGameTxt;
    // The setting shown; always feasible.
    PegoraFreePlaySettings settings;
    bool HandledEscapePress = false;

    // One step of a row's field (delta -1 or +1), with the button sound.
    void Step(Row row, int delta);
    void OnLengthLess() { Step(Row::LENGTH, -1); }
    void OnLengthMore() { Step(Row::LENGTH, +1); }
    void OnColoursLess() { Step(Row::COLOURS, -1); }
    void OnColoursMore() { Step(Row::COLOURS, +1); }
    void OnRepeatsLess() { Step(Row::REPEATS, -1); }
    void OnRepeatsMore() { Step(Row::REPEATS, +1); }
    void OnEmptiesLess() { Step(Row::EMPTIES, -1); }
    void OnEmptiesMore() { Step(Row::EMPTIES, +1); }
    void OnRoundLimitLess() { Step(Row::ROUND_LIMIT, -1); }
    void OnRoundLimitMore() { Step(Row::ROUND_LIMIT, +1); }
    // Button sound, the setting remembered, a new game of it and the match screen.
    void OnNewGameClick();
    // Button sound, the stored game resumed and the match screen (or a refreshed screen when it
    // could not be resumed).
    void OnContinueClick();
    // Button sound, then the main menu.
    void OnBackBtnClick();
    // Writes every label, arrow and pin from `settings` and the stored game.
    void Refresh();

protected:
    void awake() override;
    void update() override;

private:
    void resetEscapePress() { HandledEscapePress = false; }
    void playButtonSound() const;
};
