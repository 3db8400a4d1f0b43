// The generator's developer screen on the headless engine: its opening log line, the drop-down's
// four codes, and runs started with a real tap on its button.
#include <gtest/gtest.h>

#include "engine/Dropdown.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "shell/EngineShellFixture.h"
#include "tools/board_generator/GeneratorSceneManager.h"

namespace {

// Brings up the engine with the generator screen loaded, so each test starts on a ready screen
// with untouched fields.
class GeneratorScreen : public engine_test::EngineShellTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the next lines already use the engine.
        EngineShellTest::SetUp();
        // The scene is registered before it is loaded by name.
        RegisterGeneratorScene(eng->scenes());
        eng->scenes().loadScene(GeneratorSceneManager::SCENE_NAME);
        frame();
        frame();
        ASSERT_EQ(engine::activeSceneName(), GeneratorSceneManager::SCENE_NAME);
        manager = engine::findActiveView("GeneratorCanvas")->getComponent<GeneratorSceneManager>();
        ASSERT_NE(manager, nullptr);
    }
    // Points to the component on the screen's canvas. The fixture only borrows it and does not
    // delete it.
    GeneratorSceneManager* manager = nullptr;
};

TEST_F(GeneratorScreen, OpensWithItsLogLineAndTheFourDifficultyCodes) {
    EXPECT_TRUE(log.contains("GERADOR INICIALIZADO"));
    EXPECT_EQ(manager->DiffDropdown->options(), (std::vector<std::string>{"EASY", "MEDIUM", "HARD", "INSANE"}));
    EXPECT_EQ(manager->DiffDropdown->selectedText(), "EASY");
}

TEST_F(GeneratorScreen, EmptyFieldsRunAsOneBoardFromOneAndEveryRunWritesTheNextFile) {
    // The index counts from 0, so 2 picks HARD, the third option.
    manager->DiffDropdown->setValue(2);
    tapNamed("GeneratorBtn");
    EXPECT_EQ(manager->BoardCountField->text(), "1");
    EXPECT_EQ(manager->StartBoardIdField->text(), "1");
    // Levels are compared by address, since each level is one shared object.
    EXPECT_EQ(manager->diffType, &PegoraDifficultyType::HARD);
    ASSERT_EQ(manager->BoardStringList.size(), 1u);
    // rfind with start position 0 can only match at the very beginning, so a result of 0 means the
    // line starts with this text.
    EXPECT_EQ(manager->BoardStringList[0].rfind("1;HARD;6;", 0), 0u) << manager->BoardStringList[0];
    EXPECT_TRUE(files.exists(files.dataFolder() + "/PEGORA_BOARDDATA_HARD_1.txt"));
    tapNamed("GeneratorBtn");
    EXPECT_TRUE(files.exists(files.dataFolder() + "/PEGORA_BOARDDATA_HARD_2.txt"));
}

TEST_F(GeneratorScreen, TypedNumbersSetTheRun) {
    manager->BoardCountField->setText("3");
    manager->StartBoardIdField->setText("11");
    tapNamed("GeneratorBtn");
    ASSERT_EQ(manager->BoardStringList.size(), 3u);
    EXPECT_EQ(manager->BoardStringList[0].rfind("11;EASY;4;", 0), 0u);
    EXPECT_EQ(manager->BoardStringList[1].rfind("12;EASY;4;", 0), 0u);
    // The length is left out here because from board 13 on it is drawn, and EASY may give 4 or 5.
    EXPECT_EQ(manager->BoardStringList[2].rfind("13;EASY;", 0), 0u);
    EXPECT_EQ(manager->StartBoardId, 11);
    EXPECT_EQ(manager->BoardCount, 3);
}

}  // namespace
