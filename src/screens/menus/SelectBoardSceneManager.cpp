// Board selection screen: opening steps, grid measurement, paging, legend, sound switch, hand hint
// and back key.
#include "screens/menus/SelectBoardSceneManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/Services.h"
#include "rules/PegoraAnalyticsEventType.h"
#include "rules/PegoraBoardParData.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "screens/menus/BoardToastControl.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraScreenType.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

namespace {

void setVisible(engine::Component* c, bool visible) {
    if (c) c->view().setActive(visible);
}

void playButtonSound(PegoraGameManager& hub) {
    if (hub.soundManager) hub.soundManager->playButtonSound();
}

}  // namespace

// ---- Opening ----

void SelectBoardSceneManager::awake() {
    pegoraGame = PegoraGameManager::pegoraGame;
    if (!pegoraGame || !pegoraGame->interMatchManager) {
        platform::log().error("SelectBoardSceneManager: no hub; the board grid stays empty");
        return;
    }
    PegoraGameManager& hub = *pegoraGame;
    LastBoard = hub.interMatchManager->GetBoardCount();
    UpdateScreenInfo();
    UpdateGridCellCountIfNeeded();
    invoke(&SelectBoardSceneManager::ShowRateIfNeeded, RATE_PROMPT_DELAY_SEC);
    hub.SendEvent(PegoraAnalyticsEventType::SCREEN_SELECT_BOARD, "Diff", hub.selectedDiff->diffCode);
    // The tiles just made have read the pending stars; the hub empties the list a little later.
    hub.ClearBoardStarAnimList();
    LoadSoundBtnState();
    ChangeHandVisibilityIfNeeded();
}

void SelectBoardSceneManager::UpdateScreenInfo() {
    if (!pegoraGame || !pegoraGame->prefsManager || !pegoraGame->translationManager) return;
    PegoraGameManager& hub = *pegoraGame;
    const PegoraDifficultyType& diff = *hub.selectedDiff;
    // A stored number outside the catalogue (damaged store, shorter catalogue after an update)
    // would open on an empty page; the nearest real board is used instead.
    LastToastNum = std::clamp(hub.prefsManager->GetSelectionBoardNumber(diff), 1, std::max(LastBoard, 1));
    const PegoraTranslationManager& texts = *hub.translationManager;
    if (DiffLabel) DiffLabel->setText(PegoraUtil::UpperCaseFirst(texts.GetDiffText(diff)));
    if (EmptyPinsLbl) EmptyPinsLbl->setText(std::string(texts.GetEmptyPinsText()));
    if (DuplicatedPinsLbl) DuplicatedPinsLbl->setText(std::string(texts.GetDuplicatedPinsText()));
    if (hub.textureManager) {
        if (EmptyPinsImg) EmptyPinsImg->setSprite(hub.textureManager->GetCheckSprite(diff.allowsEmptyPosition));
        if (DuplicatedPinsImg)
            DuplicatedPinsImg->setSprite(hub.textureManager->GetCheckSprite(diff.allowsColorRepetition));
    }
}

// ---- Every frame ----

void SelectBoardSceneManager::update() {
    CheckIfResolutionChange();
    UpdateGridCellCountIfNeeded();
    HandleBackBtnPressIfNeeded();
}

void SelectBoardSceneManager::CheckIfResolutionChange() {
    engine::Engine* eng = engine::Engine::current();
    if (!eng) return;
    const engine::Vec2 size = eng->screenSize();
    const std::pair<int, int> now{static_cast<int>(size.x), static_cast<int>(size.y)};
    if (now == screenResolution) return;
    screenResolution = now;
    updateGridSizePending = true;
}

// ---- Grid measurement and tiles ----

