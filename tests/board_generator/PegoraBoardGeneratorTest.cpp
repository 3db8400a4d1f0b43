// Tests of the generation run: parameters, board numbering and lengths, draw ranges, shifting,
// code rules, output file naming and content, log lines, cancel and failure paths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "board_generator/ServicesFixture.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"
#include "tools/board_generator/PegoraBoardGenerator.h"
#include "tools/board_generator/PegoraCatalogueVerifier.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Color = PegoraGuessColorType;
using Diff = PegoraDifficultyType;

// getline drops the newline that ends the last line, so "a\nb\n" gives two lines and not a third,
// empty one. Empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits a board line such as "11;EASY;4;0;ABCD" into number, level, length, shift and code, so
// index 0 is the board number and index 2 the length.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ';');) fields.push_back(field);
    return fields;
}

// Always answers the same offset into the asked range, so every pin draw repeats one candidate.
class ConstantRandom final : public platform::Random {
public:
    explicit ConstantRandom(int offset) : offset_(offset) {}
    // The remainder keeps the answer inside the range: offset 1 in the range 0 to 9 gives 1. An
    // empty range returns its lower bound first, which also avoids a division by zero. The call is
    // counted in either case.
    int uniformInt(int minInclusive, int maxExclusive) override {
        ++calls;
        if (maxExclusive <= minInclusive) return minInclusive;
        return minInclusive + offset_ % (maxExclusive - minInclusive);
    }
    // Any non-zero value meets the promise in the method's name, so a constant 1 is enough.
    void strongNonZeroBytes(std::span<std::uint8_t> out) override {
        for (auto& b : out) b = 1;
    }
    long calls = 0;

private:
    int offset_;
};

class BoardGeneratorTest : public ServicesFixture {
protected:
    // Starts a run through the same three texts that the screen's fields supply. All three are set
    // on each call, so nothing typed for an earlier run carries over.
    PegoraBoardGeneratorResult run(std::string diff, std::string count, std::string start) {
        generator.DiffOptionText = std::move(diff);
        generator.BoardCountFieldText = std::move(count);
        generator.StartBoardIdFieldText = std::move(start);
        return generator.OnGeneratorBtnClick();
    }

    // Kept as a member so that a test can look at the corrected field texts, the parsed numbers
    // and the board list after run() returns.
    PegoraBoardGenerator generator;
};

TEST_F(BoardGeneratorTest, EmptyFieldsBecomeOneAndTheRunLogsEveryStep) {
    const PegoraBoardGeneratorResult result = run("EASY", "", "");

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(generator.BoardCountFieldText, "1");
    EXPECT_EQ(generator.StartBoardIdFieldText, "1");
    EXPECT_EQ(result.filePath, "/data/PEGORA_BOARDDATA_EASY_1.txt");
    // ElementsAre compares the whole log in order, so an extra, missing or moved line fails the
    // test.
    EXPECT_THAT(logTexts(), ElementsAre("*** INICIANDO GERACAO ***",
                                        "BOARD GENERATOR PARAMS: DIFF[EASY] BOARD COUNT[1] START ID[1]",
                                        "-> Board 1 Gerado! ", "Gerando Arquivo: /data/PEGORA_BOARDDATA_EASY_1.txt",
                                        "*** GERACAO FINALIZADA ***"));
    EXPECT_TRUE(log.errors().empty());

    const std::string content = files.files.at(result.filePath);
    ASSERT_EQ(generator.BoardStringList.size(), 1u);
    EXPECT_EQ(content, generator.BoardStringList[0] + "\n");
    EXPECT_THAT(generator.BoardStringList[0], ::testing::StartsWith("1;EASY;4;"));
}

