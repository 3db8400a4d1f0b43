// Tests of board lines, board lookups and counts over the packaged board resources.
#include <gtest/gtest.h>

#include <algorithm>

#include "RulesTestSupport.h"
#include "rules/PegoraStaticBoardRawData.h"

namespace {

using B = PegoraStaticBoardRawData;
using C = PegoraGuessColorType;
using D = PegoraDifficultyType;

class BoardDataTest : public rules_test::RulesTest {};

TEST(PegoraStaticBoardRawData, KeysAndResourceNames) {
    EXPECT_EQ(B::BuildStaticBoardKey(7, "HARD"), "7;HARD;");
    EXPECT_EQ(B::BuildStaticBoardKey(30, D::INSANE.diffCode), "30;INSANE;");
    EXPECT_EQ(B::GetBoardDataFilenameForKey("EASY"), "EASYBOARDDATA");
    EXPECT_EQ(B::GetBoardDataFilenameForKey(D::INSANE.diffCode), "INSANEBOARDDATA");
}

TEST_F(BoardDataTest, LookupAndCount) {
    resources.texts["EASYBOARDDATA"] = "1;EASY;4;0;ABCD\n2;EASY;4;5;FGHA\n";
    EXPECT_EQ(B::GetBoardCountByDiff(D::EASY), 2);
    const auto board = B::ReadRegularBoardDataLineWithKey(2, D::EASY);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->boardId, 2);
    EXPECT_EQ(board->diffType, &D::EASY);
    EXPECT_EQ(board->targetCount, 4);
    EXPECT_EQ(board->shiftNum, 5);
    EXPECT_EQ(board->targetColors, (std::vector<const C*>{&C::BROWN, &C::PINK, &C::PURPLE, &C::RED}));
    EXPECT_EQ(B::ReadRegularBoardDataLineWithKey(3, D::EASY), nullptr);
    EXPECT_EQ(B::GetBoardPinCountByDiff(D::EASY, 1), 4);
}

TEST_F(BoardDataTest, KeyMatchesWholeNumberAndLevel) {
    resources.texts["HARDBOARDDATA"] = "10;HARD;4;0;ABCD\n11;HARD;4;0;ABCE\n1;EASY;4;0;ABCF\n";
    EXPECT_EQ(B::ReadRegularBoardDataLineWithKey(1, D::HARD), nullptr);
    ASSERT_NE(B::ReadRegularBoardDataLineWithKey(11, D::HARD), nullptr);
    EXPECT_EQ(B::ReadRegularBoardDataLineWithKey(11, D::HARD)->targetColors[3], &C::ORANGE);
}

TEST_F(BoardDataTest, CarriageReturnsAreHarmless) {
    resources.texts["MEDIUMBOARDDATA"] = "1;MEDIUM;5;3;DEFGD\r\n2;MEDIUM;4;0;ABCD\r\n\r\n";
    const auto board = B::ReadRegularBoardDataLineWithKey(1, D::MEDIUM);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->targetColors.size(), 5u);
    EXPECT_EQ(board->targetColors[4], &C::YELLOW);
    EXPECT_EQ(B::ReadRegularBoardDataLineWithKey(2, D::MEDIUM)->targetCount, 4);
    EXPECT_EQ(B::GetBoardCountByDiff(D::MEDIUM), 2);
    EXPECT_TRUE(log.errors.empty());
}