void SelectBoardSceneManager::UpdateGridCellCountIfNeeded() {
    if (!updateGridSizePending) return;
    updateGridSizePending = false;
    if (!ToastGrid) return;
    engine::GridLayoutGroup& grid = *ToastGrid;
    const engine::Vec2 area = grid.view().rect().size();
    const float W = area.x;
    const float H = area.y;

    // Every measure comes from the canvas's one scale: the tile, the padding and the spacing keep
    // the sizes they have on the reference screen (a 1000-unit wide area: padding 60, tiles of
    // 250, spacing 60 by 42), and the area's own size only decides how many of them fit. A wide
    // or tall window therefore shows more tiles, never larger ones (the canvas expands along the
    // longer side, so the area is always at least 1000 x 1192 units, three by four tiles).
    const float W0 = TILE_AREA_REFERENCE_WIDTH;
    const int pad = static_cast<int>(W0 * 0.06f);
    const int padTopBottom = static_cast<int>(static_cast<float>(pad) * 0.5f);
    const engine::Padding padding{pad, pad, padTopBottom, padTopBottom};
    const float cell = W0 * 0.25f;
    const float spacingX = static_cast<float>(pad);
    const float spacingY = static_cast<float>(pad) * 0.7f;
    const float availW = W - static_cast<float>(padding.left + padding.right);
    const float availH = H - static_cast<float>(padding.top + padding.bottom);
    // n cells and n - 1 gaps fit while n × (cell + spacing) − spacing ≤ the room.
    int cols = static_cast<int>(std::floor((availW + spacingX) / (cell + spacingX) + 1e-4f));
    int rows = static_cast<int>(std::floor((availH + spacingY) / (cell + spacingY) + 1e-4f));
    cols = std::max(cols, 0);
    rows = std::max(rows, 0);

    grid.setPadding(padding);
    grid.setCellSize({cell, cell});
    grid.setSpacing({spacingX, spacingY});
    // The grid places exactly the measured columns (its own fit rule could differ by rounding).
    grid.setConstraint(engine::GridConstraint::FixedColumnCount, std::max(cols, 1));

    int n = rows * cols;
    if (n < 1) {
        // An area too small for one cell: one tile overflows it rather than the page arithmetic
        // dividing by zero.
        platform::log().error("SelectBoardSceneManager: tile area " + std::to_string(W) + "x" + std::to_string(H) +
                              " holds no tile; showing one per page");
        n = 1;
    }
    if (n == GridCellNum) return;
    GridCellNum = n;
    // The page is rebuilt unless it already shows exactly the boards of the page that now holds
    // LastToastNum. Comparing the count alone is not enough: a short last page can hold as many
    // tiles as the new count while the new page starts elsewhere (33 boards, 12 then 9 per page:
    // 25..33 on show, but board 25 now lies on the page 19..27).
    const int first = GetActualPageNum() * n + 1;
    const int count = std::max(std::min(n, LastBoard - first + 1), 0);
    engine::View* firstTile = Toasts.empty() ? nullptr : Toasts[0];
    auto* firstControl = firstTile ? firstTile->getComponent<BoardToastControl>() : nullptr;
    const bool samePage = count == static_cast<int>(Toasts.size()) &&
                          (count == 0 || (firstControl && firstControl->BoardId == first));
    if (!samePage) {
        UpdateToasts();
    } else {
        setPageButtons(first, first + n - 1);
    }
}

int SelectBoardSceneManager::GetActualPageNum() const {
    const int n = std::max(GridCellNum, 1);
    return (std::max(LastToastNum, 1) - 1) / n;
}

void SelectBoardSceneManager::UpdateToasts() {
    for (engine::View* tile : Toasts) {
        if (!tile) continue;
        // Hidden at once so the grid and the raycast ignore it until it is deleted at frame end.
        tile->setActive(false);
        tile->destroy();
    }
    Toasts.clear();
    const int n = std::max(GridCellNum, 1);
    const int first = GetActualPageNum() * n;
    if (ToastTemplate && ToastGrid) {
        for (int i = 1; i <= n && first + i <= LastBoard; ++i) {
            const int boardId = first + i;
            engine::View& tile = engine::instantiate(*ToastTemplate, &ToastGrid->view());
            tile.setName("Toast" + std::to_string(boardId));
            tile.setActive(true);
            auto* control = tile.getComponent<BoardToastControl>();
            if (control && pegoraGame && pegoraGame->translationManager)
                control->SetToastId(ReadTileValues(boardId), *pegoraGame->translationManager);
            Toasts.push_back(&tile);
        }
    }
    setPageButtons(first + 1, first + n);
}

BoardTileValues SelectBoardSceneManager::ReadTileValues(int boardId) const {
    BoardTileValues v;
    v.boardId = boardId;
    if (!pegoraGame || !pegoraGame->saveGameManager || !pegoraGame->interMatchManager) {
        platform::log().error("BoardToastControl: no hub; tile " + std::to_string(boardId) + " left empty");
        return v;
    }
    const PegoraDifficultyType& diff = *pegoraGame->selectedDiff;
    PegoraSaveGameManager& records = *pegoraGame->saveGameManager;
    v.finished = records.HasFinishedBoard(diff, boardId);
    v.inProgress = records.HasOnGoingBoard(diff, boardId);
    try {
        if (const auto board = PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(boardId, diff))
            v.par = PegoraBoardParData::GetBoardPar(*board);
    } catch (const PegoraInvalidBoardDataError&) {
        v.par = -1;  // the pin count below logs the damaged board
    }
    if (v.finished) {
        v.bestRounds = records.GetBestBoardScoreRounds(diff, boardId);
        if (!v.inProgress) v.bestTimeInSec = records.GetBestBoardTimeInSec(diff, boardId);
        v.starPending = pegoraGame->IsStarAnimationPending(boardId);
    }
    v.pinCount = pegoraGame->interMatchManager->GetBoardPinCount(boardId);
    return v;
}

