// One board of the catalogue and the static operations that read the packaged board resources.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"

// Raised by the board constructor when the code text holds a character that is no colour code
// ("ERROR - invalid color code! " followed by the character), or is shorter than the code length.
// The operation that asked for the board is abandoned by it.
class PegoraInvalidBoardDataError : public std::runtime_error {
public:
    explicit PegoraInvalidBoardDataError(const std::string& message) : std::runtime_error(message) {}
};

// A board: its number, level, code length, colour shift and secret code. Never changes after
// construction; matches and screens share it through std::shared_ptr.
class PegoraStaticBoardRawData {
public:
    // Appended to a difficulty code to name its resource: "EASYBOARDDATA".
    static constexpr std::string_view BOARD_FILES_PREFIX = "BOARDDATA";
    // Field separator of a board line.
    static constexpr char BOARD_DATA_SEPARATOR = ';';
    // Board numbers run from 1 to this; a line outside is damaged. Keeps every page and tile
    // computation of the board grid far from integer overflow.
    static constexpr int kMaxBoardNumber = 100000;

    // Board number within its level, from 1; -1 for the code of a two-player match.
    const int boardId;
    // The board's level; never null.
    const PegoraDifficultyType* const diffType;
    // Number of holes of the code, the length of every guess.
    const int targetCount;
    // Colour shift selecting the board's palette, 0 .. (length of the level's list - 1).
    const int shiftNum;
    // The secret code, hole 0 first, exactly targetCount entries, never null; EMPTY marks a hole that
    // must stay empty.
    const std::vector<const PegoraGuessColorType*> targetColors;

    // Builds targetColors from the first targetCount characters of targetColorString. Throws
    // PegoraInvalidBoardDataError for a character that is no colour code, a text shorter than
    // targetCount or a negative targetCount; throws std::invalid_argument for a null level.
    PegoraStaticBoardRawData(int boardId, const PegoraDifficultyType* diffType, int targetCount, int shiftNum,
                             std::string_view targetColorString);

    // "<boardId>;<diffCode>;", the prefix of the board's line.
    static std::string BuildStaticBoardKey(int boardId, std::string_view boardDiffString);
    // The resource name of a level: diffCode followed by "BOARDDATA".
    static std::string GetBoardDataFilenameForKey(std::string_view diffCode);
    // The board of that number and level from the level's resource, or nullptr when no line begins
    // with its key, the line is malformed (logged), more than one line begins with its key (logged)
    // or the resource is missing (logged). Throws
    // PegoraInvalidBoardDataError when the code holds an invalid colour character.
    static std::shared_ptr<const PegoraStaticBoardRawData> ReadRegularBoardDataLineWithKey(
        int boardId, const PegoraDifficultyType& diffType);
    // A board from one resource line "id;DIFF;length;shift;code" (a carriage return at its end is
    // not part of it). nullptr (with an error log line naming the line) for a line with missing
    // fields, non-numeric numbers, a board number outside 1..kMaxBoardNumber, an unknown level, a
    // length below 1, a shift outside the level's list, a code shorter or longer than its length, or a code
    // no player can match: a colour outside the board's palette, '0' on a level without empty
    // holes or more than once, a colour twice on a level without repetition. Throws
    // PegoraInvalidBoardDataError when the code holds a character that is no colour code.
    static std::shared_ptr<const PegoraStaticBoardRawData> BuildBoardFromReadLine(std::string_view boardLine);
    // Number of boards of the level: field 0 of the last non-empty line that contains ';'. 0 when
    // there is none, the number is malformed or outside 1..kMaxBoardNumber, or the resource is
    // missing.
    static int GetBoardCountByDiff(const PegoraDifficultyType& diffType);
    // Code length of that board; 0 (logged) when the board cannot be read.
    static int GetBoardPinCountByDiff(const PegoraDifficultyType& diffType, int boardId);
    // The code of a two-player match: board number -1, length = length of the text. Throws as the
    // constructor does.
    static std::shared_ptr<const PegoraStaticBoardRawData> CreateMultiplayerBoardData(
        const PegoraDifficultyType& diffType, int shiftNum, std::string_view targetColorString);

    // Forgets the resource texts cached by the lookups, and the parsed pars (PegoraBoardParData). The
    // cache also resets by itself when a different resource loader is installed in the platform services.
    static void ClearBoardDataCache();
};
