// A round row's hint in words: the counts beside its hint pins, and the spoken text of the row.
#pragma once

#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Ref.h"

class MatchRoundControl;
class PegoraMatchRoundGuess;

// Sits on each round row (copied with the row template). Once the row's round is finished it gives
// the row's view its hint spelled out ("Round 3: 2 right colour and place, 1 right colour"), which
// automation and screen readers read, and, when the player switched the counts on (HINT_COUNTS),
// shows them in the round number's column: "2 ●" over "1 ○", or in words. The setting is read in
// the row's first frame; a frame without a change sets nothing.
class RoundHintWordsControl final : public engine::Component {
public:
    // The row (layout reference).
    engine::Ref<MatchRoundControl> Row;
    // The counts, under the round number (layout reference; hidden while off or not finished).
    engine::Ref<engine::Label> CountsLbl;
    // 0 off, 1 numbers and symbols, 2 words; -1 until read from the settings, once per row (the
    // setting changes only on the menu).
    int Mode = -1;

protected:
    void update() override;

private:
    // Whether the row's round has its hints: any round but the open one, and the last one of a
    // match won or out of rounds.
    bool roundFinished() const;
    // The row's round while it is still a round of the hub's match, else null. A row keeps a plain
    // pointer to its round; when the next board or a new two-player match replaces the match, the
    // old rows live on until the screen rebuilds them, and their rounds are already gone.
    const PegoraMatchRoundGuess* liveRound() const;
    void show(bool finished, int blacks, int whites);

    int shownBlacks_ = -1;
    int shownWhites_ = -1;
    int shownRound_ = -1;
    bool shownFinished_ = false;
};
