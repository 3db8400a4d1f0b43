// The par of each shipped board: the rounds the reference solver takes on its code, read from the par
// resource packaged beside the board resource of each level.
//
// Resource "<diffCode>PARDATA" (assets/EASYPARDATA.txt ...), written by `pegora par`. One board per
// line, four fields separated by ';':
//   board number ; difficulty code ; the board's code (as in the board line, first targetCount
//   characters) ; par (decimal, 1..99)
// for example 12;MEDIUM;DEFGD;5. The code ties a par to the board it was computed for: when the board
// files are regenerated and the pars are not, a par whose code differs from the board's is ignored
// rather than shown for the wrong puzzle. Damaged lines (missing fields, non-numbers, another level,
// a par out of range) are logged once and skipped; a trailing carriage return is accepted; when a
// board number occurs twice the first line counts, as for board lines.
#pragma once

#include <string>
#include <string_view>

class PegoraDifficultyType;
class PegoraStaticBoardRawData;

class PegoraBoardParData {
public:
    // Appended to a difficulty code to name its par resource: "EASYPARDATA".
    static constexpr std::string_view PAR_FILES_PREFIX = "PARDATA";
    // Largest par a line may carry; the solver's safety stop is below it.
    static constexpr int MAX_PAR = 99;

    // The resource name of a level's pars.
    static std::string GetParDataFilenameForKey(std::string_view diffCode);
    // One par line for a board.
    static std::string BuildParLine(const PegoraStaticBoardRawData& board, int par);
    // The par of the board, or -1 when the level has no par resource, no valid line for the board, or
    // the line's code is not the board's code (each logged once per loaded resource).
    static int GetBoardPar(const PegoraStaticBoardRawData& board);
    // The par of board `boardId` of the level by its line alone (the code is not compared), or -1.
    static int GetBoardParById(const PegoraDifficultyType& diff, int boardId);
    // Forgets the parsed resources (they also reset when another resource loader is installed).
    static void ClearParDataCache();
};
