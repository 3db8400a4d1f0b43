// Par resources: lookups, damaged lines, stale pars after a board change, and the shipped files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "RulesTestSupport.h"
#include "platform/AssetTextResources.h"
#include "rules/PegoraBoardParData.h"

namespace {

using D = PegoraDifficultyType;

class BoardParDataTest : public rules_test::RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        PegoraBoardParData::ClearParDataCache();
    }
    void TearDown() override {
        PegoraBoardParData::ClearParDataCache();
        RulesTest::TearDown();
    }
    static PegoraStaticBoardRawData Board(int id, std::string_view code) {
        return PegoraStaticBoardRawData(id, &D::EASY, int(code.size()), 0, code);
    }
};

TEST_F(BoardParDataTest, DamagedLinesAreSkippedAndLoggedOnce) {
    resources.texts["EASYPARDATA"] =
        "1;EASY;ABCD;4\n"
        "2;EASY;ABCE;5\r\n"    // a carriage return is accepted
        "3;EASY;ABCF\n"        // missing field
        "4;EASY;ABDE;x\n"      // not a number
        "5;MEDIUM;ABDF;4\n"    // another level
        "6;EASY;AB?F;4\n"      // not a code
        "7;EASY;ACDE;0\n"      // par out of range
        "8;EASY;ACDF;100\n"
        "9;EASY;ACEF;3;1\n"    // extra field
        "1;EASY;ABCD;6\n"      // a second line for board 1: the first counts
        "\n"
        "10;EASY;ADEF;2";      // no final line feed
    struct Case {
        int id;
        const char* code;
        int par;
    };
    const Case cases[] = {{1, "ABCD", 4}, {2, "ABCE", 5}, {3, "ABCF", -1}, {4, "ABDE", -1}, {5, "ABDF", -1},
                          {6, "ABEF", -1}, {7, "ACDE", -1}, {8, "ACDF", -1}, {9, "ACEF", -1}, {10, "ADEF", 2},
                          {11, "BCDE", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(PegoraBoardParData::GetBoardPar(Board(c.id, c.code)), c.par) << c.id;
        EXPECT_EQ(PegoraBoardParData::GetBoardParById(D::EASY, c.id), c.par) << c.id;
    }
    EXPECT_EQ(log.errors.size(), 7u);  // one per damaged line, however often it is asked
    EXPECT_TRUE(log.Contains("ERROR malformed par line 3 (missing fields): 3;EASY;ABCF"));
    EXPECT_TRUE(log.Contains("(par out of range): 8;EASY;ACDF;100"));
    EXPECT_EQ(resources.loads, 1);
}

// A par computed for another code (boards regenerated, pars not) is not shown for the new board.
TEST_F(BoardParDataTest, ParOfAnotherCodeIsIgnored) {
    resources.texts["EASYPARDATA"] = "1;EASY;ABCD;4\n";
    EXPECT_EQ(PegoraBoardParData::GetBoardPar(Board(1, "DCBA")), -1);
    EXPECT_EQ(PegoraBoardParData::GetBoardPar(Board(1, "DCBA")), -1);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.Contains("par line of board 1 of EASY is for another code: ABCD"));
    EXPECT_EQ(PegoraBoardParData::GetBoardPar(Board(1, "ABCD")), 4);
    // A level without its par resource has no pars, logged once.
    const PegoraStaticBoardRawData hard(1, &D::HARD, 6, 0, "ABCDEF");
    EXPECT_EQ(PegoraBoardParData::GetBoardPar(hard), -1);
    EXPECT_EQ(PegoraBoardParData::GetBoardPar(hard), -1);
    EXPECT_TRUE(log.Contains("par data resource missing: HARDPARDATA"));
    EXPECT_EQ(log.errors.size(), 1u);  // no pars is no error: the game plays as before
    EXPECT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(PegoraBoardParData::BuildParLine(Board(12, "BDHC"), 5), "12;EASY;BDHC;5");
}

// Every shipped board has a par for its own code, within what a player can reach.
TEST_F(BoardParDataTest, EveryShippedBoardHasItsPar) {
    platform::AssetTextResources shipped(PEGORA_SOURCE_ASSET_DIR);
    platform::services().resources = &shipped;
    for (const D* diff : D::values) {
        const int count = PegoraStaticBoardRawData::GetBoardCountByDiff(*diff);
        ASSERT_EQ(count, 200) << diff->diffCode;
        for (int id = 1; id <= count; ++id) {
            const auto board = PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(id, *diff);
            ASSERT_TRUE(board);
            const int par = PegoraBoardParData::GetBoardPar(*board);
            EXPECT_GE(par, 1) << diff->diffCode << " " << id;
            EXPECT_LE(par, 12) << diff->diffCode << " " << id;
        }
    }
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
