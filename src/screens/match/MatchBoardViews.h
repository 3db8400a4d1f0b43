// The match screen's board views: the available pins, the round rows and the solution row.
#pragma once

#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Ref.h"
#include "engine/View.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "screens/match/AvailablePinControl.h"
#include "screens/match/MatchInPlay.h"
#include "screens/match/MatchRoundControl.h"

class PegoraCurrentMatch;
class PegoraTextureManager;

// The layout's views the board views work in: the parents of the three kinds of views and their
// templates. They belong to the screen and outlive this part.
struct MatchBoardLayout {
    engine::View& AvailablePinPanel;
    engine::View& GridListContent;
    engine::VerticalLayoutGroup& GuessListContent;
    engine::View& SolutionPinPanel;
    MatchRoundControl& RoundTemplate;
    AvailablePinControl& AvailablePinTemplate;
    engine::Image& SolutionPinTemplate;
};

// What the board views work with: the match shown and its difficulty, the sprites, and the
// layout's views. The sprites live on the persistent hub object and outlive this part.
struct MatchBoardViewsRefs {
    MatchInPlay play;
    const PegoraTextureManager& textures;
    MatchBoardLayout layout;
};

// Makes, finds and repaints the views that show the match: one available pin per colour in play,
// one row per round (the open round's row last in RoundList and first among its siblings, so it
// sits on top), and one solution pin per code position. It reads the match and never writes it.
// The screen's controller decides what to make (it walks the palette, the rounds and the code);
// this part makes one view at a time and keeps the lists.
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

    // How many colours the difficulty puts in play (0 without a match).
    int PaletteSize() const;
    // The i-th colour in play (1-based) of the board's palette, or nullptr (logged) when the
    // board's colour shift runs past the level's colours.
    const PegoraGuessColorType* PaletteColor(int i) const;
    // Copies the available-pin template under AvailablePinPanel, painted and sized, and appends it
    // to AvailablePinList.
    void InstanciateAvailablePin(const PegoraGuessColorType& color);
    // Destroys every available pin and empties AvailablePinList.
    void DestroyAvailablePins();
    // Copies the row template on top of the list for the round and appends it to RoundList.
    void InstanciateRoundGuess(PegoraMatchRoundGuess* round);
    // Destroys every row (dropping its round first: it belonged to the replaced match) and empties
    // RoundList.
    void DestroyRounds();
    // The top inset of the list: 0.3 of the list's width, whole units.
    void UpdateListTopPadding();
    // Copies the solution-pin template under SolutionPinPanel with the colour's sprite (the hole for
    // EMPTY) and appends it to SolutionPinList.
    void InstanciateSolutionPin(const PegoraGuessColorType& color);
    // Once the row is made: a code too long for the panel (eight pins on INSANE) shares the panel's
    // width instead of running out of the solution well.
    void FitSolutionPins();
    // Destroys the solution row when the current code's length differs from it; whether it did.
    bool DestroySolutionPinsIfStale();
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
    // Every tray pin shown or used up as the open round now stands (after an undo or redo): on a
    // game without repeats a colour in the round is used up, every other one shown.
    void SyncAvailablePinsWithOpenRound();
    // The first live available pin of the colour, or nullptr.
    engine::View* GetAvailablePinByColor(const PegoraGuessColorType& color) const;
    // The hole at pinIndex of the open round's row, or nullptr (no such row or hole).
    engine::View* GetCurrentRoundGuessPinObject(int pinIndex) const;

private:
    // Shows every used-up tray pin whose colour left the open round; with hideUsed also uses up the
    // ones whose colour is in it (a game without repeats).
    void syncTray(bool hideUsed);
    PegoraCurrentMatch* match() const { return refs_.play.match(); }

    MatchBoardViewsRefs refs_;
};
