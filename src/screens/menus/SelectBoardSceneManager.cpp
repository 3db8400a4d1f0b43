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
#include "shell/PegoraWakeCheck.h"

namespace {

void setVisible(engine::Component* c, bool visible) {
    if (c) c->view().setActive(visible);
}

}  // namespace

// ---- Opening ----

bool SelectBoardSceneManager::checkWiring() {
    pegoraGame = PegoraGameManager::pegoraGame;
    if (!pegoraGame) {
        platform::log().error("SelectBoardSceneManager: no hub; the board grid stays empty");
        return false;
    }
    PegoraGameManager& hub = *pegoraGame;
    PegoraWakeCheck check("SelectBoardSceneManager");
    check.need(hub.interMatchManager != nullptr, "the hub's interMatchManager");
    check.need(hub.saveGameManager != nullptr, "the hub's saveGameManager");
    check.need(hub.prefsManager != nullptr, "the hub's prefsManager");
    check.need(hub.translationManager != nullptr, "the hub's translationManager");
    check.need(hub.textureManager != nullptr, "the hub's textureManager");
    check.need(hub.soundManager != nullptr, "the hub's soundManager");
    check.need(hub.messageManager != nullptr, "the hub's messageManager");
    check.need(ToastGrid && ToastTemplate, "the tile area or its template");
    check.need(DiffLabel && EmptyPinsLbl && DuplicatedPinsLbl && EmptyPinsImg && DuplicatedPinsImg, "a header label or mark");
    check.need(PrevPageBtn && NextPageBtn && SoundBtnOn && SoundBtnOff && Hand, "a button or the hand");
    if (!check.complete()) return false;
    parts_.emplace(HubParts{hub, *hub.interMatchManager, *hub.saveGameManager, *hub.prefsManager,
                            *hub.translationManager, *hub.textureManager, *hub.soundManager, *hub.messageManager});
    return true;
}

void SelectBoardSceneManager::awake() {
    if (!checkWiring()) {
        PegoraWakeCheck("SelectBoardSceneManager").reportSwitchedOff("board selection");
        setEnabled(false);
        return;
    }
    PegoraGameManager& hub = parts_->hub;
    // The catalogue refuses larger numbers; clamped here too so no page arithmetic can overflow.
    LastBoard = std::clamp(parts_->matches.GetBoardCount(), 0, PegoraStaticBoardRawData::kMaxBoardNumber);
    if (LastBoard == 0) ShowNoBoardsMessage();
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
    if (!parts_) return;
    const PegoraDifficultyType& diff = *parts_->hub.selectedDiff;
    // A stored number outside the catalogue (damaged store, shorter catalogue after an update)
    // would open on an empty page; the nearest real board is used instead.
    LastToastNum = std::clamp(parts_->prefs.GetSelectionBoardNumber(diff), 1, std::max(LastBoard, 1));
    const PegoraTranslationManager& texts = parts_->texts;
    DiffLabel->setText(PegoraUtil::UpperCaseFirst(texts.GetDiffText(diff)));
    EmptyPinsLbl->setText(std::string(texts.GetEmptyPinsLegendText(diff)));
    DuplicatedPinsLbl->setText(std::string(texts.GetDuplicatedPinsLegendText(diff)));
    EmptyPinsImg->setSprite(parts_->textures.GetCheckSprite(diff.allowsEmptyPosition));
    DuplicatedPinsImg->setSprite(parts_->textures.GetCheckSprite(diff.allowsColorRepetition));
}

void SelectBoardSceneManager::ShowNoBoardsMessage() {
    if (!parts_) return;
    PegoraGameManager& hub = parts_->hub;
    platform::log().error(std::string("SelectBoardSceneManager: no boards readable for ") +
                          std::string(hub.selectedDiff->diffCode));
    PegoraMessageManager& messages = parts_->messages;
    const PegoraTranslationManager& texts = parts_->texts;
    messages.CloseDialog();
    messages.InitializeOneButtonDialog(texts.GetNoBoardsMsgText(true), texts.GetNoBoardsMsgText(false), "OK");
    messages.AddListenerToOneButtonDialog([this] {
        if (!parts_) return;
        parts_->sounds.playButtonSound();
        parts_->messages.CloseDialog();
        parts_->hub.SetCurrentScreen(MENU_SCREEN);
    });
    messages.ShowDialog(*this);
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
    if (!parts_) return;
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
    if (parts_) {
        for (int i = 1; i <= n && first + i <= LastBoard; ++i) {
            const int boardId = first + i;
            engine::View& tile = engine::instantiate(*ToastTemplate, &ToastGrid->view());
            tile.setName("Toast" + std::to_string(boardId));
            tile.setActive(true);
            if (auto* control = tile.getComponent<BoardToastControl>())
                control->SetToastId(ReadTileValues(boardId), parts_->texts);
            Toasts.push_back(&tile);
        }
    }
    setPageButtons(first + 1, first + n);
}

