// The board generator's developer screen: controller and layout.
#include "tools/board_generator/GeneratorSceneManager.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "shell/PegoraTheme.h"
#include "tools/board_generator/PegoraBoardGenerator.h"

// Puts a screen in front of the board generator. The scene manager is given BuildGeneratorScene,
// which creates the controls and the controller on one canvas and then stores the controls in the
// controller's references. A click on the button copies the control texts into a generator that
// lives only for that click, runs it, and copies field texts, parameters, lines and outcome back.
// The handler tolerates references that are not set.
void GeneratorSceneManager::awake() { PegoraBoardGenerator::LogGeneratorInitialized(); }

void GeneratorSceneManager::OnGeneratorBtnClick() {
    PegoraBoardGenerator generator;
    // A control that is not set reads as empty text; for the two number fields the run treats that
    // as "1".
    generator.DiffOptionText = DiffDropdown ? DiffDropdown->selectedText() : std::string();
    generator.BoardCountFieldText = BoardCountField ? BoardCountField->text() : std::string();
    generator.StartBoardIdFieldText = StartBoardIdField ? StartBoardIdField->text() : std::string();
    const PegoraBoardGeneratorResult result = generator.OnGeneratorBtnClick();
    // Written back whatever the outcome, because the run fills in empty fields before it checks
    // anything.
    if (BoardCountField) BoardCountField->setText(generator.BoardCountFieldText);
    if (StartBoardIdField) StartBoardIdField->setText(generator.StartBoardIdFieldText);
    // Also copied after a failure: rejected parameters leave a null level, zero counts and no
    // lines, while a failed file write leaves the parameters and the drawn lines in place.
    diffType = generator.diffType;
    BoardCount = generator.BoardCount;
    StartBoardId = generator.StartBoardId;
    BoardStringList = std::move(generator.BoardStringList);
    if (StatusTxt) {
        StatusTxt->setColor(result.ok ? PegoraTheme::Success : PegoraTheme::Danger);
        StatusTxt->setText(result.ok ? "Written: " + result.filePath : "Not written: " + result.error);
    }
}

// ---- Layout ----

namespace {

using engine::Alignment;
namespace theme = PegoraTheme;

// Captions, boxes and the status line share this width, so their edges line up.
constexpr float kControlWidth = 860;
constexpr float kControlHeight = 130;

void placeFromTop(engine::View& v, float top, engine::Vec2 size) {
    // Anchor and pivot are both the top centre, so top is the distance down from the parent's
    // upper edge and has to be negated.
    v.rect().place({0.5f, 1}, {0.5f, 1}, {0, -top}, size);
}

void caption(engine::View& root, const char* name, const char* text, float top) {
    engine::Label& l = theme::makeLabel(name, &root, text, theme::FontSmall, theme::TextLightMuted,
                                        Alignment::LowerLeft);
    placeFromTop(l.view(), top, {kControlWidth, 60});
}

// A light rounded box with a dark text label inside (the look of the drop-down and the fields).
engine::View& controlBox(engine::View& root, const char* name, float top, engine::Label*& text) {
    engine::Image& box = theme::makePlate(name, &root, theme::Plate, theme::RadiusSmall);
    placeFromTop(box.view(), top, {kControlWidth, kControlHeight});
    // The label goes back to the caller through the reference parameter, since the drop-down or
    // field must be connected to it afterwards.
    text = &theme::makeLabel("Text", &box.view(), "", theme::FontBody, theme::TextOnPlate, Alignment::MiddleLeft);
    text->view().rect().stretch(36, 0, 36, 0);
    text->setWrap(false);
    return box.view();
}

engine::InputField& numberField(engine::View& root, const char* name, float top) {
    engine::Label* text = nullptr;
    engine::View& box = controlBox(root, name, top, text);
    engine::Label& hint = theme::makeLabel("Placeholder", &box, "1", theme::FontBody, theme::TextOnPlateMuted,
                                           Alignment::MiddleLeft);
    // Same insets as the text label in controlBox, so typed text starts exactly where the hint
    // stood.
    hint.view().rect().stretch(36, 0, 36, 0);
    auto& field = box.addComponent<engine::InputField>();
    field.setContentType(engine::ContentType::IntegerNumber);
    // Seven characters are just enough for 1000000, the largest board count the generator accepts;
    // the start number is thereby held to 9999999.
    field.setCharacterLimit(7);
    field.setTextComponent(text);
    field.setPlaceholder(&hint);
    return field;
}

}  // namespace

void BuildGeneratorScene() {
    engine::View& root = theme::makeScreenCanvas("GeneratorCanvas");
    theme::makeHeader("Header", &root, "BOARD GENERATOR");
    auto& manager = root.addComponent<GeneratorSceneManager>();

    // Each caption and control pair is 260 below the previous one: the caption covers 300 to 360,
    // its box 370 to 500, and the next caption starts at 560.
    caption(root, "DiffCaption", "Difficulty", 300);
    engine::Label* diffText = nullptr;
    engine::View& diffBox = controlBox(root, "DiffDropdown", 370, diffText);
    auto& dropdown = diffBox.addComponent<engine::Dropdown>();
    dropdown.setCaptionText(diffText);
    // The chosen text is passed unchanged to the generator as the difficulty code, so a renamed
    // option must still be a code it recognises or the run is refused.
    dropdown.setOptions({"EASY", "MEDIUM", "HARD", "INSANE"});
    engine::Label& arrow = theme::makeLabel("Arrow", &diffBox, "\u25BC", theme::FontSmall, theme::TextOnPlateMuted,
                                            Alignment::MiddleRight);
    arrow.view().rect().stretch(36, 0, 36, 0);

    caption(root, "CountCaption", "Board count", 560);
    engine::InputField& count = numberField(root, "BoardCountField", 630);
    caption(root, "StartCaption", "First board number", 820);
    engine::InputField& start = numberField(root, "StartBoardIdField", 890);

    // Named after its handler, OnGeneratorBtnClick, as the screen has no field for it.
    engine::Button& generate = theme::makeButton("GeneratorBtn", &root, "GENERATE");
    placeFromTop(generate.view(), 1120, theme::ButtonSize);
    generate.onClick().addListener(&manager, &GeneratorSceneManager::OnGeneratorBtnClick);

    engine::Label& status = theme::makeLabel("StatusTxt", &root, "", theme::FontSmall, theme::TextLightMuted,
                                             Alignment::UpperCenter);
    placeFromTop(status.view(), 1330, {kControlWidth, 400});

    // The handler reaches the controls only through these references; one left out would make it
    // read empty text or drop the output without an error.
    manager.DiffDropdown = &dropdown;
    manager.BoardCountField = &count;
    manager.StartBoardIdField = &start;
    manager.StatusTxt = &status;
}

void RegisterGeneratorScene(engine::SceneManager& scenes) {
    scenes.registerScene(GeneratorSceneManager::SCENE_NAME, &BuildGeneratorScene);
}