// A code longer than its length field and a board number given twice are what a hand edit or a
// bad merge of a board file leaves: the board is refused with a log line naming the line, the
// other boards of the file stay playable.
TEST_F(BoardDataTest, LongCodesAndRepeatedBoardNumbersAreRefused) {
    struct Case {
        const char* text;
        int board;
        const char* logged;  // expected log line; nullptr: the board loads without one
    };
    const Case cases[] = {
        {"1;EASY;4;7;BDHCA\n2;EASY;4;1;DCBE\n", 1,
         "ERROR malformed board line (code longer than its length): 1;EASY;4;7;BDHCA"},
        {"1;EASY;4;7;BDHCA\n2;EASY;4;1;DCBE\n", 2, nullptr},
        {"1;EASY;4;7;BDHC\n2;EASY;4;1;DCBE\n2;EASY;4;0;CDBA\n", 2,
         "ERROR malformed board line (board number on more than one line): 2;EASY;4;0;CDBA"},
        {"1;EASY;4;7;BDHC\r\n1;EASY;4;1;DCBE\r\n", 1,
         "ERROR malformed board line (board number on more than one line): 1;EASY;4;1;DCBE"},
        {"1;EASY;4;7;BDHC\n2;EASY;4;1;DCBE\n2;EASY;4;0;CDBA\n", 1, nullptr},
        // The same number under another level's code is another board.
        {"1;EASY;4;7;BDHC\n1;MEDIUM;4;0;ABCD\n", 1, nullptr},
    };
    for (const Case& c : cases) {
        resources.texts["EASYBOARDDATA"] = c.text;
        B::ClearBoardDataCache();
        log.errors.clear();
        const auto board = B::ReadRegularBoardDataLineWithKey(c.board, D::EASY);
        if (c.logged == nullptr) {
            EXPECT_NE(board, nullptr) << c.text << " board " << c.board;
            EXPECT_TRUE(log.errors.empty()) << c.text;
        } else {
            EXPECT_EQ(board, nullptr) << c.text << " board " << c.board;
            ASSERT_EQ(log.errors.size(), 1u) << c.text;
            EXPECT_EQ(log.errors[0], c.logged);
            // A tile asks for the code length of a refused board: 0, never a crash.
            EXPECT_EQ(B::GetBoardPinCountByDiff(D::EASY, c.board), 0);
        }
    }
}

TEST_F(BoardDataTest, CountComesFromTheLastLineWithASeparator) {
    struct Case {
        const char* text;
        int count;
    };
    const Case cases[] = {
        {"1;EASY;4;0;ABCD\n2;EASY;4;0;ABCE\n\n\n", 2},
        {"5;EASY;4;0;ABCD\nnot a board line", 5},  // a number, not a count of lines
        {"", 0},
        {"\n\n", 0},
        {"1;EASY;4;0;ABCD\nx;EASY;4;0;ABCD\n", 0},  // damaged number: no boards rather than garbage
        {"1;EASY;4;0;ABCD\n2147483647;EASY;4;0;ABCD\n", 0},  // past the last board number
        {"1;EASY;4;0;ABCD\n0;EASY;4;0;ABCD\n", 0},
        {"100000;EASY;4;0;ABCD\n", 100000},
    };
    for (const Case& c : cases) {
        resources.texts["EASYBOARDDATA"] = c.text;
        B::ClearBoardDataCache();
        EXPECT_EQ(B::GetBoardCountByDiff(D::EASY), c.count) << c.text;
    }
}

TEST_F(BoardDataTest, InvalidColourCharacterFailsWithItsMessage) {
    resources.texts["EASYBOARDDATA"] = "1;EASY;4;0;ABKD\n2;EASY;4;0;ABCDK\n";
    try {
        B::ReadRegularBoardDataLineWithKey(1, D::EASY);
        FAIL() << "no error";
    } catch (const PegoraInvalidBoardDataError& e) {
        EXPECT_STREQ(e.what(), "ERROR - invalid color code! K");
    }
    // A character past the code length makes the code longer than its length: refused, no error.
    EXPECT_EQ(B::ReadRegularBoardDataLineWithKey(2, D::EASY), nullptr);
    // A tile asking for the code length gets 0 and a log line instead of the error.
    EXPECT_EQ(B::GetBoardPinCountByDiff(D::EASY, 1), 0);
    EXPECT_TRUE(log.Contains("ERROR - invalid color code! K"));
}

TEST_F(BoardDataTest, MalformedLinesGiveNoBoardAndALogLine) {
    const char* lines[] = {
        "1;EASY;4;0",         // missing code
        "1;EASY",             // missing fields
        "1;EASY;four;0;ABCD", // non-numeric length
        "1;EASY;4;;ABCD",     // empty shift
        "1;EASY;4;0;ABC",     // code shorter than its length
        "1;EASY;0;0;",        // no holes
        "1;EASY;-2;0;AB",     // negative length
        "1;EASY;4;9;ABCD",    // shift past the level's list
        "1;EASY;4;-1;ABCD",   // negative shift
        "1;BOGUS;4;0;ABCD",   // unknown level
        "1;EASY;99999999999;0;ABCD",  // number out of range
        "2147483647;EASY;4;0;ABCD",   // board number past the last one
        "100001;EASY;4;0;ABCD",
        "0;EASY;4;0;ABCD",
        "-3;EASY;4;0;ABCD",
        // Codes no player can match.
        "1;EASY;4;0;ABCH",            // H is outside the palette of shift 0
        "1;EASY;4;0;AB0D",            // an empty hole on a level without them
        "1;EASY;4;0;ABCA",            // a colour twice on a level without repetition
        "1;HARD;6;0;A00BCD",          // two empty holes
        "1;EASY;4;0;ABC\r",           // shorter than its length once the line end is dropped
        "1;EASY;4;7;BDHCA",           // longer than its length
    };
    for (const char* line : lines) {
        log.errors.clear();
        EXPECT_EQ(B::BuildBoardFromReadLine(line), nullptr) << line;
        EXPECT_FALSE(log.errors.empty()) << line;
    }
    resources.texts["EASYBOARDDATA"] = "1;EASY;4;0;ABC\n";
    EXPECT_EQ(B::ReadRegularBoardDataLineWithKey(1, D::EASY), nullptr);
}

