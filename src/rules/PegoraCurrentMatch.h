// The match in progress: its board, its rounds, the time played and its flags.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraFreePlaySettings.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "rules/PegoraRulesHost.h"
#include "rules/PegoraStaticBoardRawData.h"

class PegoraFreePlayProgress;

// The server's report on a running two-player match; defined by the multiplayer library.
class PegoraServerRawResponseInnerCheckOngoingMatchStatus;

// The play of one board. Owned by the hub (currentMatch); lives until the next board or match
// replaces it. The two-player operations are added by the multiplayer flow; the fields they use
// live here.
class PegoraCurrentMatch {
public:
    // The hub; not owned.
    PegoraRulesHost& pegoraGame;
    // The board played, shared with whoever built it; never null, never changed. boardId -1 marks a
    // two-player match, which is never stored.
    const std::shared_ptr<const PegoraStaticBoardRawData> boardRawData;
    // Rounds, oldest first. The last one is the open round, or the winning round once finished.
    // Heap-allocated so that views may keep a pointer to a round while rounds are appended.
    std::vector<std::unique_ptr<PegoraMatchRoundGuess>> rounds;
    // ---- Game state: what a stored board keeps (rounds and time) and what its rules decide ----
    // Seconds played on this board; counted up by the match screen.
    int totalSecondsPlayed = 0;
    // The code was found.
    bool finished = false;
    // The game ended without the code found: the player had it shown, or a free-play game used its
    // last round. Like a win, no round opens after it; unlike one, nothing of a win is recorded.
    bool endedUnsolved = false;
    // Of a game ended unsolved: the player had the code shown (else a round limit ended it).
    bool codeShown = false;
    // Free play: the rules the player picked; none for a board or a two-player match.
    std::optional<PegoraFreePlaySettings> freePlay;
    // Where a free-play game keeps its game in progress and results; not owned. Null for a board
    // (whose game in progress goes to the hub's board records) and a two-player match.
    PegoraFreePlayProgress* freePlayRecords = nullptr;
    // A two-player match.
    bool isMultiplayerMatch = false;
    // The latest report of the match server on this two-player match; null until one arrives.
    std::shared_ptr<const PegoraServerRawResponseInnerCheckOngoingMatchStatus> lastMultiplayerServerUpdate;
    // Engine game time (seconds) when that report arrived.
    float LastMultiplayerServerUpdateTime = 0.0f;

    // ---- Screen signals: never stored, only passed between the rules, the two-player flow and the
    // match screen while the match is shown; a resumed match starts them afresh ----
    // The end sequence of a won match is being shown; finishing and shading do nothing meanwhile.
    // Raised by the match screen's DoFinishMatch; never lowered (the next board is a new match).
    bool isAnimatingMatchEnd = false;
    // The match screen must refill its available pins. Raised here (a new match), by
    // PegoraIntraMatchManager::FinishCurrentRound (a new open round) and by the screen's pin moves
    // (a pin set down or vanished); lowered by the screen's UpdateRebuildAvailablePinsIfApplicable,
    // which refills them.
    bool isPendingAvailablePinsReset = true;
    // A turn ended on the server: the screen must finish the current round. Raised only by the
    // two-player flow when it applies a finished turn (PegoraMultiplayerMatch: SetNewServerUpdate,
    // and ApplyNextMissedTurn for a turn the reports skipped); lowered only by the two-player
    // mode's UpdateMultiplayerGameDataIfNeeded, which finishes the round.
    bool IsScreenRoundUpdateNeeded = false;
    // A report changed the open round's pins: the screen must redraw its row. Raised only by
    // PegoraMultiplayerMatch's SetNewServerUpdate; lowered only by the two-player mode's
    // UpdateMultiplayerGameDataIfNeeded, which redraws the row.
    bool IsScreenDraftUpdateNeeded = false;

    // An empty match on the board (no round yet; its maker adds the first). Throws
    // std::invalid_argument for a null board.
    PegoraCurrentMatch(PegoraRulesHost& pegoraGame, std::shared_ptr<const PegoraStaticBoardRawData> boardRawData);

    PegoraCurrentMatch(const PegoraCurrentMatch&) = delete;
    PegoraCurrentMatch& operator=(const PegoraCurrentMatch&) = delete;

    // The last round, or nullptr when there is none.
    PegoraMatchRoundGuess* getCurrentRound();
    const PegoraMatchRoundGuess* getCurrentRound() const;
    // Appends an empty round whose roundIndex equals its position in rounds.
    void StartNewRound();
    // The board's number (-1 for a two-player match, 0 for free play).
    int GetBoardId() const;
    // Over: won, or ended unsolved.
    bool IsOver() const { return finished || endedUnsolved; }
    // How many colours a guess may use: the free-play setting's, else the board's level's.
    int PaletteSize() const;
    // The colours offered, in tray order: PaletteSize() colours of the board's list from its shift.
    std::vector<const PegoraGuessColorType*> Palette() const;
    // The first `colours` colours of the board's palette (its level's list from its colour shift).
    static std::vector<const PegoraGuessColorType*> PaletteOf(const PegoraStaticBoardRawData& board, int colours);
    // A guess may hold one colour more than once (EASY and free play without repeats: no).
    bool GuessMayRepeatColours() const;
    // Most pins of one colour a guess may hold: 1 without repeats, 2 on HARD and INSANE and in free
    // play with a colour at most twice, else the code length.
    int MaxSameColourInGuess() const;
    // Most empty holes a finished guess may keep.
    int MaxEmptyHolesInGuess() const;
    // The rounds a free-play game has, 0 for no limit (always 0 for a board).
    int RoundLimit() const { return freePlay ? freePlay->roundLimit : 0; }
    // The game in progress' records: the free-play records for free play, else the hub's board
    // records.
    PegoraBoardProgress& ProgressRecords();

    // Stores the time played and (number of rounds - 1) as the round count, under the hub's
    // selectedDiff (free play: in its own records). Does nothing for a board id below 0.
    void SaveMatchHeaderOnly();
    // Stores the last round's string as round number (number of rounds - 1). Does nothing for a
    // board id below 0 or a match without rounds.
    void SaveMatchCurrentRoundOnly();
    // Appends the stored finished rounds of the board, numbered 0.. by their place in the list;
    // rounds that fail IsValidRound for selectedDiff (free play: that keep more empty holes than
    // the setting lets a guess keep) are dropped, and then the store is rewritten
    // to match: the kept rounds under numbers 0..m-1 and a round count of m.
    void PopulateBoardData(const PegoraDifficultyType& selectedDiff, int boardId);
};
