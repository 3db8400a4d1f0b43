// The board generator run: parameters, random boards, output file naming and writing.
#include "tools/board_generator/PegoraBoardGenerator.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/Services.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"

namespace {

// Boards 1 to 12 of every level are introductory boards with the level's shortest code.
constexpr int LAST_INTRODUCTORY_BOARD = 12;

// Needs an installed random source. GetBoardParameters refuses a run without one, but code that
// calls the static draw methods directly must make sure of it itself.
platform::Random& rng() { return *platform::services().random; }

// Minimum code length and exclusive bound of a level; {0, 0} for a level without lengths.
struct LengthRange {
    int min = 0;
    int bound = 0;
};

// Levels are compared by address, so only the shared level objects match and a copy would get no
// lengths. The bound is exclusive: EASY gives 4 or 5 pins, MEDIUM 4 to 6, HARD 6 to 8 and INSANE
// always 8.
LengthRange lengthRangeOf(const PegoraDifficultyType& diff) {
    if (&diff == &PegoraDifficultyType::EASY) return {4, 6};
    if (&diff == &PegoraDifficultyType::MEDIUM) return {4, 7};
    if (&diff == &PegoraDifficultyType::HARD) return {6, 9};
    if (&diff == &PegoraDifficultyType::INSANE) return {8, 9};
    return {};
}

// The result is a view into the caller's characters, so it must not outlive them. Text made only
// of blanks becomes empty.
std::string_view trimSpaces(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

bool PegoraParseDecimalInt(std::string_view text, int& out) {
    text = trimSpaces(text);
    // from_chars accepts a minus but no plus, so the plus is removed by hand. Without the second
    // test "+-5" would pass as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // The error code catches values that do not fit, such as 3000000000, and the end test catches
    // leftovers, as in "12a". In both cases out keeps its old value.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

void PegoraBoardGenerator::LogGeneratorInitialized() { platform::log().info("GERADOR INICIALIZADO"); }

PegoraBoardGeneratorResult PegoraBoardGenerator::OnGeneratorBtnClick() {
    platform::log().info("*** INICIANDO GERACAO ***");
    // Only a truly empty field gets the default; one holding just spaces stays as it is and is
    // rejected by the parser.
    if (BoardCountFieldText.empty()) BoardCountFieldText = "1";
    if (StartBoardIdFieldText.empty()) StartBoardIdFieldText = "1";

    // Cleared before the parameters are read, so a refused run does not leave the previous run's
    // lines behind.
    BoardStringList.clear();
    if (std::string error = GetBoardParameters(); !error.empty()) return {false, {}, error};

    // GetBoardParameters has limited the count to 0..MAX_BOARD_COUNT, so the cast cannot meet a
    // negative number. A count of 0 is valid: the loop is skipped and a file without lines is
    // written.
    BoardStringList.reserve(static_cast<std::size_t>(BoardCount));
    for (int i = 0; i < BoardCount; ++i) {
        std::optional<std::string> line = generateRandomBoardRawData(*diffType, StartBoardId + i);
        if (!line) {
            // A run is all or nothing, so boards already drawn are dropped when a later one fails.
            BoardStringList.clear();
            return {false, {}, "more than " + std::to_string(MAX_PIN_ATTEMPTS) +
                                   " attempts for one pin; run cancelled, no file written"};
        }
        platform::log().info("-> Board " + std::to_string(i + 1) + " Gerado! ");
        BoardStringList.push_back(std::move(*line));
    }

    PegoraBoardGeneratorResult result = GenerateBoardsFile(BoardStringList);
    if (result.ok) platform::log().info("*** GERACAO FINALIZADA ***");
    return result;
}

std::string PegoraBoardGenerator::GetBoardParameters() {
    // Reset first, so a failed read leaves a null level, which GenerateBoardsFile refuses.
    diffType = nullptr;
    BoardCount = 0;
    StartBoardId = 0;

    std::string error;
    const platform::Services& services = platform::services();
    const PegoraDifficultyType* diff = PegoraDifficultyType::GetTypeFromCode(DiffOptionText);
    int count = 0;
    int start = 0;
    // The first problem found is the one reported. Both numbers must have been parsed before the
    // range tests further down may use them.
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
        // The last number is start + count - 1. The condition subtracts from the maximum instead
        // of adding, so it cannot overflow itself: for 3 boards the highest start is 2147483645.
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
    // The board's own number decides, not its place in the run: starting at 10 with 5 boards, 10
    // to 12 get the minimum length and 13 and 14 a drawn one.
    const int numPins =
        getRandomNumTargetPinsFromDifficulty(boardDiffType, currentSeqNum <= LAST_INTRODUCTORY_BOARD);
    // Length, shift and pins are drawn in this order; changing it would give different boards from
    // a random source that replays a fixed sequence.
    const int colorShift = getRandomColorShift(boardDiffType);
    std::vector<const PegoraGuessColorType*> code;
    if (!generatePinsArray(boardDiffType, numPins, colorShift, code)) return std::nullopt;
    return std::to_string(currentSeqNum) + ";" + std::string(boardDiffType.diffCode) + ";" + std::to_string(numPins) + ";" +
           std::to_string(colorShift) + ";" + GetTargetPinsString(code);
}

int PegoraBoardGenerator::getRandomNumTargetPinsFromDifficulty(const PegoraDifficultyType& boardDiffType,
                                                               bool isInitialRounds) {
    const LengthRange range = lengthRangeOf(boardDiffType);
    // A level without lengths yields 0 pins, which leads to an empty code and not to a failure.
    if (range.bound == 0) return 0;
    if (isInitialRounds) return range.min;
    // The upper argument is exclusive: HARD adds 0, 1 or 2 to its minimum of 6.
    return range.min + rng().uniformInt(0, range.bound - range.min);
}

int PegoraBoardGenerator::getRandomColorShift(const PegoraDifficultyType& diff) {
    const int listLength = static_cast<int>(PegoraGuessColorType::GetDiffValueList(&diff).size());
    return rng().uniformInt(0, listLength);
}

bool PegoraBoardGenerator::generatePinsArray(const PegoraDifficultyType& boardDiffType, int numPins, int colorShift,
                                             std::vector<const PegoraGuessColorType*>& out) {
    out.clear();
    out.reserve(static_cast<std::size_t>(numPins > 0 ? numPins : 0));
    for (int i = 0; i < numPins; ++i) {
        const PegoraGuessColorType* pin = generateRandomUnshiftedPin(boardDiffType, out);
        if (pin == nullptr) return false;
        out.push_back(pin);
    }
    // Shifting waits until all pins are drawn, because the repetition check compares unshifted
    // pins. Every colour moves by the same amount and EMPTY stays put, so with ordinals running
    // from 1 to the number of colours, different pins stay different and the level's rules still
    // hold.
    for (const PegoraGuessColorType*& pin : out) pin = &shiftGeneratedPin(*pin, colorShift, boardDiffType);
    return true;
}

const PegoraGuessColorType* PegoraBoardGenerator::generateRandomUnshiftedPin(
    const PegoraDifficultyType& boardDiffType, const std::vector<const PegoraGuessColorType*>& pinsArray) {
    const auto& list = PegoraGuessColorType::GetDiffValueList(&boardDiffType);
    // These limits include the pin being drawn. EMPTY falls under both, so a code has at most one
    // empty position even where colours may repeat.
    const int maxSameColor = boardDiffType.allowsColorRepetition ? 2 : 1;
    const int maxEmpty = boardDiffType.allowsEmptyPosition ? 1 : 0;
    // The level's colour count never exceeds its list; the clamp only guards a mismatched table.
    const int candidates = std::min(boardDiffType.diffColorNumber, static_cast<int>(list.size()));

    // Draws are repeated until one fits, and sometimes none can: with three candidates and no
    // repetition, a fourth pin is always rejected. The limit is what ends the loop then.
    for (int attempt = 0; attempt < MAX_PIN_ATTEMPTS; ++attempt) {
        // Draws only from the first entries of the list; the later shift works on the whole list
        // and can bring in the remaining colours.
        const int k = rng().uniformInt(0, candidates);
        // A skipped draw still uses up an attempt, so a source that keeps returning bad indexes
        // ends in nullptr and not in an endless loop.
        if (k < 0 || k >= static_cast<int>(list.size())) continue;  // a Random outside its contract
        const PegoraGuessColorType* candidate = list[static_cast<std::size_t>(k)];
        const bool candidateIsEmpty = candidate == &PegoraGuessColorType::EMPTY;
        // Starts at 1 to count the candidate itself: with repetition allowed, two equal pins
        // already in the code make 3, which is over the limit of 2.
        int sameColor = 1;
        int empty = candidateIsEmpty ? 1 : 0;
        for (const PegoraGuessColorType* pin : pinsArray) {
            if (pin == candidate) ++sameColor;
            if (pin == &PegoraGuessColorType::EMPTY) ++empty;
        }
        if (sameColor <= maxSameColor && empty <= maxEmpty) return candidate;
    }
    platform::log().error(std::string("ERRO!!! PASSOU DE 10K TENTATIVAS!!!!!!!!! Cancelando!!!  boardDiffType = ") +
                          std::string(boardDiffType.diffCode));
    return nullptr;
}

const PegoraGuessColorType& PegoraBoardGenerator::shiftGeneratedPin(const PegoraGuessColorType& unshiftedPin,
                                                                   int colorShift, const PegoraDifficultyType& diff) {
    if (&unshiftedPin == &PegoraGuessColorType::EMPTY) return unshiftedPin;
    const auto& list = PegoraGuessColorType::GetDiffValueList(&diff);
    // The first list entry is kept out of the rotation, hence one less here and the + 1 in the
    // final lookup.
    const int colours = static_cast<int>(list.size()) - 1;
    if (colours <= 0) return unshiftedPin;
    // Ordinals of colours count from 1, so one is taken off before wrapping. With 7 colours,
    // ordinal 6 and shift 3 give 8 % 7 = 1, which is list entry 2.
    int index = (colorShift + unshiftedPin.ordinal - 1) % colours;
    if (index < 0) index += colours;  // a negative shift still lands inside the palette
    return *list[static_cast<std::size_t>(index) + 1];
}

std::string PegoraBoardGenerator::GetTargetPinsString(const std::vector<const PegoraGuessColorType*>& pins) {
    std::string text;
    text.reserve(pins.size());
    for (const PegoraGuessColorType* pin : pins) text.push_back(pin->colorCharCode);
    return text;
}

PegoraBoardGeneratorResult PegoraBoardGenerator::GenerateBoardsFile(const std::vector<std::string>& boardStringList) {
    platform::FileSystem* files = platform::services().files;
    // Checked again because this method can be called without a click, when no level may have been
    // read yet.
    if (files == nullptr || diffType == nullptr) {
        const std::string error = files == nullptr ? "no data folder available" : "no difficulty read";
        platform::log().error("BOARD GENERATOR: " + error + "; no file written");
        return {false, {}, error};
    }
    // The name brings its own leading slash, so the folder is joined to it without a separator.
    const std::string path = files->dataFolder() + GetBoardMainHeaderSaveFilename(*diffType);
    platform::log().info("Gerando Arquivo: " + path);

    // The whole file is put together in memory and handed over in a single call.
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
    for (std::int64_t n = 1;; ++n) {
        name = "/PEGORA_BOARDDATA_" + std::string(diff.diffCode) + "_" + std::to_string(n) + ".txt";
        // Takes the first gap, not the number after the highest: with files 1, 2 and 4 present the
        // result is 3. Without a file service nothing can be looked up, so number 1 is returned at
        // once.
        if (files == nullptr || !files->exists(folder + name)) return name;
    }
}
