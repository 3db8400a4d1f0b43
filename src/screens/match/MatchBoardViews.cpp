// The match screen's board views: making, finding and repainting pins, rows and the solution row.
#include "screens/match/MatchBoardViews.h"

#include <algorithm>
#include <string>

#include "engine/Canvas.h"
#include "engine/LayoutGroup.h"
#include "platform/Services.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "shell/PegoraTextureManager.h"

namespace {
// Views under a parent that are being dropped (destroyed at the end of this frame) no longer count
// as part of the screen.
bool isLive(const engine::View* v) { return v && !v->isDestroyPending(); }

void destroyNow(engine::View& v) {
    // Hidden at once so that neither the layout nor a touch sees it until it is gone.
    v.setActive(false);
    // The view stays among its parent's children until the frame ends, which is why the walks over
    // children below test isLive.
    v.destroy();
}
}  // namespace

// ---- Pin size ----

float MatchBoardViews::ComputePinSize(float referenceWidth, int colorCount, int targetCount) {
    // Guards the divisions below; SetGamePinSizes reads the 0 as "keep the previous size".
    if (colorCount <= 0 || targetCount <= 0) return 0;
    // The tighter of two fits wins: the colours across the tray or the code's holes across a row.
    // For width 1080, 6 colours and 4 holes they are 162 and about 148.2, so the holes decide;
    // with 8 colours the tray's 121.5 does.
    return std::min(referenceWidth * 0.9f / static_cast<float>(colorCount),
                    referenceWidth * 0.61f * 0.9f / static_cast<float>(targetCount));
}

// Has to run before pins and rows are made: they take PinSize when they are created, and a later
// change does not resize them.
void MatchBoardViews::SetGamePinSizes() {
    const PegoraCurrentMatch* m = match();
    if (!m) return;
    // Used when the tray panel has no root canvas.
    float width = 1080;
    if (engine::Canvas* canvas = engine::Canvas::rootOf(refs_.layout.AvailablePinPanel)) width = canvas->referenceResolution().x;
    const float size = ComputePinSize(width, m->PaletteSize(), m->boardRawData->targetCount);
    // A board without holes or colours keeps the previous size rather than zero-sized pins.
    if (size > 0) PinSize = size;
}

// ---- Available pins ----

int MatchBoardViews::PaletteSize() const { return match() ? match()->PaletteSize() : 0; }

const PegoraGuessColorType* MatchBoardViews::PaletteColor(int i) const {
    const PegoraCurrentMatch* m = match();
    if (!m) return nullptr;
    // The shift moves the window of colours: with shift 2, the first colour in play (i = 1) is
    // number 3 of the sequence.
    const PegoraGuessColorType* color =
        PegoraGuessColorType::GetValidPinByOrdinalSeq(m->boardRawData->shiftNum + i, m->boardRawData->diffType);
    if (!color)
        platform::log().error("MatchSceneManager: no colour " + std::to_string(i) + " for shift " +
                              std::to_string(m->boardRawData->shiftNum));
    return color;
}

void MatchBoardViews::InstanciateAvailablePin(const PegoraGuessColorType& color) {
    AvailablePinControl& pin = engine::instantiate(refs_.layout.AvailablePinTemplate, &refs_.layout.AvailablePinPanel);
    pin.view().setActive(true);
    pin.textures = &refs_.textures;
    pin.SetPinColor(color);
    pin.SetPinSize(PinSize);
    // On a level without repeated colours a colour that already stands in the open round (a board
    // continued with pins placed) is not offered again until it leaves the round.
    const PegoraCurrentMatch* m = match();
    const PegoraMatchRoundGuess* open = m ? m->getCurrentRound() : nullptr;
    if (m && !m->GuessMayRepeatColours() && open && open->GetUsedColorCount(color) > 0)
        pin.SetHoleAsEmpty();
    AvailablePinList.push_back(&pin.view());
}

void MatchBoardViews::DestroyAvailablePins() {
    for (engine::View* v : AvailablePinList)
        if (v) destroyNow(*v);
    AvailablePinList.clear();
}

void MatchBoardViews::ChangeAvailablePinAlpha(bool show) {
    for (engine::View* v : AvailablePinList) {
        if (auto* pin = v ? v->getComponent<AvailablePinControl>() : nullptr) pin->ChangeAlpha(show);
    }
}

void MatchBoardViews::RefillAvailablePins() { syncTray(false); }

void MatchBoardViews::SyncAvailablePinsWithOpenRound() { syncTray(true); }

