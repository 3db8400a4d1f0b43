// The board generator's developer screen: difficulty drop-down, count and start fields, a button.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Dropdown.h"
#include "engine/InputField.h"
#include "engine/Label.h"
#include "engine/Ref.h"

class PegoraDifficultyType;

namespace engine {
class SceneManager;
}

// A thin screen over PegoraBoardGenerator: a click copies the controls' texts into a generator
// run, writes the field texts back (an empty field shows "1" afterwards) and keeps the run's
// parameters and board lines. Every outcome is in the diagnostic log; the screen's status line
// repeats the file written or the reason nothing was.
class GeneratorSceneManager final : public engine::Component {
public:
    // Scene name of the developer screen (not one of the player's screens).
    static constexpr const char* SCENE_NAME = "GeneratorScene";

    // ---- Layout references ----
    // Options: the four difficulty codes.
    engine::Ref<engine::Dropdown> DiffDropdown;
    engine::Ref<engine::InputField> BoardCountField;
    engine::Ref<engine::InputField> StartBoardIdField;
    // Shows the outcome of the last run.
    engine::Ref<engine::Label> StatusTxt;
    // ---- Parameters and lines of the last run ----
    const PegoraDifficultyType* diffType = nullptr;
    int BoardCount = 0;
    int StartBoardId = 0;
    std::vector<std::string> BoardStringList;

    // Runs one generation with the controls' values.
    void OnGeneratorBtnClick();

protected:
    void awake() override;
};

// Builds the generator screen and its controller.
void BuildGeneratorScene();
// Registers the builder under GeneratorSceneManager::SCENE_NAME.
void RegisterGeneratorScene(engine::SceneManager& scenes);
