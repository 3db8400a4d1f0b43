// The board generator run: parameters, random boards, output file naming and writing.
#include "tools/board_generator/PegoraBoardGenerator.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/Services.h"
#include "rules/PegoraCodeDraw.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"

namespace {

// Boards 1 to 12 of every level are introductory boards with the level's shortest code.
constexpr int LAST_INTRODUCTORY_BOARD = 12;

// Dereferences the installed source without a check. In a click, GetBoardParameters has already
// refused a missing one; a direct call to a static draw method needs the source installed
// beforehand.
platform::Random& rng() { return *platform::services().random; }

// Minimum code length and exclusive bound of a level; {0, 0} for a level without lengths.
struct LengthRange {
    int min = 0;
    int bound = 0;
};

// Levels are matched by address, so the argument must be one of PegoraDifficultyType's own
// objects; a copy would fall through to {0, 0}. The second number is exclusive: EASY {4, 6} means
// 4 or 5 pins, and INSANE {8, 9} leaves only 8.
LengthRange lengthRangeOf(const PegoraDifficultyType& diff) {
    if (&diff == &PegoraDifficultyType::EASY) return {4, 6};
    if (&diff == &PegoraDifficultyType::MEDIUM) return {4, 7};
    if (&diff == &PegoraDifficultyType::HARD) return {6, 9};
    if (&diff == &PegoraDifficultyType::INSANE) return {8, 9};
    return {};
}

// What a level's pins are drawn from and the limits they keep.
struct LevelDraw {
    PegoraGuessColorList candidates;
    PegoraCodeDrawLimits limits;
};

// The level's first diffColorNumber list entries, EMPTY included: a level draws from one colour
// fewer than it offers, which the packaged catalogue was written with. A colour at most twice on a
// level with repetition, one empty hole on a level with empty holes.
LevelDraw levelDrawOf(const PegoraDifficultyType& diff) {
    const PegoraGuessColorList list = PegoraGuessColorType::GetDiffValueList(&diff);
    // The level's colour count never exceeds its list; the clamp only guards a mismatched table.
    const int candidates = std::min(diff.diffColorNumber, static_cast<int>(list.size()));
    // The lower clamp keeps a negative count from turning into a huge one in the cast to size_t.
    // The limits are given as uses per colour, then empty holes per code.
    return {list.first(static_cast<std::size_t>(std::max(candidates, 0))),
            {diff.allowsColorRepetition ? 2 : 1, diff.allowsEmptyPosition ? 1 : 0}};
}

void logAttemptLimit(const PegoraDifficultyType& diff) {
    platform::log().error(std::string("ERRO!!! PASSOU DE 10K TENTATIVAS!!!!!!!!! Cancelando!!!  boardDiffType = ") +
                          std::string(diff.diffCode));
}

// Returns a view into the caller's characters, so it must not outlive them. A text of nothing but
// blanks comes back empty.
std::string_view trimSpaces(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// `out` is written only on success, so a caller's earlier value survives a refused text.
bool PegoraParseDecimalInt(std::string_view text, int& out) {
    text = trimSpaces(text);
    // std::from_chars takes a leading '-' but no '+', so the plus is removed by hand. Without the
    // second check "+-5" would then be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // The error code catches texts without digits and values beyond int, such as 2147483648; the
    // end test catches trailing characters, as in "12a".
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

void PegoraBoardGenerator::LogGeneratorInitialized() { platform::log().info("GERADOR INICIALIZADO"); }

// Parameters come first, then all boards are drawn into memory, and the file is created last. A
// run cancelled at any board therefore leaves no partly filled file behind.
PegoraBoardGeneratorResult PegoraBoardGenerator::OnGeneratorBtnClick() {
    platform::log().info("*** INICIANDO GERACAO ***");
    // Only a truly empty field gets the default. A field holding just a space stays as it is and
    // is refused later as no decimal integer.
    if (BoardCountFieldText.empty()) BoardCountFieldText = "1";
    if (StartBoardIdFieldText.empty()) StartBoardIdFieldText = "1";

    BoardStringList.clear();
    if (std::string error = GetBoardParameters(); !error.empty()) return {false, {}, error};

    // The count has passed the 0..MAX_BOARD_COUNT check by now, so the cast cannot wrap and the
    // reservation stays bounded.
    BoardStringList.reserve(static_cast<std::size_t>(BoardCount));
    for (int i = 0; i < BoardCount; ++i) {
        // The addition cannot overflow, because GetBoardParameters has checked the run's last
        // number. Start 10 with count 3 gives boards 10, 11 and 12.
        std::optional<std::string> line = generateRandomBoardRawData(*diffType, StartBoardId + i);
        if (!line) {
            // Drops the boards already drawn, so that the list never holds part of a cancelled
            // run.
            BoardStringList.clear();
            return {false, {}, "more than " + std::to_string(MAX_PIN_ATTEMPTS) +
                                   " attempts for one pin; run cancelled, no file written"};
        }
        // Logs the position within the run, not the board number: a run starting at 50 logs its
        // first board as 1.
        platform::log().info("-> Board " + std::to_string(i + 1) + " Gerado! ");
        BoardStringList.push_back(std::move(*line));
    }

    // A count of 0 skips the loop and still gets here, which creates an empty file and counts as
    // success.
    PegoraBoardGeneratorResult result = GenerateBoardsFile(BoardStringList);
    if (result.ok) platform::log().info("*** GERACAO FINALIZADA ***");
    return result;
}

// The fields are reset first and filled only after every check has passed. After a refused click
// diffType is therefore null, and GenerateBoardsFile will not write. The checks form one chain, so
// only the first fault is reported.
std::string PegoraBoardGenerator::GetBoardParameters() {
    diffType = nullptr;
    BoardCount = 0;
    StartBoardId = 0;

    std::string error;
    const platform::Services& services = platform::services();
    const PegoraDifficultyType* diff = PegoraDifficultyType::GetTypeFromCode(DiffOptionText);
    int count = 0;
    int start = 0;
    if (services.random == nullptr || services.files == nullptr) {
        error = "no random source or data folder installed";
    } else if (diff == nullptr) {
        error = "unknown difficulty \"" + DiffOptionText + "\" (expected EASY, MEDIUM, HARD or INSANE)";
    } else if (!PegoraParseDecimalInt(BoardCountFieldText, count)) {
        error = "board count \"" + BoardCountFieldText + "\" is not a decimal integer";
    } else if (!PegoraParseDecimalInt(StartBoardIdFieldText, start)) {
        error = "start board number \"" + StartBoardIdFieldText + "\" is not a decimal integer";
    } else if (count < 0 || count > MAX_BOARD_COUNT) {
        error = "board count " + std::to_string(count) + " is out of range 0.." + std::to_string(MAX_BOARD_COUNT);
    } else if (start < 1) {
        error = "start board number " + std::to_string(start) + " is below 1";
    } else if (count > 0 && start > std::numeric_limits<int>::max() - (count - 1)) {
        // The last board number is start + count - 1. The test subtracts from the maximum instead
        // of adding, so it cannot overflow itself: start 2147483647 passes with count 1 and fails
        // with count 2. A count of 0 is left out because subtracting -1 would overflow.
        error = "board numbers from " + std::to_string(start) + " for " + std::to_string(count) +
                " boards do not fit a 32-bit number";
    }
    // An unknown level always has its error text; testing it here keeps the pointer use below
    // visibly guarded.
    if (!error.empty() || diff == nullptr) {
        platform::log().error("BOARD GENERATOR PARAMS INVALID: " + error + "; nothing generated");
        return error;
    }

    diffType = diff;
    BoardCount = count;
    StartBoardId = start;
    platform::log().info("BOARD GENERATOR PARAMS: DIFF[" + std::string(diffType->diffCode) + "] BOARD COUNT[" +
                         std::to_string(BoardCount) + "] START ID[" + std::to_string(StartBoardId) + "]");
    return {};
}

std::optional<std::string> PegoraBoardGenerator::generateRandomBoardRawData(const PegoraDifficultyType& boardDiffType,
                                                                           int currentSeqNum) {
    // The introductory rule goes by board number, not by position in the run: five boards from 10
    // give 10 to 12 the minimum length, while 13 and 14 draw theirs. Length, shift and pins share
    // one random source, so changing their order changes the boards a repeatable source yields.
    const int numPins =
        getRandomNumTargetPinsFromDifficulty(boardDiffType, currentSeqNum <= LAST_INTRODUCTORY_BOARD);
    const int colorShift = getRandomColorShift(boardDiffType);
    std::vector<const PegoraGuessColorType*> code;
    if (!generatePinsArray(boardDiffType, numPins, colorShift, code)) return std::nullopt;
    // Five fields joined by ';', without a line end, which GenerateBoardsFile adds. The length
    // field repeats the number of pins requested for the code.
    return std::to_string(currentSeqNum) + ";" + std::string(boardDiffType.diffCode) + ";" + std::to_string(numPins) + ";" +
           std::to_string(colorShift) + ";" + GetTargetPinsString(code);
}

int PegoraBoardGenerator::getRandomNumTargetPinsFromDifficulty(const PegoraDifficultyType& boardDiffType,
                                                               bool isInitialRounds) {
    const LengthRange range = lengthRangeOf(boardDiffType);
    // A level without lengths gets 0 pins and never reaches the draw, whose range would be empty.
    if (range.bound == 0) return 0;
    if (isInitialRounds) return range.min;
    // HARD has min 6 and bound 9, so it adds 0, 1 or 2 and yields 6 to 8. Introductory boards
    // return above without using up a random number.
    return range.min + rng().uniformInt(0, range.bound - range.min);
}

int PegoraBoardGenerator::getRandomColorShift(const PegoraDifficultyType& diff) {
    return PegoraDrawColorShift(PegoraGuessColorType::GetDiffValueList(&diff), rng());
}

bool PegoraBoardGenerator::generatePinsArray(const PegoraDifficultyType& boardDiffType, int numPins, int colorShift,
                                             std::vector<const PegoraGuessColorType*>& out) {
    // Pins are drawn from the shortened candidate list, but shifted within the level's full colour
    // list. Both lists are handed over, and swapping them would change which colours can appear.
    const LevelDraw draw = levelDrawOf(boardDiffType);
    if (PegoraDrawCode(draw.candidates, draw.limits, numPins, colorShift,
                       PegoraGuessColorType::GetDiffValueList(&boardDiffType), rng(), out))
        return true;
    logAttemptLimit(boardDiffType);
    return false;
}

const PegoraGuessColorType* PegoraBoardGenerator::generateRandomUnshiftedPin(
    const PegoraDifficultyType& boardDiffType, const std::vector<const PegoraGuessColorType*>& pinsArray) {
    const LevelDraw draw = levelDrawOf(boardDiffType);
    if (const PegoraGuessColorType* pin = PegoraDrawUnshiftedPin(draw.candidates, draw.limits, pinsArray, rng()))
        return pin;
    logAttemptLimit(boardDiffType);
    return nullptr;
}

const PegoraGuessColorType& PegoraBoardGenerator::shiftGeneratedPin(const PegoraGuessColorType& unshiftedPin,
                                                                   int colorShift, const PegoraDifficultyType& diff) {
    return PegoraShiftPin(unshiftedPin, colorShift, PegoraGuessColorType::GetDiffValueList(&diff));
}

// Each pin adds exactly one character, so the text is as long as the code. The pointers are
// dereferenced unchecked and must not be null.
std::string PegoraBoardGenerator::GetTargetPinsString(const std::vector<const PegoraGuessColorType*>& pins) {
    std::string text;
    text.reserve(pins.size());
    for (const PegoraGuessColorType* pin : pins) text.push_back(pin->colorCharCode);
    return text;
}

PegoraBoardGeneratorResult PegoraBoardGenerator::GenerateBoardsFile(const std::vector<std::string>& boardStringList) {
    platform::FileSystem* files = platform::services().files;
    // Checked again here because the method is public and can be called without a click having
    // read the parameters.
    if (files == nullptr || diffType == nullptr) {
        const std::string error = files == nullptr ? "no data folder available" : "no difficulty read";
        platform::log().error("BOARD GENERATOR: " + error + "; no file written");
        return {false, {}, error};
    }
    // The name already begins with '/', so the folder is joined to it without a separator.
    const std::string path = files->dataFolder() + GetBoardMainHeaderSaveFilename(*diffType);
    platform::log().info("Gerando Arquivo: " + path);

    // The whole content is assembled first and handed over in a single call, with a line feed
    // after the last board too.
    std::string text;
    for (const std::string& line : boardStringList) {
        text += line;
        text += '\n';
    }
    if (!files->createTextFile(path, text)) {
        const std::string error = "could not write " + path;
        platform::log().error("BOARD GENERATOR: " + error);
        return {false, {}, error};
    }
    return {true, path, {}};
}

std::string PegoraBoardGenerator::GetBoardMainHeaderSaveFilename(const PegoraDifficultyType& diff) {
    const platform::FileSystem* files = platform::services().files;
    const std::string folder = files != nullptr ? files->dataFolder() : std::string();
    std::string name;
    // Takes the first gap, not the number after the highest: with files 1 and 3 present the answer
    // is 2. Without a file system nothing can be looked up, so the first name is returned at once.
    for (std::int64_t n = 1;; ++n) {
        name = "/PEGORA_BOARDDATA_" + std::string(diff.diffCode) + "_" + std::to_string(n) + ".txt";
        if (files == nullptr || !files->exists(folder + name)) return name;
    }
}