// Boards 11 and 12 each use five scripted values, a shift of 0 and then pins 1, 2, 3 and 4, which
// give A, B, C and D. They draw no length, otherwise the values would slip by one place. For board
// 13 the scripted 1 is added to the minimum of 4 and gives 5. The rest of that board is not
// scripted, so only its number and length are checked.
TEST_F(BoardGeneratorTest, BoardsAreNumberedFromStartAndIntroductoryBoardsHaveTheMinimumLength) {
    // Board 13 is the first one with a drawn length; script that draw to the longer EASY code.
    random.pushInts({/*11 shift*/ 0, 1, 2, 3, 4, /*12 shift*/ 0, 1, 2, 3, 4, /*13 length*/ 1});
    const PegoraBoardGeneratorResult result = run("EASY", "3", "11");
    ASSERT_TRUE(result.ok) << result.error;

    const std::vector<std::string> lines = splitLines(files.files.at(result.filePath));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "11;EASY;4;0;ABCD");
    EXPECT_EQ(lines[1], "12;EASY;4;0;ABCD");
    EXPECT_EQ(fieldsOf(lines[2])[0], "13");
    EXPECT_EQ(fieldsOf(lines[2])[2], "5");
    // The progress line counts boards within the run, so the last one is "Board 3" although its
    // board number is 13.
    EXPECT_THAT(logTexts(), ::testing::Contains("-> Board 3 Gerado! "));
    EXPECT_THAT(logTexts(), ::testing::Contains("BOARD GENERATOR PARAMS: DIFF[EASY] BOARD COUNT[3] START ID[11]"));
}

// Every draw of one board asks the right range: length (non-introductory only), shift, each pin.
struct DrawRangeCase {
    const Diff* diff;
    // Used as an exclusive upper bound: EASY's 2 allows 0 or 1 on top of the minimum of 4.
    // INSANE's 1 allows only 0, so its length stays 8, yet the draw still takes place.
    int lengthBound;  // M - m of the level
    // Exclusive upper bound of the shift draw. It counts the empty pin together with the colours,
    // so 9 stands for eight colours and 11 for ten.
    int listLength;
};

class DrawRangeTest : public BoardGeneratorTest, public ::testing::WithParamInterface<DrawRangeCase> {};

TEST_P(DrawRangeTest, BoardDrawsLengthShiftAndPinsFromTheLevelsRanges) {
    const DrawRangeCase& c = GetParam();
    // 13 is the first board number with a drawn length, so this one call covers all three kinds of
    // draw.
    const std::optional<std::string> line = PegoraBoardGenerator::generateRandomBoardRawData(*c.diff, 13);
    ASSERT_TRUE(line);
    const int numPins = std::stoi(fieldsOf(*line)[2]);
    const auto& calls = random.intCalls();
    // This is only a lower limit, because each rejected pin adds another draw. The loop below
    // therefore checks every remaining call and not just one for each pin.
    ASSERT_GE(calls.size(), 2u + static_cast<std::size_t>(numPins));
    EXPECT_EQ(calls[0], std::make_pair(0, c.lengthBound));
    EXPECT_EQ(calls[1], std::make_pair(0, c.listLength));
    for (std::size_t i = 2; i < calls.size(); ++i) EXPECT_EQ(calls[i], std::make_pair(0, c.diff->diffColorNumber));

    // A new random source starts with an empty call record, so front() is the first draw of board
    // 12 and not that of board 13.
    random = platform::ScriptedRandom(7);
    ASSERT_TRUE(PegoraBoardGenerator::generateRandomBoardRawData(*c.diff, 12));
    EXPECT_EQ(random.intCalls().front(), std::make_pair(0, c.listLength)) << "board 12 must not draw a length";
}

// The level code becomes the last part of each test's name, so a failure shows which level it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Levels, DrawRangeTest,
                         ::testing::Values(DrawRangeCase{&Diff::EASY, 2, 9}, DrawRangeCase{&Diff::MEDIUM, 3, 9},
                                           DrawRangeCase{&Diff::HARD, 3, 9}, DrawRangeCase{&Diff::INSANE, 1, 11}),
                         [](const auto& info) { return std::string(info.param.diff->diffCode); });

TEST_F(BoardGeneratorTest, CodeLengthsPerLevel) {
    struct Case {
        const Diff* diff;
        int introductory;
        std::set<int> others;
    };
    for (const Case& c : {Case{&Diff::EASY, 4, {4, 5}}, Case{&Diff::MEDIUM, 4, {4, 5, 6}},
                          Case{&Diff::HARD, 6, {6, 7, 8}}, Case{&Diff::INSANE, 8, {8}}}) {
        EXPECT_EQ(PegoraBoardGenerator::getRandomNumTargetPinsFromDifficulty(*c.diff, true), c.introductory);
        std::set<int> seen;
        // The sets must be equal, so each allowed length has to turn up at least once. With three
        // equally likely lengths, the chance of missing one in 300 draws is practically nil.
        for (int i = 0; i < 300; ++i) seen.insert(PegoraBoardGenerator::getRandomNumTargetPinsFromDifficulty(*c.diff, false));
        EXPECT_EQ(seen, c.others) << c.diff->diffCode;
    }
}

