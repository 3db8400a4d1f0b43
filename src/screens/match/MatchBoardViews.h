// The match screen's board views: the available pins, the round rows and the solution row.
#pragma once

#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Ref.h"
#include "engine/View.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "screens/match/AvailablePinControl.h"
#include "screens/match/MatchRoundControl.h"

class PegoraGameManager;
class PegoraCurrentMatch;
class PegoraTextureManager;

// What the board views work with: the hub (its current match and selected difficulty), the
// sprites, the parents of the three kinds of views and their templates. All belong to the screen
// or the persistent hub and outlive this part.
struct MatchBoardViewsRefs {
    PegoraGameManager& hub;
    const PegoraTextureManager& textures;
    engine::View& AvailablePinPanel;
    engine::View& GridListContent;
    engine::VerticalLayoutGroup& GuessListContent;
    engine::View& SolutionPinPanel;
    MatchRoundControl& RoundTemplate;
    AvailablePinControl& AvailablePinTemplate;
    engine::Image& SolutionPinTemplate;
};

// Makes, finds and repaints the views that show the match: one available pin per colour in play,
// one row per round (the open round's row last in RoundList and first among its siblings, so it
// sits on top), and one solution pin per code position. It reads the match and never writes it.
class MatchBoardViews {
public:
    // The available pins, in creation order.
    engine::RefList<engine::View> AvailablePinList;
    // The round rows, in creation order; the last one is the open round's row.
    engine::RefList<engine::View> RoundList;
    // The solution pins, one per code position.
    engine::RefList<engine::View> SolutionPinList;
    // Side of one guess pin and one available pin, canvas units.
    float PinSize = 100;

    explicit MatchBoardViews(const MatchBoardViewsRefs& refs) : refs_(refs) {}

    // PinSize := min(W × 0.9 / C, W × 0.61 × 0.9 / T) for the canvas's reference width W.
    void SetGamePinSizes();
    // The pin size for a reference width, colour count and code length (0 when either is 0 or less).
    static float ComputePinSize(float referenceWidth, int colorCount, int targetCount);

    void PopulateAvailableGamePins();
    void InstanciateAvailablePin(const PegoraGuessColorType& color);
    // Destroys every available pin and makes the current board's.
    void ResetMatchAvailablePins();
    // Rows for every round of the match (the list's top inset is the screen's step).
    void PopulateRounds();
    void InstanciateRoundGuess(PegoraMatchRoundGuess* round);
    // Destroys every row (dropping its round first) and makes the current match's.
    void ResetMatchRounds();
    // The top inset of the list: 0.3 of the list's width, whole units.
    void UpdateListTopPadding();
    void PopulateSolutionPins();
    void InstanciateSolutionPin(const PegoraGuessColorType& color);
    // Rebuilds the solution row when the current code's length differs from it.
    void RebuildSolutionPinsIfNeeded();
    // Each solution pin: the colour of a uniformly drawn available pin (repeats possible).
    void UpdateSolutionWithRandomColor();
    // Each solution pin: the code's colour at its position (the hole for EMPTY).
    void UpdateSolutionWithCorrectColors();

    // The open round's row (last of RoundList), or nullptr.
    MatchRoundControl* OpenRow() const;
    // The open round's holes: hole enlarged as the drop target, every other normal (all with null).
    void ShowDropTarget(const engine::View* hole);
    // Shades (or unshades) every row but the open round's.
    void SetRoundHighlight(bool on);
    // Every available pin at full opacity (true) or 0.25.
    void ChangeAvailablePinAlpha(bool show);
    // Empty available pins get their pin back, except, on a level without repeated colours, those
    // whose colour stands in the open round.
    void RefillAvailablePins();
    // The first live available pin of the colour, or nullptr.
    engine::View* GetAvailablePinByColor(const PegoraGuessColorType& color) const;
    // The hole at pinIndex of the open round's row, or nullptr (no such row or hole).
    engine::View* GetCurrentRoundGuessPinObject(int pinIndex) const;

private:
    PegoraCurrentMatch* match() const;

    MatchBoardViewsRefs refs_;
};
