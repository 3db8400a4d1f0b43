// Board file checks: line format, numbering, lengths, shifts, palette and code rules per level.
#include "tools/board_generator/PegoraCatalogueVerifier.h"

#include <array>
#include <charconv>

#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"

namespace {

// Checks the text of one level's board file and gathers the faults as messages with line numbers
// instead of stopping at the first. VerifyBoardFileText cuts the text into lines, tracks which
// board number is due and passes lines holding a ';' to VerifyBoardLine, which splits them into
// fields and tests these in order. Later tests lean on earlier ones: a length or shift that failed
// is not used to judge the code, so one bad field does not set off a string of follow-on faults.
// Nothing is kept between calls; results travel in the problems vector.
constexpr int LAST_INTRODUCTORY_BOARD = 12;
// The fault message in VerifyBoardLine spells out the 5 and the code there indexes fields 0 to 4,
// so a change here has to be carried over by hand.
constexpr std::size_t FIELD_COUNT = 5;

// Code lengths a level's boards may have, inclusive. Kept apart from the generator's own table on
// purpose, so that a fault there shows up here.
struct AllowedLengths {
    int min;
    int max;
};

// A level equal to none of the three named ones must have exactly 8, so a new level needs its own
// line here unless that is its length.
AllowedLengths allowedLengthsOf(const PegoraDifficultyType& diff) {
    if (diff == PegoraDifficultyType::EASY) return {4, 5};
    if (diff == PegoraDifficultyType::MEDIUM) return {4, 6};
    if (diff == PegoraDifficultyType::HARD) return {6, 8};
    return {8, 8};
}

// A decimal number as the generator writes it: digits only, no sign, no leading zero.
bool parseGeneratedNumber(std::string_view text, int& out) {
    // Nine digits at most keep the value at or below 999999999, which fits a 32-bit int, so the
    // conversion below cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    // A lone "0" passes, because a shift of 0 is valid, while "07" is refused.
    if (text.size() > 1 && text.front() == '0') return false;
    // The digits are checked before converting because from_chars would accept a leading minus and
    // would read "12x" as 12. On a false return, out keeps the value it had.
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    std::from_chars(text.data(), text.data() + text.size(), out, 10);
    return true;
}

// The fields are views into the line, so its text must outlive them. There is one field more than
// there are separators: "1;EASY;" gives "1", "EASY" and an empty third field, and an empty line
// gives one empty field.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = line.find(';', start);
        if (pos == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Keeps the order in which the problems were found and ends each with a line feed, the last
// included. Without problems the result is an empty string.
std::string PegoraCatalogueReport::describe() const {
    std::string text;
    for (const PegoraCatalogueProblem& problem : problems) {
        if (problem.lineNumber > 0) text += "line " + std::to_string(problem.lineNumber) + ": ";
        text += problem.message;
        text += '\n';
    }
    return text;
}

void PegoraCatalogueVerifier::VerifyBoardLine(const PegoraDifficultyType& diff, std::string_view line,
                                              int expectedBoardId, int lineNumber,
                                              std::vector<PegoraCatalogueProblem>& problems) {
    const auto fault = [&](std::string message) { problems.push_back({lineNumber, std::move(message)}); };

    // The carriage return is dropped once reported; left on, it would become the last character of
    // the code and make that one too long.
    if (!line.empty() && line.back() == '\r') {
        fault("line ends with a carriage return");
        line.remove_suffix(1);
    }
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() != FIELD_COUNT) {
        fault("expected 5 fields separated by ';', found " + std::to_string(fields.size()));
        return;
    }

    // Stays 0 when the field cannot be read, which keeps the introductory-board test below from
    // firing on an unknown number.
    int boardId = 0;
    if (!parseGeneratedNumber(fields[0], boardId)) {
        fault("board number " + quoted(fields[0]) + " is not a decimal number without leading zeros");
    } else if (boardId != expectedBoardId) {
        fault("board number " + std::to_string(boardId) + " where board " + std::to_string(expectedBoardId) +
              " was expected (boards must run 1, 2, 3... each once)");
    }

    if (fields[1] != diff.diffCode) {
        fault("difficulty " + quoted(fields[1]) + " in a " + std::string(diff.diffCode) + " file");
    }

    const AllowedLengths lengths = allowedLengthsOf(diff);
    int length = 0;
    bool lengthOk = parseGeneratedNumber(fields[2], length);
    if (!lengthOk) {
        fault("code length " + quoted(fields[2]) + " is not a decimal number");
    } else if (length < lengths.min || length > lengths.max) {
        fault("code length " + std::to_string(length) + " outside " + std::to_string(lengths.min) + "-" +
              std::to_string(lengths.max) + " for " + std::string(diff.diffCode));
        // Keeps the code's size from being compared with a length that is itself wrong.
        lengthOk = false;
    } else if (boardId >= 1 && boardId <= LAST_INTRODUCTORY_BOARD && length != lengths.min) {
        // The length is still one the level allows, so lengthOk stays true. EASY board 5 with
        // length 5 lands here: 5 lies within 4-5, but boards 1 to 12 must have 4.
        fault("introductory board " + std::to_string(boardId) + " has length " + std::to_string(length) +
              ", expected the minimum " + std::to_string(lengths.min));
    }

    const int listLength = static_cast<int>(PegoraGuessColorType::GetDiffValueList(&diff).size());
    int shift = 0;
    bool shiftOk = parseGeneratedNumber(fields[3], shift);
    if (!shiftOk) {
        fault("colour shift " + quoted(fields[3]) + " is not a decimal number");
    } else if (shift >= listLength) {
        fault("colour shift " + std::to_string(shift) + " outside 0-" + std::to_string(listLength - 1));
        shiftOk = false;
    }

    const std::string_view code = fields[4];
    if (lengthOk && static_cast<int>(code.size()) != length) {
        fault("code " + quoted(code) + " has " + std::to_string(code.size()) + " characters, length field says " +
              std::to_string(length));
    }

    // Palette positions 1..diffColorNumber; the generator draws from the first diffColorNumber - 1.
    std::vector<const PegoraGuessColorType*> palette;
    // Without a usable shift the palette stays empty, and the loop over the code skips the palette
    // tests instead of reporting each colour as foreign.
    if (shiftOk) {
        for (int i = 1; i <= diff.diffColorNumber; ++i) {
            // With shift 2 and a diffColorNumber of 6 the sequence numbers asked for are 3 to 8,
            // and the colour at 8 is the one the test below treats as never drawn. The order of
            // the pushes therefore matters.
            palette.push_back(PegoraGuessColorType::GetValidPinByOrdinalSeq(shift + i, &diff));
        }
    }

    // Indexed by colour ordinal, so the ordinals must lie between 0 and values.size() - 1.
    std::array<int, PegoraGuessColorType::values.size()> occurrences{};
    for (char c : code) {
        const PegoraGuessColorType* colour = PegoraGuessColorType::fromColorCharCode(c);
        if (colour == nullptr) {
            fault("character '" + std::string(1, c) + "' in code " + quoted(code) + " is no colour code");
            continue;
        }
        // Counted before the palette tests, so repetition is still checked for foreign colours and
        // when the shift is unusable.
        ++occurrences[static_cast<std::size_t>(colour->ordinal)];
        if (*colour == PegoraGuessColorType::EMPTY) {
            if (!diff.allowsEmptyPosition) {
                fault("empty hole '0' in code " + quoted(code) + " on a level without empty holes");
            }
            continue;
        }
        if (!shiftOk) continue;
        // Compares addresses, which relies on the palette and fromColorCharCode handing out the
        // same colour objects. The position ends at palette.size() when the colour is not found.
        std::size_t position = 0;
        while (position < palette.size() && palette[position] != colour) ++position;
        if (position == palette.size()) {
            fault(std::string(colour->colorCode) + " ('" + std::string(1, c) + "') in code " + quoted(code) +
                  " is not in the palette of shift " + std::to_string(shift));
        } else if (position + 1 == palette.size()) {
            fault(std::string(colour->colorCode) + " ('" + std::string(1, c) + "') in code " + quoted(code) +
                  " is the palette's last colour, which the generator never draws");
        }
    }

    const int maxSameColour = diff.allowsColorRepetition ? 2 : 1;
    // Goes over the colours and not over the code's characters, so a colour used three times gives
    // one fault, not three.
    for (const PegoraGuessColorType* colour : PegoraGuessColorType::values) {
        const int count = occurrences[static_cast<std::size_t>(colour->ordinal)];
        if (*colour == PegoraGuessColorType::EMPTY) {
            // Where holes are not allowed, each '0' was already reported in the loop above, so the
            // count is left alone there.
            if (diff.allowsEmptyPosition && count > 1) {
                fault("code " + quoted(code) + " has " + std::to_string(count) + " empty holes, at most 1 allowed");
            }
        } else if (count > maxSameColour) {
            fault("code " + quoted(code) + " has " + std::string(colour->colorCode) + " " + std::to_string(count) +
                  " times, at most " + std::to_string(maxSameColour) + " allowed on " + std::string(diff.diffCode));
        }
    }
}

PegoraCatalogueReport PegoraCatalogueVerifier::VerifyBoardFileText(const PegoraDifficultyType& diff,
                                                                   std::string_view text,
                                                                   std::optional<int> expectedBoardCount) {
    PegoraCatalogueReport report;
    int expectedBoardId = 1;
    int lastBoardId = 0;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++lineNumber;
        const std::size_t end = text.find('\n', start);
        const bool terminated = end != std::string_view::npos;
        const std::string_view line = text.substr(start, terminated ? end - start : std::string_view::npos);
        // After a final line feed start equals text.size() and the loop ends, so "a;b\n" is one
        // line, while "a;b\n\n" has a second, empty one.
        start = terminated ? end + 1 : text.size();

        if (!terminated) report.problems.push_back({lineNumber, "last line does not end with a line feed"});
        if (line.empty() || line == "\r") {
            report.problems.push_back({lineNumber, "empty line inside the file"});
            continue;
        }
        if (line.find(';') == std::string_view::npos) {
            report.problems.push_back({lineNumber, "not a board line (no ';'): " + quoted(line)});
            continue;
        }
        ++report.boardCount;
        VerifyBoardLine(diff, line, expectedBoardId, lineNumber, report.problems);
        // Continue the numbering from what the line says, so one wrong number is one fault.
        int boardId = 0;
        const std::string_view idField = line.substr(0, line.find(';'));
        // Boards 1, 2, 4, 5 give a single numbering fault, at 4, because 5 is due after it.
        if (parseGeneratedNumber(idField, boardId)) {
            lastBoardId = boardId;
            expectedBoardId = boardId + 1;
        } else {
            // An unreadable number is taken to be the one that was due: with "x" in place of 3,
            // the next line should hold 4.
            lastBoardId = expectedBoardId;
            ++expectedBoardId;
        }
    }

    if (report.boardCount == 0) report.problems.push_back({0, "the file holds no boards"});
    // Last number and count are tested separately because either can be right while the other is
    // wrong. With 3 expected, 1, 2, 2, 3 ends correctly but holds four boards, and 1, 2, 4 holds
    // three but ends at 4.
    if (expectedBoardCount && report.boardCount > 0 && lastBoardId != *expectedBoardCount) {
        report.problems.push_back({0, "the last board is number " + std::to_string(lastBoardId) + ", expected " +
                                          std::to_string(*expectedBoardCount)});
    }
    if (expectedBoardCount && report.boardCount != *expectedBoardCount) {
        report.problems.push_back({0, "the file holds " + std::to_string(report.boardCount) + " boards, expected " +
                                          std::to_string(*expectedBoardCount)});
    }
    return report;
}