// The shift moves a colour along the level's list and wraps at its end. EASY has eight colours, so
// ORANGE, at position 4 from 0, with shift 5 gives 9, which wraps to 1, BLUE. INSANE has ten, so
// PURPLE at 7 with shift 3 gives 10 and wraps to RED. A shift of 8 on EASY or HARD, or of 10 on
// INSANE, changes nothing, and EMPTY stays EMPTY.
TEST(ShiftGeneratedPinTest, MapsUnshiftedColoursOntoThePalette) {
    struct Case {
        const Color* unshifted;
        int shift;
        const Diff* diff;
        const Color* expected;
    };
    const Case cases[] = {
        {&Color::RED, 5, &Diff::EASY, &Color::BROWN},      {&Color::ORANGE, 5, &Diff::EASY, &Color::BLUE},
        {&Color::RED, 0, &Diff::EASY, &Color::RED},        {&Color::RED, 8, &Diff::EASY, &Color::RED},
        {&Color::PINK, 8, &Diff::HARD, &Color::PINK},      {&Color::PURPLE, 1, &Diff::HARD, &Color::RED},
        {&Color::RED, 3, &Diff::INSANE, &Color::YELLOW},   {&Color::PINK, 3, &Diff::INSANE, &Color::LIGHT_GREEN},
        {&Color::PURPLE, 3, &Diff::INSANE, &Color::RED},   {&Color::LIGHT_BLUE, 9, &Diff::INSANE, &Color::PURPLE},
        {&Color::LIGHT_BLUE, 10, &Diff::INSANE, &Color::LIGHT_BLUE},
        {&Color::EMPTY, 4, &Diff::INSANE, &Color::EMPTY},  {&Color::EMPTY, 0, &Diff::HARD, &Color::EMPTY},
    };
    for (const Case& c : cases) {
        // The addresses are compared, so the method must return the shared colour object itself
        // and not an equal copy.
        EXPECT_EQ(&PegoraBoardGenerator::shiftGeneratedPin(*c.unshifted, c.shift, *c.diff), c.expected)
            << c.unshifted->colorCode << " shift " << c.shift << " on " << c.diff->diffCode;
    }
}

// Five different pins out of five usable colours means that each code is some order of the same
// five. The last pin then has only one colour left that fits, so these codes also put the
// redrawing to work.
TEST_F(BoardGeneratorTest, EasyCodeWithShiftZeroUsesFiveDistinctColoursWithoutBrown) {
    std::set<const Color*> seen;
    for (int i = 0; i < 400; ++i) {
        std::vector<const Color*> code;
        ASSERT_TRUE(PegoraBoardGenerator::generatePinsArray(Diff::EASY, 5, 0, code));
        ASSERT_EQ(code.size(), 5u);
        EXPECT_EQ(std::set<const Color*>(code.begin(), code.end()).size(), 5u) << "colours repeat on EASY";
        seen.insert(code.begin(), code.end());
    }
    EXPECT_EQ(seen, (std::set<const Color*>{&Color::RED, &Color::BLUE, &Color::GREEN, &Color::YELLOW, &Color::ORANGE}));
}

TEST_F(BoardGeneratorTest, InsaneCodesHaveEightHolesAtMostOneEmptyAndNeverTheTenthPaletteColour) {
    // The limits in the loop would also hold if no code ever had an empty hole or a pair. These
    // two flags make sure that both really occur somewhere in the 660 codes.
    bool sawEmpty = false;
    bool sawPair = false;
    for (int shift = 0; shift < 11; ++shift) {
        // The colour that is left out moves with the shift, so it is looked up again for each one.
        const Color* tenth = Color::GetValidPinByOrdinalSeq(shift + 10, &Diff::INSANE);
        for (int i = 0; i < 60; ++i) {
            std::vector<const Color*> code;
            ASSERT_TRUE(PegoraBoardGenerator::generatePinsArray(Diff::INSANE, 8, shift, code));
            ASSERT_EQ(code.size(), 8u);
            std::map<const Color*, int> counts;
            for (const Color* pin : code) ++counts[pin];
            // Indexing the map adds a count of 0 for a pin that is absent, so a code without an
            // empty hole passes as well.
            EXPECT_LE(counts[&Color::EMPTY], 1);
            EXPECT_EQ(counts[tenth], 0) << "shift " << shift;
            for (const auto& [colour, n] : counts) {
                if (colour != &Color::EMPTY) {
                    EXPECT_LE(n, 2) << colour->colorCode;
                }
                sawPair = sawPair || (colour != &Color::EMPTY && n == 2);
            }
            sawEmpty = sawEmpty || counts[&Color::EMPTY] == 1;
        }
    }
    EXPECT_TRUE(sawEmpty) << "INSANE codes may hold one empty hole";
    EXPECT_TRUE(sawPair) << "INSANE codes may repeat a colour";
}

