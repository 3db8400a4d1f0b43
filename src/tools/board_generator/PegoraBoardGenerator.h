// The board generator run: draws a numbered run of random boards for one level and writes them
// as board lines into a new file of the app's persistent data folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/PegoraCodeDraw.h"

class PegoraDifficultyType;
class PegoraGuessColorType;

// Outcome of one generation run, for callers that need more than the log (the command line tool,
// tests). The developer screen may ignore it: every outcome is also in the diagnostic log.
struct PegoraBoardGeneratorResult {
    bool ok = false;
    // Full path of the file written; empty when nothing was written.
    std::string filePath;
    // Why nothing was written; empty on success.
    std::string error;
};

// The generator behind the developer screen. Holds the texts of the screen's three controls
// (difficulty option, board count field, start number field) and runs one generation per
// OnGeneratorBtnClick(). The screen copies its controls' texts in before a click and the two
// field texts back afterwards (an empty field reads back as "1").
//
// Uses platform::services(): `random` for every draw, `files` for the data folder, and the log.
class PegoraBoardGenerator {
public:
    // Upper bound of draws for one pin before the run is cancelled.
    static constexpr int MAX_PIN_ATTEMPTS = PEGORA_MAX_PIN_ATTEMPTS;
    // Largest run accepted in one click; a bigger count is refused rather than exhausting memory.
    static constexpr int MAX_BOARD_COUNT = 1000000;

    // Logs "GERADOR INICIALIZADO", the line of the generator screen being opened.
    static void LogGeneratorInitialized();

    // Text of the chosen drop-down option: a difficulty code ("EASY", "MEDIUM", "HARD", "INSANE").
    std::string DiffOptionText;
    // Text of the board count field; an empty field becomes "1" on a click.
    std::string BoardCountFieldText;
    // Text of the start number field; an empty field becomes "1" on a click.
    std::string StartBoardIdFieldText;

    // Parameters read by the last click (valid only after a click got past reading them).
    const PegoraDifficultyType* diffType = nullptr;
    int BoardCount = 0;
    int StartBoardId = 0;
    // Board lines of the last run, in order.
    std::vector<std::string> BoardStringList;

    // Runs one generation: reads the parameters, draws the boards and writes the next free
    // output file. Invalid parameters, the attempt limit or a failed write log an error and
    // write nothing.
    PegoraBoardGeneratorResult OnGeneratorBtnClick();

    // Reads the three control texts into diffType, BoardCount and StartBoardId and logs them.
    // Returns an error text (and logs it) when a text is no difficulty code or no decimal
    // integer in range; empty on success.
    std::string GetBoardParameters();

    // One board line "{id};{diff};{length};{shift};{code}", or none when a pin hit the attempt
    // limit (the run is then cancelled).
    static std::optional<std::string> generateRandomBoardRawData(const PegoraDifficultyType& boardDiffType, int currentSeqNum);

    // Code length of a board: the level's minimum for introductory boards, else a uniform draw.
    static int getRandomNumTargetPinsFromDifficulty(const PegoraDifficultyType& boardDiffType,
                                                    bool isInitialRounds);
    // A colour shift in [0, length of the level's colour list).
    static int getRandomColorShift(const PegoraDifficultyType& diff);
    // The shifted secret code; false (and `out` unspecified) when a pin hit the attempt limit.
    static bool generatePinsArray(const PegoraDifficultyType& boardDiffType, int numPins, int colorShift,
                                  std::vector<const PegoraGuessColorType*>& out);
    // One unshifted pin that keeps the code within the level's repetition and empty-hole rules,
    // or nullptr after MAX_PIN_ATTEMPTS rejected draws (the cancel line is logged).
    static const PegoraGuessColorType* generateRandomUnshiftedPin(
        const PegoraDifficultyType& boardDiffType, const std::vector<const PegoraGuessColorType*>& pinsArray);
    // Maps an unshifted pin onto the board's palette; EMPTY stays EMPTY.
    static const PegoraGuessColorType& shiftGeneratedPin(const PegoraGuessColorType& unshiftedPin, int colorShift,
                                                        const PegoraDifficultyType& diff);
    // The colour character of each pin, in order.
    static std::string GetTargetPinsString(const std::vector<const PegoraGuessColorType*>& pins);

    // Writes the lines, each followed by '\n', into the next free output file of diffType.
    PegoraBoardGeneratorResult GenerateBoardsFile(const std::vector<std::string>& boardStringList);
    // "/PEGORA_BOARDDATA_{diff}_{n}.txt" with the first n from 1 whose file does not exist yet.
    std::string GetBoardMainHeaderSaveFilename(const PegoraDifficultyType& diff);
};

// Parses a whole text as a decimal integer (optional sign, digits, surrounding spaces ignored).
// False when it is no decimal integer or does not fit 32 bits.
bool PegoraParseDecimalInt(std::string_view text, int& out);
