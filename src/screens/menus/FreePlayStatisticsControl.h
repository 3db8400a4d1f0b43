// The statistics page's free-play card: games, wins and average rounds of each setting played.
#pragma once

#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/View.h"
#include "persistence/PegoraFreePlayRecords.h"

// Sits on the card's view. On creation it reads the results of every setting played (most recent
// first) and shows the first; the arrow buttons step through the others. Before any free-play game
// the card says so and hides the arrows.
class FreePlayStatisticsControl final : public engine::Component {
public:
    engine::Ref<engine::Label> TitleLbl;
    // The setting shown, as one line.
    engine::Ref<engine::Label> SettingLbl;
    engine::Ref<engine::Label> GamesCaption;
    engine::Ref<engine::Label> GamesValue;
    engine::Ref<engine::Label> WinsCaption;
    engine::Ref<engine::Label> WinsValue;
    engine::Ref<engine::Label> AverageCaption;
    engine::Ref<engine::Label> AverageValue;
    engine::Ref<engine::Button> PrevBtn;
    engine::Ref<engine::Button> NextBtn;
    // Every listed setting's results, most recently played first.
    std::vector<PegoraFreePlayResults> results;
    // The one shown.
    std::size_t shown = 0;

    // Button sound, the previous or next setting (wrapping round).
    void OnPrevClick();
    void OnNextClick();
    // Writes the labels for results[shown] in the hub's language.
    void Show();

protected:
    void awake() override;
};

// Builds the card under `root`, `top` units below its top, and returns its control.
FreePlayStatisticsControl& BuildFreePlayStatisticsCard(engine::View& root, float top, float width, float height);