// Large runs of every level pass the catalogue checks (palette, repetitions, holes, lengths).
TEST_F(BoardGeneratorTest, LongRunsOfEveryLevelPassTheCatalogueChecks) {
    for (const Diff* diff : Diff::values) {
        // Starting from 1 with 600 boards covers both the introductory boards with their fixed
        // length and those with a drawn one.
        const PegoraBoardGeneratorResult result = run(std::string(diff->diffCode), "600", "1");
        ASSERT_TRUE(result.ok) << result.error;
        const PegoraCatalogueReport report =
            PegoraCatalogueVerifier::VerifyBoardFileText(*diff, files.files.at(result.filePath), 600);
        EXPECT_TRUE(report.ok()) << diff->diffCode << "\n" << report.describe();
    }
}

// File names are chosen by looking for the lowest number not yet taken, so no run overwrites an
// earlier file.
TEST_F(BoardGeneratorTest, EachRunWritesTheNextFreeFileAndKeepsEarlierOnes) {
    const PegoraBoardGeneratorResult first = run("HARD", "2", "1");
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.filePath, "/data/PEGORA_BOARDDATA_HARD_1.txt");
    const std::string firstContent = files.files.at(first.filePath);

    const PegoraBoardGeneratorResult second = run("HARD", "5", "1");
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.filePath, "/data/PEGORA_BOARDDATA_HARD_2.txt");
    EXPECT_EQ(files.files.at(first.filePath), firstContent);
    EXPECT_EQ(splitLines(files.files.at(second.filePath)).size(), 5u);

    // Numbering is per level, and a gap is filled first.
    files.files.erase(first.filePath);
    // HARD_2 still exists, but the erased HARD_1 is free again and is used before number 3.
    EXPECT_EQ(run("HARD", "1", "1").filePath, "/data/PEGORA_BOARDDATA_HARD_1.txt");
    EXPECT_EQ(run("INSANE", "1", "1").filePath, "/data/PEGORA_BOARDDATA_INSANE_1.txt");
}

// A count of 0 is valid, unlike a negative one: the run succeeds and still creates its file. at()
// would throw if the file were missing.
TEST_F(BoardGeneratorTest, ZeroBoardsWriteAnEmptyFile) {
    const PegoraBoardGeneratorResult result = run("MEDIUM", "0", "1");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(files.files.at(result.filePath), "");
}