// Walks the panel's children, not AvailablePinList. Refilling only brings pins back; with hideUsed
// the walk also empties pins, so the tray matches the open round in both directions.
void MatchBoardViews::syncTray(bool hideUsed) {
    const PegoraCurrentMatch* m = match();
    const PegoraMatchRoundGuess* open = m ? m->getCurrentRound() : nullptr;
    // Without a match no colour counts as used up, so every empty pin comes back.
    const bool repetition = !m || m->GuessMayRepeatColours();
    engine::View& panel = refs_.layout.AvailablePinPanel;
    for (std::size_t i = 0; i < panel.childCount(); ++i) {
        engine::View* child = panel.child(i);
        auto* pin = isLive(child) ? child->getComponent<AvailablePinControl>() : nullptr;
        if (!pin) continue;
        const bool usedUp = !repetition && open && open->GetUsedColorCount(pin->GetPinColor()) > 0;
        // Both this and the next step test IsEmpty first, so a pin already in the right state is
        // left alone.
        if (hideUsed && usedUp && !pin->IsEmpty) pin->SetHoleAsEmpty();
        if (!usedUp && pin->IsEmpty) pin->ResetEmptyEmptyHole();
    }
}

engine::View* MatchBoardViews::GetAvailablePinByColor(const PegoraGuessColorType& color) const {
    engine::View& panel = refs_.layout.AvailablePinPanel;
    for (std::size_t i = 0; i < panel.childCount(); ++i) {
        engine::View* child = panel.child(i);
        if (!isLive(child)) continue;
        // Only the colour is compared, so a pin whose hole stands empty is found as well.
        if (auto* available = child->getComponent<AvailablePinControl>(); available && available->GetPinColor() == color)
            return child;
    }
    return nullptr;
}

// ---- Round rows ----

void MatchBoardViews::UpdateListTopPadding() {
    engine::Padding padding = refs_.layout.GuessListContent.padding();
    // The cast drops the fraction: a list 905 wide gets an inset of 271. The other three sides
    // keep their values because the padding is read, changed and written back whole.
    padding.top = static_cast<int>(refs_.layout.GridListContent.rect().size().x * 0.3f);
    refs_.layout.GuessListContent.setPadding(padding);
}

void MatchBoardViews::InstanciateRoundGuess(PegoraMatchRoundGuess* round) {
    if (!round) return;
    const float templateHeight = refs_.layout.RoundTemplate.view().rect().size().y;
    MatchRoundControl& row = engine::instantiate(refs_.layout.RoundTemplate, &refs_.layout.GridListContent);
    row.view().setActive(true);
    row.view().setAsFirstSibling();
    // Small pins make a lower row, but no row grows past the template: with PinSize 100 the limit
    // is 180, so a template 200 high is cut to 180 and one 160 high stays at 160.
    row.view().rect().setHeight(std::min(templateHeight, PinSize * 1.8f));
    // Size and sprites are set before InitializeRound so that they are in place when the row is
    // set up.
    row.GuessPinSize = PinSize;
    row.textures = &refs_.textures;
    row.InitializeRound(round);
    RoundList.push_back(&row.view());
}

void MatchBoardViews::DestroyRounds() {
    for (engine::View* v : RoundList) {
        if (!v) continue;
        // The row's round belonged to the replaced match: the row must not read it any more.
        if (auto* row = v->getComponent<MatchRoundControl>()) row->Round = nullptr;
        destroyNow(*v);
    }
    RoundList.clear();
}

// Goes by place in the list, not by round index, so rows have to be made in round order with the
// open round last.
MatchRoundControl* MatchBoardViews::OpenRow() const {
    if (RoundList.empty()) return nullptr;
    engine::View* last = RoundList[RoundList.size() - 1];
    return last ? last->getComponent<MatchRoundControl>() : nullptr;
}

void MatchBoardViews::ShowDropTarget(const engine::View* hole) {
    if (MatchRoundControl* row = OpenRow()) row->UpdateHolePinSizes(hole);
}

void MatchBoardViews::SetRoundHighlight(bool on) {
    const PegoraCurrentMatch* m = match();
    // With three rounds the open one has index 2; without a match this is -1, an index no round
    // has.
    const int openRound = m ? static_cast<int>(m->rounds.size()) - 1 : -1;
    for (engine::View* v : RoundList) {
        if (auto* row = v ? v->getComponent<MatchRoundControl>() : nullptr) row->SetRoundHighlight(openRound, on);
    }
}

engine::View* MatchBoardViews::GetCurrentRoundGuessPinObject(int pinIndex) const {
    const PegoraCurrentMatch* m = match();
    if (!m) return nullptr;
    const int roundCount = static_cast<int>(m->rounds.size());
    engine::View& grid = refs_.layout.GridListContent;
    for (std::size_t i = 0; i < grid.childCount(); ++i) {
        engine::View* child = grid.child(i);
        if (!isLive(child)) continue;
        auto* row = child->getComponent<MatchRoundControl>();
        // Matches by round index: with three rounds it looks for the row of index 2. If the newest
        // round has no row yet the result is nullptr, where OpenRow would give the row before it.
        if (row && row->GetRoundIndex() + 1 == roundCount) return row->GetPinObjectByIndex(pinIndex);
    }
    return nullptr;
}