BoardTileValues SelectBoardSceneManager::ReadTileValues(int boardId) const {
    BoardTileValues v;
    v.boardId = boardId;
    if (!parts_) return v;
    const PegoraDifficultyType& diff = *parts_->hub.selectedDiff;
    PegoraSaveGameManager& records = parts_->records;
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
        v.starPending = parts_->hub.IsStarAnimationPending(boardId);
    }
    v.pinCount = parts_->matches.GetBoardPinCount(boardId);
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
    if (!parts_) return;
    const int n = std::max(GridCellNum, 1);
    const int first = GetActualPageNum() * n + 1;
    const int target = prev ? first - n : first + n;
    // Only a hidden button could ask for a page outside the catalogue (automation, a stale tap).
    if (target < 1 || target > LastBoard) return;
    parts_->sounds.playButtonSound();
    LastToastNum = target;
    parts_->prefs.SetSelectionBoardNumber(*parts_->hub.selectedDiff, LastToastNum);
    UpdateToasts();
    ChangeHandVisibilityIfNeeded();
}

// ---- Hand hint ----

void SelectBoardSceneManager::ChangeHandVisibilityIfNeeded() {
    if (!parts_) return;
    PegoraPrefsManager& prefs = parts_->prefs;
    if (GetActualPageNum() == 0) {
        const bool visible = !prefs.hasShowedNextPageHand() &&
                             parts_->records.HasFinishedBoard(*parts_->hub.selectedDiff, GridCellNum);
        Hand->setActive(visible);
        return;
    }
    Hand->setActive(false);
    if (!prefs.hasShowedNextPageHand()) prefs.setNextPageHandAsShowed();
}

// ---- Sound switch ----

void SelectBoardSceneManager::ClickSoundBtnOn() { changeSoundBtnState(false); }

void SelectBoardSceneManager::ClickSoundBtnOff() {
    changeSoundBtnState(true);
    if (parts_) parts_->sounds.playButtonSound();
}

void SelectBoardSceneManager::changeSoundBtnState(bool isOn) {
    if (!parts_) return;
    setVisible(SoundBtnOn.get(), isOn);
    setVisible(SoundBtnOff.get(), !isOn);
    parts_->prefs.setSoundEffectsOn(isOn);
}

void SelectBoardSceneManager::LoadSoundBtnState() {
    if (!parts_) return;
    const bool isOn = parts_->prefs.isSoundEffectsOn();
    setVisible(SoundBtnOn.get(), isOn);
    setVisible(SoundBtnOff.get(), !isOn);
}

// ---- Rating, back ----

void SelectBoardSceneManager::ShowRateIfNeeded() {
    if (parts_) parts_->hub.ShowRateGameIfApplicable();
}

void SelectBoardSceneManager::OnBackBtnClick() {
    if (!parts_) return;
    parts_->sounds.playButtonSound();
    parts_->hub.SetCurrentScreen(MENU_SCREEN);
}

void SelectBoardSceneManager::HandleBackBtnPressIfNeeded() {
    if (!engine::Input::backKey() || HandledEscapePress) return;
    // The guard spans the whole app: a press that just left the previous screen does not act here.
    if (!parts_->hub.TryHandleEscapePress()) return;
    HandledEscapePress = true;
    invoke(&SelectBoardSceneManager::ResetEscapePress, BACK_KEY_REPEAT_SEC);
    if (parts_->messages.HasVisibleDialog()) {
        parts_->messages.CloseDialog();
        return;
    }
    OnBackBtnClick();
}

void SelectBoardSceneManager::ResetEscapePress() { HandledEscapePress = false; }
