// Tests of the catalogue verifier on the shipped board files and on broken fixtures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board_generator/ServicesFixture.h"
#include "platform/MemoryTextResources.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "tools/board_generator/PegoraCatalogueVerifier.h"

namespace {

using ::testing::HasSubstr;
using Diff = PegoraDifficultyType;

// Binary mode hands over the bytes as packaged, so a carriage return in a board file reaches the
// verifier instead of being translated away on some platforms. A file that cannot be opened yields
// an empty string rather than an error, so the caller has to test for that.
std::string readAsset(const std::string& name) {
    std::ifstream in(std::string(PEGORA_SOURCE_ASSET_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The four packaged files: boards 1 to 200, every generator guarantee and format rule holds, and
// the app's own catalogue reads every board and counts 200.
class ShippedCatalogueTest : public ServicesFixture, public ::testing::WithParamInterface<const Diff*> {};

TEST_P(ShippedCatalogueTest, FilePassesEveryCheckAndTheAppReadsEveryBoard) {
    const Diff& diff = *GetParam();
    // The bare name is the key under which the catalogue looks up its text resource; only the path
    // on disk takes the ".txt" ending.
    const std::string name = PegoraStaticBoardRawData::GetBoardDataFilenameForKey(diff.diffCode);
    const std::string text = readAsset(name + ".txt");
    // This must stop the test: with empty text every later check would fail too and hide that the
    // file is simply absent.
    ASSERT_FALSE(text.empty()) << name << ".txt missing in " << PEGORA_SOURCE_ASSET_DIR;

    // Passing the expected count lets the verifier report a file that is well formed but cut short
    // or too long, which a check line by line would accept.
    const PegoraCatalogueReport report =
        PegoraCatalogueVerifier::VerifyBoardFileText(diff, text, PegoraCatalogueVerifier::SHIPPED_BOARD_COUNT);
    EXPECT_TRUE(report.ok()) << report.describe();
    EXPECT_EQ(report.boardCount, 200);

    platform::MemoryTextResources resources;
    resources.set(name, text);
    // The base fixture does not set this service, but it saves the whole services struct, so its
    // TearDown also undoes this assignment to a local object.
    platform::services().resources = &resources;
    // The catalogue is used through static functions, so boards cached by an earlier test could
    // still answer. Clearing after the new resource is in place makes the reads below come from
    // this text.
    PegoraStaticBoardRawData::ClearBoardDataCache();
    EXPECT_EQ(PegoraStaticBoardRawData::GetBoardCountByDiff(diff), 200);
    // The samples are both ends, one from the middle, and 12 and 13, the two sides of the border
    // where the introductory length rule stops applying.
    for (int id : {1, 12, 13, 100, 200}) {
        const auto board = PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(id, diff);
        ASSERT_TRUE(board) << "board " << id;
        EXPECT_EQ(board->boardId, id);
    }
    // One past the last board must give an empty result, not the last board or a wrapped number.
    EXPECT_FALSE(PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(201, diff));
}

// The parameters are pointers to the level objects, and the level code becomes the test name
// suffix, so codes must be distinct and hold only characters that GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedCatalogueTest, ::testing::ValuesIn(Diff::values),
                         [](const auto& info) { return std::string(info.param->diffCode); });

// A correct line per level, used as the context of the broken ones.
TEST(CatalogueVerifierTest, CorrectLinesPass) {
    struct Case {
        const Diff* diff;
        const char* text;
    };
    // Numbering starts at 1, so these are introductory boards and use the shortest length of their
    // level: 4, 4, 6 and 8. They also touch permitted limits: a colour twice from MEDIUM up and
    // one hole '0' in HARD and INSANE. Shift 5 makes F, G, H and A valid for EASY, while ABCD
    // fails at that same shift in the broken lines.
    const Case cases[] = {
        {&Diff::EASY, "1;EASY;4;0;ABCD\n2;EASY;4;5;FGHA\n"},
        // MEDIUM shift 8 wraps to the palette RED..PINK; PINK, the last, is never drawn.
        {&Diff::MEDIUM, "1;MEDIUM;4;8;AABE\n"},
        {&Diff::HARD, "1;HARD;6;0;0AABBG\n"},
        {&Diff::INSANE, "1;INSANE;8;3;DDEF0HIA\n"},
    };
    for (const Case& c : cases) {
        // Without an expected count the verifier accepts a file of one or two boards.
        const PegoraCatalogueReport report = PegoraCatalogueVerifier::VerifyBoardFileText(*c.diff, c.text, std::nullopt);
        EXPECT_TRUE(report.ok()) << c.text << report.describe();
    }
}

// Each broken line is checked as board 13 of its level (so lengths above the minimum are fine).
struct BadLine {
    const Diff* diff;
    const char* line;
    // Only a part of the message is given, so a row pins the rule and the offending value but not
    // the full wording.
    const char* fault;
};

class BrokenLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BrokenLineTest, FaultIsReported) {
    const BadLine& c = GetParam();
    std::vector<PegoraCatalogueProblem> problems;
    // The line number 7 differs from the board number 13 on purpose: if the two arguments were
    // swapped, the check on lineNumber below would fail.
    PegoraCatalogueVerifier::VerifyBoardLine(*c.diff, c.line, 13, 7, problems);
    ASSERT_FALSE(problems.empty()) << c.line;
    std::string all;
    for (const auto& p : problems) {
        EXPECT_EQ(p.lineNumber, 7);
        // One line may break several rules, so the messages are joined and searched together,
        // whatever their order. The line feed keeps a match from spanning two messages.
        all += p.message + "\n";
    }
    EXPECT_THAT(all, HasSubstr(c.fault)) << c.line;
}

// In the rows for a length out of range, the code has as many characters as its length field says,
// so the fault named is the range and not a mismatch. INSANE with 9 and ABCDEFGHA is an example.
// The mismatch rows do the reverse: both 4 and 5 are valid EASY lengths, but field and code
// disagree.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLineTest,
    ::testing::Values(
        // Format.
        BadLine{&Diff::EASY, "13;EASY;4;0", "expected 5 fields"},
        BadLine{&Diff::EASY, "13;EASY;4;0;ABCD;X", "expected 5 fields"},
        BadLine{&Diff::EASY, "13;EASY;4;0;ABCD\r", "carriage return"},
        BadLine{&Diff::EASY, "013;EASY;4;0;ABCD", "board number \"013\""},
        BadLine{&Diff::EASY, "x13;EASY;4;0;ABCD", "board number \"x13\""},
        BadLine{&Diff::EASY, "13;EASY;four;0;ABCD", "code length \"four\""},
        BadLine{&Diff::EASY, "13;EASY;4;-1;ABCD", "colour shift \"-1\""},
        // Numbering and difficulty.
        BadLine{&Diff::EASY, "14;EASY;4;0;ABCD", "board number 14 where board 13"},
        BadLine{&Diff::EASY, "13;MEDIUM;4;0;ABCD", "difficulty \"MEDIUM\" in a EASY file"},
        BadLine{&Diff::HARD, "13;hard;6;0;ABCDEG", "difficulty \"hard\""},
        // Lengths and shifts.
        BadLine{&Diff::EASY, "13;EASY;6;0;ABCDEA", "code length 6 outside 4-5"},
        BadLine{&Diff::MEDIUM, "13;MEDIUM;3;0;ABC", "code length 3 outside 4-6"},
        BadLine{&Diff::HARD, "13;HARD;5;0;ABCDE", "code length 5 outside 6-8"},
        BadLine{&Diff::INSANE, "13;INSANE;9;0;ABCDEFGHA", "code length 9 outside 8-8"},
        BadLine{&Diff::EASY, "13;EASY;4;9;ABCD", "colour shift 9 outside 0-8"},
        BadLine{&Diff::INSANE, "13;INSANE;8;11;ABCDEFGH", "colour shift 11 outside 0-10"},
        BadLine{&Diff::EASY, "13;EASY;5;0;ABCD", "has 4 characters, length field says 5"},
        BadLine{&Diff::EASY, "13;EASY;4;0;ABCDE", "has 5 characters, length field says 4"},
        // Palette: EASY shift 0 offers A-F, the generator draws A-E.
        BadLine{&Diff::EASY, "13;EASY;4;0;ABCF", "palette's last colour"},
        BadLine{&Diff::EASY, "13;EASY;4;0;ABCG", "not in the palette of shift 0"},
        BadLine{&Diff::EASY, "13;EASY;4;5;ABCD", "not in the palette of shift 5"},
        BadLine{&Diff::MEDIUM, "13;MEDIUM;4;0;ABCG", "palette's last colour"},
        BadLine{&Diff::HARD, "13;HARD;6;2;ABCDEB", "palette's last colour"},
        BadLine{&Diff::HARD, "13;HARD;6;0;ABCDEI", "not in the palette"},
        BadLine{&Diff::INSANE, "13;INSANE;8;0;ABCDEFGJ", "palette's last colour"},
        BadLine{&Diff::EASY, "13;EASY;4;0;ABCK", "'K' in code \"ABCK\" is no colour code"},
        BadLine{&Diff::EASY, "13;EASY;4;0;abcd", "'a' in code"},
        // Repetitions and empty holes.
        BadLine{&Diff::EASY, "13;EASY;4;0;ABCA", "RED 2 times, at most 1"},
        BadLine{&Diff::MEDIUM, "13;MEDIUM;4;0;AAAB", "RED 3 times, at most 2"},
        BadLine{&Diff::INSANE, "13;INSANE;8;0;ABBBCDEF", "BLUE 3 times"},
        BadLine{&Diff::EASY, "13;EASY;4;0;A0BC", "empty hole '0'"},
        BadLine{&Diff::MEDIUM, "13;MEDIUM;4;0;A0BC", "empty hole '0'"},
        BadLine{&Diff::HARD, "13;HARD;6;0;00ABCD", "2 empty holes, at most 1"}));

// HARD allows lengths 6 to 8, so length 7 is wrong here only because board 12 is still
// introductory. The code breaks no other rule, as A may appear twice in HARD, hence exactly one
// problem.
TEST(CatalogueVerifierTest, IntroductoryBoardsMustHaveTheMinimumLength) {
    std::vector<PegoraCatalogueProblem> problems;
    PegoraCatalogueVerifier::VerifyBoardLine(Diff::HARD, "12;HARD;7;0;ABCDEGA", 12, 1, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0].message, HasSubstr("introductory board 12 has length 7"));
}

