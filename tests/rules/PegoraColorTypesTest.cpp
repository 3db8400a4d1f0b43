// Tests of the colour, hint, difficulty and finish-outcome vocabularies and colour text conversion.
#include <gtest/gtest.h>

#include <string>

#include "rules/PegoraColorText.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraHintColorType.h"
#include "rules/PegoraRoundFinishableType.h"

namespace {

using C = PegoraGuessColorType;
using D = PegoraDifficultyType;

// Colour characters make up the board codes and stored round strings, so moving a colour in the
// list or changing its character would make existing texts read as other colours. The insane list
// is compared by pointer, so it must hold the same instances.
TEST(PegoraGuessColorType, ListIndexEqualsOrdinalAndCodesArePersistent) {
    const std::string chars = "0ABCDEFGHIJ";
    // The size is asserted first because the loop uses the same index for the eleven characters of
    // chars.
    ASSERT_EQ(C::values.size(), 11u);
    for (std::size_t i = 0; i < C::values.size(); ++i) {
        EXPECT_EQ(C::values[i]->ordinal, int(i));
        EXPECT_EQ(C::values[i]->colorCharCode, chars[i]);
        EXPECT_EQ(C::values_insane[i], C::values[i]);
    }
    EXPECT_EQ(C::LIGHT_BLUE.colorCode, "LIGHT_BLUE");
    EXPECT_EQ(C::BROWN.colorValue, "#8B4513FF");
}

// The lookups hand out pointers to the static instances, so callers can compare by address. A
// character or code must match exactly: lower case, an empty text and the character after 'J' all
// give nullptr.
TEST(PegoraGuessColorType, LookupsReturnTheSingleInstanceOrNone) {
    EXPECT_EQ(C::fromColorCharCode('0'), &C::EMPTY);
    EXPECT_EQ(C::fromColorCharCode('J'), &C::LIGHT_GREEN);
    EXPECT_EQ(C::fromColorCharCode('K'), nullptr);
    EXPECT_EQ(C::fromColorCharCode('a'), nullptr);
    EXPECT_EQ(C::fromColorCharCode('\0'), nullptr);
    EXPECT_EQ(C::FromCode("EMPTY"), &C::EMPTY);
    EXPECT_EQ(C::FromCode("LIGHT_GREEN"), &C::LIGHT_GREEN);
    EXPECT_EQ(C::FromCode("empty"), nullptr);
    EXPECT_EQ(C::FromCode(""), nullptr);
    EXPECT_EQ(PegoraHintColorType::FromColorCode("EMPTY"), &PegoraHintColorType::EMPTY);
    EXPECT_EQ(PegoraHintColorType::FromColorCode("WHITE"), &PegoraHintColorType::WHITE);
    EXPECT_EQ(PegoraHintColorType::FromColorCode("black"), nullptr);
    EXPECT_TRUE(C::RED == *C::fromColorCharCode('A'));
    EXPECT_FALSE(C::RED == C::BLUE);
}

// The lists include EMPTY at index 0, so eight colours make nine entries and ten make eleven. A
// null level gets the full list, as INSANE does.
TEST(PegoraGuessColorType, LevelListsShareEightColoursAndInsaneAddsTwo) {
    for (const D* diff : {&D::EASY, &D::MEDIUM, &D::HARD}) {
        const auto list = C::GetDiffValueList(diff);
        ASSERT_EQ(list.size(), 9u) << diff->diffCode;
        EXPECT_EQ(list[0], &C::EMPTY);
        EXPECT_EQ(list[8], &C::PURPLE);
        for (const C* c : list) EXPECT_NE(c, &C::LIGHT_BLUE);
    }
    EXPECT_EQ(C::GetDiffValueList(&D::INSANE).size(), 11u);
    EXPECT_EQ(C::GetDiffValueList(nullptr).size(), 11u);
}

TEST(PegoraGuessColorType, OrdinalSequenceWrapsOnceSkippingEmpty) {
    // The EASY list ends at index 8, so 9 wraps to 9 - 8 = 1, which is RED and not EMPTY at 0.
    // INSANE has ten colours, so there 11 wraps to 1.
    EXPECT_EQ(C::GetValidPinByOrdinalSeq(9, &D::EASY), &C::RED);
    EXPECT_EQ(C::GetValidPinByOrdinalSeq(8, &D::EASY), &C::PURPLE);
    EXPECT_EQ(C::GetValidPinByOrdinalSeq(0, &D::EASY), &C::EMPTY);
    EXPECT_EQ(C::GetValidPinByOrdinalSeq(11, &D::INSANE), &C::RED);
    // Beyond one wrap, or negative: none instead of a read past the list.
    EXPECT_EQ(C::GetValidPinByOrdinalSeq(17, &D::EASY), nullptr);
    EXPECT_EQ(C::GetValidPinByOrdinalSeq(-1, &D::EASY), nullptr);
}

// Joins the characters of the colours with ordinals shift + 1 up to shift + diffColorNumber. The
// lookup result is dereferenced unchecked, so that last ordinal must stay within one wrap.
std::string Palette(const D& diff, int shift) {
    std::string out;
    for (int i = 1; i <= diff.diffColorNumber; ++i) {
        out += C::GetValidPinByOrdinalSeq(shift + i, &diff)->colorCharCode;
    }
    return out;
}

TEST(PegoraGuessColorType, BoardPalettes) {
    struct Case {
        const D* diff;
        int shift;
        const char* palette;
    };
    // EASY with shift 5 asks for ordinals 6 to 11: F, G, H, then 9 to 11 wrap to A, B, C. A shift
    // equal to the number of colours in the level's list, 8 or for INSANE 10, is a full turn and
    // gives the same palette as shift 0.
    const Case cases[] = {
        {&D::EASY, 0, "ABCDEF"},          {&D::EASY, 5, "FGHABC"},  {&D::EASY, 8, "ABCDEF"},
        {&D::MEDIUM, 7, "HABCDEF"},       {&D::HARD, 2, "CDEFGHAB"}, {&D::INSANE, 3, "DEFGHIJABC"},
        {&D::INSANE, 10, "ABCDEFGHIJ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Palette(*c.diff, c.shift), c.palette) << c.diff->diffCode << " shift " << c.shift;
    }
}

TEST(ToColor, ConvertsSixAndEightDigitTexts) {
    // The last two of eight digits are alpha, so this text is fully transparent although its red
    // is 0x11, or 17.
    EXPECT_EQ(ToColor("#11111100").a, 0.0f);
    EXPECT_FLOAT_EQ(ToColor("#11111100").r, 17.0f / 255.0f);
    EXPECT_EQ(ToColor("#FFFFFFFF"), (PegoraRgba{1, 1, 1, 1}));
    // Without alpha digits the colour is opaque. The comparison is exact, so each channel must be
    // the byte divided by 255.0f, here 0xDB = 219 and 0x3F = 63.
    EXPECT_EQ(ToColor("#DB3F00"), (PegoraRgba{219 / 255.0f, 63 / 255.0f, 0, 1}));
    EXPECT_EQ(ToColor("0000cdff"), (PegoraRgba{0, 0, 205 / 255.0f, 1}));
    EXPECT_EQ(C::BLUE.color, ToColor(C::BLUE.colorValue));
    EXPECT_EQ(PegoraHintColorType::EMPTY.pinColor.a, 0x22 / 255.0f);
    // Not a colour text: transparent black, never garbage.
    EXPECT_EQ(ToColor("#12345"), PegoraRgba{});
    EXPECT_EQ(ToColor("#GG0000"), PegoraRgba{});
}

TEST(PegoraDifficultyType, LookupAndData) {
    const D* insane = D::GetTypeFromCode("INSANE");
    ASSERT_EQ(insane, &D::INSANE);
    EXPECT_EQ(insane->diffColorNumber, 10);
    EXPECT_TRUE(insane->allowsColorRepetition);
    EXPECT_TRUE(insane->allowsEmptyPosition);
    EXPECT_EQ(D::GetTypeFromCode("EASY"), &D::EASY);
    EXPECT_FALSE(D::EASY.allowsColorRepetition);
    EXPECT_TRUE(D::MEDIUM.allowsColorRepetition);
    EXPECT_FALSE(D::MEDIUM.allowsEmptyPosition);
    EXPECT_EQ(D::GetTypeFromCode("Easy"), nullptr);
    EXPECT_EQ(D::GetTypeFromCode(""), nullptr);
    EXPECT_EQ(D::values.size(), 4u);
}

TEST(PegoraRoundFinishableType, OnlyOkIsFinishable) {
    for (const PegoraRoundFinishableType* t : PegoraRoundFinishableType::values) {
        EXPECT_EQ(t->isFinishable, t == &PegoraRoundFinishableType::FINISHABLE_OK) << t->name;
    }
}

}  // namespace
