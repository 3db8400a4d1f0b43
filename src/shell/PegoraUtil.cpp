// Clock formatting with reused buffers, and UTF-8 aware first-letter capitalisation.
#include "shell/PegoraUtil.h"

#include <charconv>
#include <cstdint>

std::array<int, 5> PegoraUtil::timeDigitsWithHour{};
std::array<int, 4> PegoraUtil::timeDigitsWithoutHour{};
char PegoraUtil::timeWithHourStringBuffer[8] = "0:00:00";
char PegoraUtil::timeWithoutHourStringBuffer[6] = "00:00";

namespace {

// The last decimal digit of a clock part; negative parts count as 0 so that a bad value can never
// write a character other than '0'..'9' into a buffer.
int lastDigit(int value) {
    return value < 0 ? 0 : value % 10;
}

int nonNegative(int value) {
    return value < 0 ? 0 : value;
}

}  // namespace

std::string PegoraUtil::formatTime(int totalTimeSeconds) {
    const int t = nonNegative(totalTimeSeconds);
    // Hours keep counting past a day: a board played for 25 hours shows 25:01:01, not 1:01:01.
    const int hours = t / 3600;
    const int minutes = t / 60 - (t / 3600) * 60;
    const int secs = t % 60;
    if (hours <= 0) return formatTimeWithoutHour(minutes, secs);
    return formatTimeWithHour(hours, minutes, secs);
}

std::string PegoraUtil::formatTimeWithHour(int hours, int minutes, int secs) {
    const int m = nonNegative(minutes);
    const int s = nonNegative(secs);
    const int h = nonNegative(hours);
    timeDigitsWithHour = {h % 10, lastDigit(m / 10), m % 10, lastDigit(s / 10), s % 10};
    // Digit i goes to position i + (i + 1) / 2: 0, 2, 3, 5, 6 of "0:00:00".
    for (int i = 0; i < 5; ++i) {
        timeWithHourStringBuffer[i + (i + 1) / 2] = static_cast<char>('0' + timeDigitsWithHour[i]);
    }
    if (h < 10) return std::string(timeWithHourStringBuffer, 7);
    // Ten hours or more: every digit of the hour, then the buffer's ":mm:ss".
    char hourDigits[12];
    const auto end = std::to_chars(hourDigits, hourDigits + sizeof hourDigits, h).ptr;
    std::string out;
    out.reserve(static_cast<std::size_t>(end - hourDigits) + 6);
    out.append(hourDigits, end);
    out.append(timeWithHourStringBuffer + 1, 6);
    return out;
}

std::string PegoraUtil::formatTimeWithoutHour(int minutes, int secs) {
    const int m = nonNegative(minutes);
    const int s = nonNegative(secs);
    timeDigitsWithoutHour = {lastDigit(m / 10), m % 10, lastDigit(s / 10), s % 10};
    // Digit i goes to position i + i / 2: 0, 1, 3, 4 of "00:00".
    for (int i = 0; i < 4; ++i) {
        timeWithoutHourStringBuffer[i + i / 2] = static_cast<char>('0' + timeDigitsWithoutHour[i]);
    }
    return std::string(timeWithoutHourStringBuffer, 5);
}

// ---- UTF-8 case mapping ----

namespace {

// Decodes one UTF-8 sequence at s[pos]. Returns its length and stores the code point, or returns 0
// for a malformed, overlong or truncated sequence (the caller then copies one byte unchanged).
std::size_t decodeUtf8(std::string_view s, std::size_t pos, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    std::size_t len = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        len = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (pos + len > s.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) return 0;
        value = (value << 6) | (c & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    cp = value;
    return len;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Latin Extended-A pairs upper/lower as (even, odd) in these spans and as (odd, even) in the rest.
bool extendedAEvenIsUpper(char32_t cp) {
    return (cp >= 0x0100 && cp <= 0x0137) || (cp >= 0x014A && cp <= 0x0177);
}
bool extendedAOddIsUpper(char32_t cp) {
    return (cp >= 0x0139 && cp <= 0x0148) || (cp >= 0x0179 && cp <= 0x017E);
}

char32_t toUpper(char32_t cp) {
    if (cp >= U'a' && cp <= U'z') return cp - 0x20;
    if (cp >= 0x00E0 && cp <= 0x00FE && cp != 0x00F7) return cp - 0x20;  // à..þ, not ÷
    if (cp == 0x00FF) return 0x0178;                                      // ÿ -> Ÿ
    if (cp == 0x0131) return U'I';                                        // dotless ı
    if (extendedAEvenIsUpper(cp) && (cp & 1) == 1) return cp - 1;
    if (extendedAOddIsUpper(cp) && (cp & 1) == 0) return cp - 1;
    if (cp >= 0x03B1 && cp <= 0x03C9 && cp != 0x03C2) return cp - 0x20;  // Greek α..ω
    if (cp == 0x03C2) return 0x03A3;                                      // final ς -> Σ
    if (cp >= 0x0430 && cp <= 0x044F) return cp - 0x20;                   // Cyrillic а..я
    if (cp >= 0x0450 && cp <= 0x045F) return cp - 0x50;                   // ѐ..џ
    return cp;
}

char32_t toLower(char32_t cp) {
    if (cp >= U'A' && cp <= U'Z') return cp + 0x20;
    if (cp >= 0x00C0 && cp <= 0x00DE && cp != 0x00D7) return cp + 0x20;  // À..Þ, not ×
    if (cp == 0x0178) return 0x00FF;                                      // Ÿ -> ÿ
    if (cp == 0x0130) return U'i';                                        // dotted İ
    if (extendedAEvenIsUpper(cp) && (cp & 1) == 0) return cp + 1;
    if (extendedAOddIsUpper(cp) && (cp & 1) == 1) return cp + 1;
    if (cp >= 0x0391 && cp <= 0x03A9 && cp != 0x03A2) return cp + 0x20;  // Greek Α..Ω
    if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;                   // Cyrillic А..Я
    if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;                   // Ѐ..Џ
    return cp;
}

}  // namespace

std::string PegoraUtil::UpperCaseFirst(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool first = true;
    std::size_t pos = 0;
    while (pos < s.size()) {
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(s, pos, cp);
        if (len == 0) {
            // Malformed byte: keep it as it is; it still counts as the first character.
            out.push_back(s[pos]);
            ++pos;
        } else {
            appendUtf8(out, first ? toUpper(cp) : toLower(cp));
            pos += len;
        }
        first = false;
    }
    return out;
}

std::string PegoraUtil::UpperCaseFirst(const char* s) {
    if (s == nullptr) return std::string();
    return UpperCaseFirst(std::string_view(s));
}

std::string PegoraUtil::UpperCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(s, pos, cp);
        if (len == 0) {
            out.push_back(s[pos]);
            ++pos;
        } else {
            appendUtf8(out, toUpper(cp));
            pos += len;
        }
    }
    return out;
}