TEST_F(BoardDataTest, MissingResourceGivesNoBoardsAndIsLoggedOnce) {
    EXPECT_EQ(B::GetBoardCountByDiff(D::INSANE), 0);
    EXPECT_EQ(B::ReadRegularBoardDataLineWithKey(1, D::INSANE), nullptr);
    EXPECT_EQ(B::GetBoardPinCountByDiff(D::INSANE, 1), 0);
    EXPECT_EQ(std::count_if(log.errors.begin(), log.errors.end(),
                            [](const std::string& l) { return l.find("INSANEBOARDDATA") != std::string::npos; }),
              1);
}

TEST_F(BoardDataTest, ResourceTextIsLoadedOncePerLoader) {
    resources.texts["EASYBOARDDATA"] = "1;EASY;4;0;ABCD\n";
    for (int i = 0; i < 5; ++i) B::GetBoardPinCountByDiff(D::EASY, 1);
    B::GetBoardCountByDiff(D::EASY);
    EXPECT_EQ(resources.loads, 1);
    rules_test::MemoryResources other;
    other.texts["EASYBOARDDATA"] = "1;EASY;5;0;ABCDE\n";
    platform::services().resources = &other;
    EXPECT_EQ(B::GetBoardPinCountByDiff(D::EASY, 1), 5);
    platform::services().resources = &resources;
}

TEST_F(BoardDataTest, CodesThePlayerCanMatchAreKeptAndRefusalsNameTheLine) {
    // Palette of EASY shift 5: F G H A (wrapping past the list's end); repeats and '0' on HARD.
    const char* good[] = {"2;EASY;4;5;FGHA", "3;HARD;6;0;A0BBCD", "4;MEDIUM;4;0;AABB", "5;EASY;4;0;ABCD\r"};
    for (const char* line : good) EXPECT_NE(B::BuildBoardFromReadLine(line), nullptr) << line;
    log.errors.clear();
    EXPECT_EQ(B::BuildBoardFromReadLine("7;EASY;4;0;ABC\r"), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "ERROR malformed board line (code shorter than its length): 7;EASY;4;0;ABC")
        << "no raw carriage return, and the line is named";
    log.errors.clear();
    EXPECT_THROW(B::BuildBoardFromReadLine("8;EASY;4;0;AB\rD"), PegoraInvalidBoardDataError);
    ASSERT_FALSE(log.errors.empty());
    EXPECT_NE(log.errors[0].find("invalid color code! \\x0D"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("8;EASY;4;0;AB"), std::string::npos);
    EXPECT_EQ(B::ReadRegularBoardDataLineWithKey(2147483647, D::EASY), nullptr);
}

TEST(PegoraStaticBoardRawData, MultiplayerBoardTakesItsLengthFromTheCode) {
    const auto board = B::CreateMultiplayerBoardData(D::MEDIUM, 2, "ABCD");
    EXPECT_EQ(board->boardId, -1);
    EXPECT_EQ(board->targetCount, 4);
    EXPECT_EQ(board->shiftNum, 2);
    EXPECT_EQ(board->diffType, &D::MEDIUM);
    EXPECT_THROW(B::CreateMultiplayerBoardData(D::MEDIUM, 2, "AB!D"), PegoraInvalidBoardDataError);
}

TEST(PegoraStaticBoardRawData, ConstructorRejectsShortCodeAndMissingLevel) {
    EXPECT_THROW(B(1, &D::EASY, 4, 0, "AB"), PegoraInvalidBoardDataError);
    EXPECT_THROW(B(1, nullptr, 2, 0, "AB"), std::invalid_argument);
}

}  // namespace