void SelectBoardSceneManager::setPageButtons(int firstSlot, int lastSlot) {
    setVisible(PrevPageBtn.get(), firstSlot != 1);
    setVisible(NextPageBtn.get(), lastSlot < LastBoard);
    updatePageLabel();
}

void SelectBoardSceneManager::updatePageLabel() {
    if (!PageLabel) return;
    const int n = std::max(GridCellNum, 1);
    const int pages = std::max((LastBoard + n - 1) / n, 1);
    PageLabel->setText(std::to_string(GetActualPageNum() + 1) + " / " + std::to_string(pages));
}

// ---- Paging ----

void SelectBoardSceneManager::ClickNextPageBtn() { moveNextPage(false); }

void SelectBoardSceneManager::ClickPrevPageBtn() { moveNextPage(true); }

void SelectBoardSceneManager::moveNextPage(bool prev) {
    if (!pegoraGame || !pegoraGame->prefsManager) return;
    PegoraGameManager& hub = *pegoraGame;
    const int n = std::max(GridCellNum, 1);
    const int first = GetActualPageNum() * n + 1;
    const int target = prev ? first - n : first + n;
    // Only a hidden button could ask for a page outside the catalogue (automation, a stale tap).
    if (target < 1 || target > LastBoard) return;
    playButtonSound(hub);
    LastToastNum = target;
    hub.prefsManager->SetSelectionBoardNumber(*hub.selectedDiff, LastToastNum);
    UpdateToasts();
    ChangeHandVisibilityIfNeeded();
}

// ---- Hand hint ----

void SelectBoardSceneManager::ChangeHandVisibilityIfNeeded() {
    if (!pegoraGame || !pegoraGame->prefsManager || !pegoraGame->saveGameManager) return;
    PegoraGameManager& hub = *pegoraGame;
    PegoraPrefsManager& prefs = *hub.prefsManager;
    if (GetActualPageNum() == 0) {
        const bool visible = !prefs.hasShowedNextPageHand() &&
                             hub.saveGameManager->HasFinishedBoard(*hub.selectedDiff, GridCellNum);
        if (Hand) Hand->setActive(visible);
        return;
    }
    if (Hand) Hand->setActive(false);
    if (!prefs.hasShowedNextPageHand()) prefs.setNextPageHandAsShowed();
}

// ---- Sound switch ----

void SelectBoardSceneManager::ClickSoundBtnOn() { changeSoundBtnState(false); }

void SelectBoardSceneManager::ClickSoundBtnOff() {
    changeSoundBtnState(true);
    if (pegoraGame) playButtonSound(*pegoraGame);
}

void SelectBoardSceneManager::changeSoundBtnState(bool isOn) {
    setVisible(SoundBtnOn.get(), isOn);
    setVisible(SoundBtnOff.get(), !isOn);
    if (pegoraGame && pegoraGame->prefsManager) pegoraGame->prefsManager->setSoundEffectsOn(isOn);
}

void SelectBoardSceneManager::LoadSoundBtnState() {
    if (!pegoraGame || !pegoraGame->prefsManager) return;
    const bool isOn = pegoraGame->prefsManager->isSoundEffectsOn();
    setVisible(SoundBtnOn.get(), isOn);
    setVisible(SoundBtnOff.get(), !isOn);
}

// ---- Rating, back ----

void SelectBoardSceneManager::ShowRateIfNeeded() {
    if (pegoraGame) pegoraGame->ShowRateGameIfApplicable();
}

void SelectBoardSceneManager::OnBackBtnClick() {
    if (!pegoraGame) return;
    playButtonSound(*pegoraGame);
    pegoraGame->SetCurrentScreen(MENU_SCREEN);
}

void SelectBoardSceneManager::HandleBackBtnPressIfNeeded() {
    if (!engine::Input::backKey() || HandledEscapePress) return;
    // The guard spans the whole app: a press that just left the previous screen does not act here.
    if (pegoraGame && !pegoraGame->TryHandleEscapePress()) return;
    HandledEscapePress = true;
    invoke(&SelectBoardSceneManager::ResetEscapePress, BACK_KEY_REPEAT_SEC);
    PegoraMessageManager* messages = pegoraGame ? pegoraGame->messageManager : nullptr;
    if (messages && messages->HasVisibleDialog()) {
        messages->CloseDialog();
        return;
    }
    OnBackBtnClick();
}

void SelectBoardSceneManager::ResetEscapePress() { HandledEscapePress = false; }
