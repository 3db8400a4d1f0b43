// Clock formatting, first-letter capitalisation and the colour-text forwarder.
#include <gtest/gtest.h>

#include "shell/PegoraUtil.h"

namespace {

TEST(PegoraUtilTest, FormatTimeTable) {
    struct Case {
        int seconds;
        const char* expected;
    };
    const Case cases[] = {
        {0, "00:00"},
        {59, "00:59"},
        {61, "01:01"},
        {600, "10:00"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {3661, "1:01:01"},
        {9 * 3600 + 59 * 60 + 59, "9:59:59"},
        {36000, "10:00:00"},               // hours keep every digit
        {23 * 3600 + 5, "23:00:05"},
        {86400, "24:00:00"},               // a whole day is not dropped
        {90061, "25:01:01"},
        {100 * 3600 + 59, "100:00:59"},
        {-5, "00:00"},                     // negative input reads as zero
        {2147483647, "596523:14:07"},      // largest int stays well formed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PegoraUtil::formatTime(c.seconds), c.expected) << c.seconds << " s";
    }
}

TEST(PegoraUtilTest, ReusedBuffersDoNotLeakDigitsBetweenCalls) {
    // Alternating forms and values must not leave stale digits or change the separators.
    EXPECT_EQ(PegoraUtil::formatTime(3 * 3600 + 45 * 60 + 12), "3:45:12");
    EXPECT_EQ(PegoraUtil::formatTime(7), "00:07");
    EXPECT_EQ(PegoraUtil::formatTime(3600), "1:00:00");
    EXPECT_EQ(PegoraUtil::formatTime(59 * 60 + 58), "59:58");
    EXPECT_EQ(PegoraUtil::formatTime(36000), "10:00:00");
    EXPECT_EQ(PegoraUtil::formatTime(3600), "1:00:00");
    EXPECT_STREQ(PegoraUtil::timeWithHourStringBuffer, "1:00:00");
    EXPECT_STREQ(PegoraUtil::timeWithoutHourStringBuffer, "59:58");
    EXPECT_EQ(PegoraUtil::timeDigitsWithoutHour, (std::array<int, 4>{5, 9, 5, 8}));
    EXPECT_EQ(PegoraUtil::timeDigitsWithHour, (std::array<int, 5>{1, 0, 0, 0, 0}));
}

TEST(PegoraUtilTest, FormatPartsOutOfRangeStayDigits) {
    // Called directly with parts formatTime never passes: still only digits in the digit positions.
    EXPECT_EQ(PegoraUtil::formatTimeWithoutHour(125, 7), "25:07");
    EXPECT_EQ(PegoraUtil::formatTimeWithoutHour(-1, -30), "00:00");
    EXPECT_EQ(PegoraUtil::formatTimeWithHour(17, 5, 9), "17:05:09");
    EXPECT_EQ(PegoraUtil::formatTimeWithHour(-2, 61, 99), "0:61:99");
}

TEST(PegoraUtilTest, UpperCaseFirstTable) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "A"},
        {"hard", "Hard"},
        {"HARD", "Hard"},
        {"médio", "Médio"},
        {"fácil", "Fácil"},
        {"difícil", "Difícil"},
        {"éCOLE", "École"},
        {"ÉCOLE", "École"},
        {"ÿ", "Ÿ"},
        {"ŸES", "Ÿes"},
        {"ñÑ", "Ññ"},
        {"ÆØÅ", "Æøå"},
        {"÷×", "÷×"},                   // Latin-1 signs have no case
        {"ßTRASSE", "ßtrasse"},          // no single-letter capital: kept
        {"łÓDŹ", "Łódź"},               // Latin Extended-A, both pairings
        {"ŒUVRE", "Œuvre"},
        {"čŠĆ", "Čšć"},
        {"ıİ", "Ii"},                   // dotless/dotted i
        {"ωΜΕΓΑ", "Ωμεγα"},
        {"мОСКВА", "Москва"},
        {"3 BOARDS", "3 boards"},
        {"日本", "日本"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PegoraUtil::UpperCaseFirst(c.input), c.expected) << c.input;
    }
}

TEST(PegoraUtilTest, UpperCaseFirstMissingOrMalformedInput) {
    EXPECT_EQ(PegoraUtil::UpperCaseFirst(static_cast<const char*>(nullptr)), "");
    // A lone continuation byte, a truncated two-byte sequence and an overlong '/' are copied as is;
    // the letters after them are still lower-cased.
    EXPECT_EQ(PegoraUtil::UpperCaseFirst(std::string_view("\x80" "AB")), "\x80" "ab");
    EXPECT_EQ(PegoraUtil::UpperCaseFirst(std::string_view("aB\xC3")), "Ab\xC3");
    EXPECT_EQ(PegoraUtil::UpperCaseFirst(std::string_view("\xC0\xAF" "X")), "\xC0\xAF" "x");
    // Embedded NUL is a character like any other.
    EXPECT_EQ(PegoraUtil::UpperCaseFirst(std::string_view("a\0B", 3)), std::string("A\0b", 3));
}

TEST(PegoraUtilTest, ToColorForwardsToTheColourConversion) {
    constexpr PegoraRgba transparent = PegoraUtil::ToColor("#11111100");
    EXPECT_FLOAT_EQ(transparent.r, 17.0f / 255.0f);
    EXPECT_FLOAT_EQ(transparent.a, 0.0f);
    EXPECT_EQ(PegoraUtil::ToColor("#FFFFFFFF"), (PegoraRgba{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(PegoraUtil::ToColor("#DB3F00"), ToColor("#DB3F00FF"));
}

}  // namespace
