// Controller of the board selection screen: the measured, paged grid of board tiles and its controls.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayoutGroup.h"
#include "engine/Ref.h"
#include "engine/View.h"
#include "screens/menus/BoardToastControl.h"

class PegoraGameManager;
class PegoraInterMatchManager;
class PegoraMessageManager;
class PegoraPrefsManager;
class PegoraSaveGameManager;
class PegoraSoundManager;
class PegoraTextureManager;
class PegoraTranslationManager;

// Runs "SelectBoardScene". On creation it reads the selected difficulty's board count and stored
// selection board, fills the legend, measures the tile area and fills the page that holds the
// selection board; every frame it re-measures after a change of the screen size and handles the
// back key. Tiles are copies of ToastTemplate made under ToastGrid; all of them are destroyed and
// made again at every page change or change of the tile count (at most one page, a few dozen
// views). Main thread only; everything it builds dies with the screen.
class SelectBoardSceneManager final : public engine::Component {
public:
    // Seconds after opening before the rating prompt is offered.
    static constexpr float RATE_PROMPT_DELAY_SEC = 5.0f;
    // Width of the tile area on the reference screen, in canvas units; the tile size, padding and
    // spacing are fractions of it (so they scale with the canvas alone).
    static constexpr float TILE_AREA_REFERENCE_WIDTH = 1000.0f;
    // Seconds the back key is ignored after it acted (a held key acts again after this).
    static constexpr float BACK_KEY_REPEAT_SEC = 0.5f;

    // The hub; taken on creation. Not owned.
    PegoraGameManager* pegoraGame = nullptr;

    // ---- Layout references ----
    // The tile area; its padding, cell size and spacing are set by the measurement.
    engine::Ref<engine::GridLayoutGroup> ToastGrid;
    // The hidden tile copied for every board shown; carries a BoardToastControl.
    engine::Ref<engine::View> ToastTemplate;
    engine::Ref<engine::Label> DiffLabel;
    // Hidden when there is no page in their direction.
    engine::Ref<engine::Button> PrevPageBtn;
    engine::Ref<engine::Button> NextPageBtn;
    engine::Ref<engine::Label> EmptyPinsLbl;
    engine::Ref<engine::Label> DuplicatedPinsLbl;
    engine::Ref<engine::Image> EmptyPinsImg;
    engine::Ref<engine::Image> DuplicatedPinsImg;
    // The sound switch: exactly one of the two is visible.
    engine::Ref<engine::Button> SoundBtnOn;
    engine::Ref<engine::Button> SoundBtnOff;
    // The animated hand that points at the next-page button.
    engine::Ref<engine::View> Hand;
    // Optional "page / pages" caption between the page buttons (not required by the flow).
    engine::Ref<engine::Label> PageLabel;

    // ---- State ----
    // Screen size in pixels seen last (width, height); (0, 0) until the first frame.
    std::pair<int, int> screenResolution{0, 0};
    // Tiles per page; 0 until the first measurement, at least 1 after it.
    std::int32_t GridCellNum = 0;
    // The tile area must be measured again (set by a change of the screen size).
    bool updateGridSizePending = true;
    // The tiles on show, in board order.
    engine::RefList<engine::View> Toasts;
    // A 1-based board number on the page shown; the page shown is the one that contains it.
    std::int32_t LastToastNum = 1;
    // Number of boards of the selected difficulty.
    std::int32_t LastBoard = 0;
    // The back key acted less than BACK_KEY_REPEAT_SEC ago.
    bool HandledEscapePress = false;

    // ---- Button handlers (bound in the layout) ----
    void ClickNextPageBtn();
    void ClickPrevPageBtn();
    // Button sound, then the main menu.
    void OnBackBtnClick();
    // SoundBtnOn pressed (sound is on): switch it off, silently.
    void ClickSoundBtnOn();
    // SoundBtnOff pressed (sound is off): switch it on, then the button sound.
    void ClickSoundBtnOff();

    // ---- Screen operations ----
    // Shows the switch for isOn and stores the setting.
    void changeSoundBtnState(bool isOn);
    // Shows the switch for the stored setting, storing nothing.
    void LoadSoundBtnState();
    // The hub's rating prompt (it asks only after a match finished in this run).
    void ShowRateIfNeeded();
    // The 0-based page that contains board LastToastNum.
    int GetActualPageNum() const;
    // Selection board, difficulty name and legend from the hub and the store.
    void UpdateScreenInfo();
    // With no readable board in the level: a dialog says so (its button returns to the menu)
    // instead of leaving the player before an empty grid.
    void ShowNoBoardsMessage();
    // Stores the screen size and asks for a new measurement when it changed.
    void CheckIfResolutionChange();
    // Measures the tile area (only when pending) and rebuilds the tiles when the count changes.
    void UpdateGridCellCountIfNeeded();
    // Destroys every tile on show and fills the page that contains LastToastNum; sets the page
    // buttons.
    void UpdateToasts();
    // The values the tile of a board of the selected difficulty shows, read from the progress
    // records, the catalogue (pins, par) and the hub's pending stars. Needs the hub.
    BoardTileValues ReadTileValues(int boardId) const;
    // To the previous page (prev) or the next one: button sound, store its first board as the
    // selection, rebuild, hand hint. Ignored when there is no such page.
    void moveNextPage(bool prev);
    // The hand shows on the first page until the player has been on another page, and only once
    // the last board of the first page is finished.
    void ChangeHandVisibilityIfNeeded();
    // While the back key is held: close the open dialog, or leave to the main menu; at most once
    // per BACK_KEY_REPEAT_SEC.
    void HandleBackBtnPressIfNeeded();
    // Lets the back key act again.
    void ResetEscapePress();

protected:
    void awake() override;
    void update() override;

private:
    // The hub's parts this screen uses, found once on waking; none when one was missing (the
    // screen is then switched off and its buttons do nothing).
    struct HubParts {
        PegoraGameManager& hub;
        PegoraInterMatchManager& matches;
        PegoraSaveGameManager& records;
        PegoraPrefsManager& prefs;
        const PegoraTranslationManager& texts;
        const PegoraTextureManager& textures;
        PegoraSoundManager& sounds;
        PegoraMessageManager& messages;
    };
    // The check made once on waking: the hub's parts and the layout references used.
    bool checkWiring();
    void setPageButtons(int firstSlot, int lastSlot);
    // "page / pages" in PageLabel, when the layout has one.
    void updatePageLabel();

    std::optional<HubParts> parts_;
};