// ---- Solution row ----

void MatchBoardViews::FitSolutionPins() {
    // The row keeps the template's size while it fits the panel.
    const float n = static_cast<float>(SolutionPinList.size());
    // An empty row has nothing to fit, and the division by n below needs at least one pin.
    if (n < 1) return;
    const engine::Vec2 room = refs_.layout.SolutionPinPanel.rect().size();
    const auto* row = refs_.layout.SolutionPinPanel.getComponent<engine::HorizontalLayoutGroup>();
    const float spacing = row ? row->spacing() : 0.0f;
    for (engine::View* v : SolutionPinList) {
        if (!v) continue;
        const engine::Vec2 size = v->rect().size();
        // Eight pins of 100 with spacing 10 in a panel 800 by 120 give (800 - 70) / 8 = 91.25, so
        // each becomes 91.25 square.
        const float side = std::min({size.x, (room.x - spacing * (n - 1)) / n, room.y});
        // Pins only ever shrink here, so a second call does not enlarge them again. A panel
        // without room gives a side of 0 or less and leaves the pin as it is.
        if (side > 0 && side < size.x) v->rect().setSize({side, side});
    }
}

void MatchBoardViews::InstanciateSolutionPin(const PegoraGuessColorType& color) {
    engine::Image& pin = engine::instantiate(refs_.layout.SolutionPinTemplate, &refs_.layout.SolutionPinPanel);
    pin.view().setActive(true);
    pin.setSprite(color == PegoraGuessColorType::EMPTY ? refs_.textures.GetPinHoleSprite()
                                                       : refs_.textures.GetColorPinSprite(color.ordinal));
    SolutionPinList.push_back(&pin.view());
}

bool MatchBoardViews::DestroySolutionPinsIfStale() {
    const PegoraCurrentMatch* m = match();
    // Only the lengths are compared; a new code of the same length keeps its pins and needs just a
    // repaint.
    if (!m || m->boardRawData->targetColors.size() == SolutionPinList.size()) return false;
    // Boards of one level share their code length; a catalogue that breaks this still gets a
    // solution row that matches the new code.
    for (engine::View* v : SolutionPinList)
        if (v) destroyNow(*v);
    // The row is now empty: after a true result the caller has to make the pins again and then fit
    // them.
    SolutionPinList.clear();
    return true;
}

void MatchBoardViews::UpdateSolutionWithCorrectColors() {
    const PegoraCurrentMatch* m = match();
    if (!m) return;
    const auto& code = m->boardRawData->targetColors;
    // Bounded by both lengths, so a row and a code that differ in length are never read past their
    // ends.
    for (std::size_t i = 0; i < SolutionPinList.size() && i < code.size(); ++i) {
        engine::View* v = SolutionPinList[i];
        auto* img = v ? v->getComponent<engine::Image>() : nullptr;
        if (!img) continue;
        // A missing colour counts as ordinal 0 and is drawn as the hole.
        const int ordinal = code[i] ? code[i]->ordinal : 0;
        img->setSprite(ordinal == 0 ? refs_.textures.GetPinHoleSprite() : refs_.textures.GetColorPinSprite(ordinal));
    }
}

void MatchBoardViews::UpdateSolutionWithRandomColor() {
    AvailablePinControl* pins[16] = {};
    int n = 0;
    engine::View& panel = refs_.layout.AvailablePinPanel;
    // The test on n keeps the walk inside the fixed array; pins beyond the sixteenth take no part
    // in the draw.
    for (std::size_t i = 0; i < panel.childCount() && n < 16; ++i) {
        engine::View* child = panel.child(i);
        if (!isLive(child)) continue;
        if (auto* pin = child->getComponent<AvailablePinControl>()) pins[n++] = pin;
    }
    // With no live pin the sprites stay as they are; past this point n is at least 1, which the
    // clamp below needs for a valid range.
    if (n == 0) return;
    platform::Random* random = platform::services().random;
    for (engine::View* v : SolutionPinList) {
        auto* img = v ? v->getComponent<engine::Image>() : nullptr;
        if (!img) continue;
        // The clamp keeps the index within 0 to n - 1 whatever the generator returns. Without a
        // generator each solution pin shows the first available colour.
        const int k = random ? std::clamp(random->uniformInt(0, n), 0, n - 1) : 0;
        img->setSprite(refs_.textures.GetColorPinSprite(pins[k]->GetPinColor().ordinal));
    }
}
