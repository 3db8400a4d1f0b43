// Checks a board data file against the catalogue's format rules and the generator's guarantees.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PegoraDifficultyType;

// One fault found in a board file. lineNumber counts from 1; 0 for a fault of the whole file.
struct PegoraCatalogueProblem {
    int lineNumber = 0;
    std::string message;
};

// Result of checking one board file.
struct PegoraCatalogueReport {
    // Board lines read (lines with at least one ';').
    int boardCount = 0;
    std::vector<PegoraCatalogueProblem> problems;

    bool ok() const { return problems.empty(); }
    // "line 12: <message>" per problem, one per line.
    std::string describe() const;
};

// Verifies board files as the generator writes them and the app reads them. Stateless.
//
// Per line: five ';'-separated fields; field 0 the next board number (1, 2, ... in order, decimal
// without leading zeros); field 1 the file's difficulty code; field 2 a length of the level
// (EASY 4-5, MEDIUM 4-6, HARD 6-8, INSANE 8; boards 1-12 the level's minimum); field 3 a shift in
// [0, length of the level's colour list); field 4 exactly `length` colour characters, each in the
// board's palette except the palette's last colour (which the generator never draws), '0' at most
// once and only where the level allows empty holes, no colour twice on a level without
// repetition and at most twice otherwise. The text ends with one line feed; no other empty line.
class PegoraCatalogueVerifier {
public:
    // Boards per level in the shipped catalogue.
    static constexpr int SHIPPED_BOARD_COUNT = 200;

    // Checks the whole text of one level's board file. With expectedBoardCount, the file must
    // hold exactly boards 1 to that number.
    static PegoraCatalogueReport VerifyBoardFileText(const PegoraDifficultyType& diff, std::string_view text,
                                                     std::optional<int> expectedBoardCount);

    // Checks one board line (no line end) that should hold board `expectedBoardId`; appends the
    // faults found to `problems` under `lineNumber`.
    static void VerifyBoardLine(const PegoraDifficultyType& diff, std::string_view line, int expectedBoardId,
                                int lineNumber, std::vector<PegoraCatalogueProblem>& problems);
};