TEST_F(BoardGeneratorTest, InvalidParametersLogAnErrorAndWriteNothing) {
    struct Case {
        std::string diff, count, start, errorFragment;
    };
    // Text that is not a whole number, or is too large to read as one, is quoted in the message. A
    // number that was read but is not allowed appears without quotes, such as -1 or 2000000. A
    // single space is not treated as an empty field and does not become 1. In the last row the
    // second board would be number 2147483648, one more than a 32-bit int can hold.
    const Case cases[] = {
        {"Easy", "5", "1", "unknown difficulty"},
        {"", "5", "1", "unknown difficulty"},
        {"EXTREME", "5", "1", "unknown difficulty"},
        {"EASY", "abc", "1", "board count \"abc\""},
        {"EASY", "1.5", "1", "board count \"1.5\""},
        {"EASY", "5x", "1", "board count \"5x\""},
        {"EASY", "99999999999", "1", "board count \"99999999999\""},
        {"EASY", " ", "1", "board count"},
        {"EASY", "5", "one", "start board number \"one\""},
        {"EASY", "-1", "1", "board count -1"},
        {"EASY", "2000000", "1", "board count 2000000"},
        {"EASY", "5", "0", "start board number 0"},
        {"EASY", "5", "-3", "start board number -3"},
        {"EASY", "2", "2147483647", "do not fit"},
    };
    for (const Case& c : cases) {
        // The log is cleared for each row, so the count of one error below belongs to this row
        // alone.
        log.clear();
        const PegoraBoardGeneratorResult result = run(c.diff, c.count, c.start);
        EXPECT_FALSE(result.ok) << c.diff << "/" << c.count << "/" << c.start;
        EXPECT_THAT(result.error, HasSubstr(c.errorFragment));
        ASSERT_EQ(log.errors().size(), 1u) << c.errorFragment;
        EXPECT_THAT(log.errors()[0], HasSubstr(c.errorFragment));
        EXPECT_FALSE(log.contains("*** GERACAO FINALIZADA ***"));
        EXPECT_FALSE(log.contains("Gerando Arquivo"));
        EXPECT_EQ(generator.BoardCountFieldText, c.count) << "a non-empty field keeps its text";
    }
    // Checked once after the loop, so it covers all the rows together.
    EXPECT_TRUE(files.files.empty());
}

// 2147483646 is the highest start number that leaves room for two boards: the second one gets
// 2147483647, the largest 32-bit int.
TEST_F(BoardGeneratorTest, DecimalTextsWithSignOrSpacesAreRead) {
    ASSERT_TRUE(run("MEDIUM", " +2 ", "2147483646").ok);
    EXPECT_EQ(generator.BoardCount, 2);
    EXPECT_EQ(generator.StartBoardId, 2147483646);
    EXPECT_EQ(fieldsOf(generator.BoardStringList[1])[0], "2147483647");
}

TEST_F(BoardGeneratorTest, TenThousandRejectedDrawsCancelTheRunWithoutAFile) {
    // Every draw answers offset 1: shift 1, then list entry 1 (RED) for every pin; the second pin
    // can never be accepted because EASY has no repeated colours.
    ConstantRandom rigged(1);
    platform::services().random = &rigged;
    const PegoraBoardGeneratorResult result = run("EASY", "3", "1");

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(files.files.empty());
    // Board 1 is introductory, so no length is drawn before the shift. The total also shows that
    // the run stops at its first board and does not try the other two.
    EXPECT_EQ(rigged.calls, 1 /*shift*/ + 1 /*first pin*/ + PegoraBoardGenerator::MAX_PIN_ATTEMPTS);
    EXPECT_THAT(log.errors(),
                ElementsAre("ERRO!!! PASSOU DE 10K TENTATIVAS!!!!!!!!! Cancelando!!!  boardDiffType = EASY"));
    EXPECT_FALSE(log.contains("-> Board 1 Gerado!"));
    EXPECT_FALSE(log.contains("*** GERACAO FINALIZADA ***"));
    EXPECT_TRUE(generator.BoardStringList.empty());
}

// The eight scripted values fill four pins: 0 is taken as EMPTY, the next two 0s are refused, two
// 1s are taken as RED, two more 1s are refused, and 2 gives BLUE. Length and shift are passed in
// directly, so the script holds only pin draws.
TEST_F(BoardGeneratorTest, RejectedCandidatesAreRedrawnUntilOneFits) {
    // HARD allows one empty hole: a second EMPTY (k = 0) and a third RED (k = 1) are redrawn.
    random.pushInts({0, 0, 0, 1, 1, 1, 1, 2});
    std::vector<const Color*> code;
    ASSERT_TRUE(PegoraBoardGenerator::generatePinsArray(Diff::HARD, 4, 0, code));
    EXPECT_THAT(code, ElementsAre(&Color::EMPTY, &Color::RED, &Color::RED, &Color::BLUE));
}

// The boards are generated as usual and only the write fails. The run must then report the file's
// path, log exactly one error and leave out the closing line that marks success.
TEST_F(BoardGeneratorTest, AFailedWriteIsReportedAsAnError) {
    files.failWrites = true;
    const PegoraBoardGeneratorResult result = run("EASY", "2", "1");
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr("/data/PEGORA_BOARDDATA_EASY_1.txt"));
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_FALSE(log.contains("*** GERACAO FINALIZADA ***"));
}

}  // namespace
