// The statistics screen's controller: fills the level cards and the online record, back to the menu.
#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Ref.h"

class PegoraGameManager;

// Runs "StatisticsScene". On creation it reads every level's statistics (PegoraStatistics) and the
// online counters once and writes them into the labels; nothing is re-read per frame. The back
// button and the back key (held, at most once per 0.5 s, through the app's back-key guard) return
// to the main menu.
class StatisticsSceneManager final : public engine::Component {
public:
    static constexpr float BACK_KEY_REPEAT_SEC = 0.5f;

    // The labels of one level's card (layout references).
    struct LevelCard {
        engine::Ref<engine::Label> title;
        // Caption and value of each cell, in the order of PegoraStatisticsCell.
        std::array<engine::Ref<engine::Label>, 8> captions;
        std::array<engine::Ref<engine::Label>, 8> values;
    };

    // The hub; taken on creation. Not owned.
    PegoraGameManager* pegoraGame = nullptr;
    engine::Ref<engine::Label> TitleLbl;
    // EASY, MEDIUM, HARD, INSANE.
    std::array<LevelCard, 4> Levels;
    engine::Ref<engine::Label> OnlineTitleLbl;
    engine::Ref<engine::Label> OnlineMatchesCaption;
    engine::Ref<engine::Label> OnlineMatchesValue;
    engine::Ref<engine::Label> OnlineWinsCaption;
    engine::Ref<engine::Label> OnlineWinsValue;
    bool HandledEscapePress = false;

    // Reads the statistics and writes every label in the hub's language.
    void FillStatistics();
    // Back button: the button sound, then the main menu.
    void OnBackBtnClick();

protected:
    void awake() override;
    void update() override;

private:
    void resetEscapePress() { HandledEscapePress = false; }
};