TEST(CatalogueVerifierTest, FileLevelFaults) {
    struct Case {
        const char* text;
        std::optional<int> expected;
        const char* fault;
        int line;
    };
    const Case cases[] = {
        {"", std::nullopt, "holds no boards", 0},
        {"\n", std::nullopt, "empty line", 1},
        {"1;EASY;4;0;ABCD\n\n2;EASY;4;0;ABCD\n", std::nullopt, "empty line", 2},
        {"1;EASY;4;0;ABCD\n1;EASY;4;0;ABCD\n", std::nullopt, "board number 1 where board 2", 2},
        {"2;EASY;4;0;ABCD\n", std::nullopt, "board number 2 where board 1", 1},
        {"1;EASY;4;0;ABCD\n3;EASY;4;0;ABCD\n", std::nullopt, "board number 3 where board 2", 2},
        {"1;EASY;4;0;ABCD\n2;EASY;4;0;ABCD", std::nullopt, "does not end with a line feed", 2},
        {"1;EASY;4;0;ABCD\nEASY boards\n", std::nullopt, "not a board line", 2},
        {"1;EASY;4;0;ABCD\n2;EASY;4;0;ABCD\n", 200, "the last board is number 2, expected 200", 0},
        {"1;EASY;4;0;ABCD\n2;EASY;4;0;ABCD\n", 1, "holds 2 boards, expected 1", 0},
    };
    for (const Case& c : cases) {
        const PegoraCatalogueReport report = PegoraCatalogueVerifier::VerifyBoardFileText(Diff::EASY, c.text, c.expected);
        ASSERT_FALSE(report.ok()) << c.text;
        bool found = false;
        // Text and line must match within the same problem; further problems are tolerated, since
        // one defect can trigger more than one message.
        for (const auto& p : report.problems) found = found || (p.lineNumber == c.line && p.message.find(c.fault) != std::string::npos);
        EXPECT_TRUE(found) << "expected \"" << c.fault << "\" on line " << c.line << " for:\n"
                           << c.text << "\ngot:\n"
                           << report.describe();
    }
}

// After a wrong number the verifier goes on counting from the number it found: 5 is reported where
// 2 was due, then 6 is accepted as its successor. Otherwise one slip would flag every later board.
TEST(CatalogueVerifierTest, OneMisnumberedBoardIsOneFault) {
    const PegoraCatalogueReport report = PegoraCatalogueVerifier::VerifyBoardFileText(
        Diff::EASY, "1;EASY;4;0;ABCD\n5;EASY;4;0;ABCD\n6;EASY;4;0;ABCD\n", std::nullopt);
    ASSERT_EQ(report.problems.size(), 1u) << report.describe();
    EXPECT_EQ(report.problems[0].lineNumber, 2);
    EXPECT_EQ(report.describe(), "line 2: board number 5 where board 2 was expected (boards must run 1, 2, 3... each once)\n");
}

}  // namespace
