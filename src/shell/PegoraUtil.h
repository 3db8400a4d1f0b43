// Shared formatting helpers: the match clock text, first-letter capitalisation, colour texts.
#pragma once

#include "rules/PegoraColorText.h"

#include <array>
#include <string>
#include <string_view>

namespace engine {
class Image;
class Label;
}  // namespace engine

// Static helpers used by several screens. The engine-dependent helpers (alpha changes of images
// and labels) are defined in PegoraUtilEngine.cpp, so this file and PegoraUtil.cpp need only
// forward declarations of the engine's view types.
class PegoraUtil {
public:
    PegoraUtil() = delete;

    // ---- Clock formatting ----
    // "m:ss"-style clock text for a number of seconds: "mm:ss" below one hour, "h:mm:ss" from one
    // hour on; the hours keep counting (10 h gives "10:00:00", a day "24:00:00").
    // Negative input is read as 0. Main thread only: it rewrites the shared buffers below; the call
    // allocates only its result.
    static std::string formatTime(int totalTimeSeconds);
    // "h:mm:ss" from its parts: the hours with all their digits, minutes and seconds in two digit
    // positions each showing the last decimal digit of its value; negative parts read as 0.
    static std::string formatTimeWithHour(int hours, int minutes, int secs);
    // "mm:ss" from its parts (same digit rule).
    static std::string formatTimeWithoutHour(int minutes, int secs);

    // Digits of the last formatting with hours: h, m tens, m units, s tens, s units.
    static std::array<int, 5> timeDigitsWithHour;
    // Digits of the last formatting without hours: m tens, m units, s tens, s units.
    static std::array<int, 4> timeDigitsWithoutHour;
    // Reused text buffers; their separators never change, only the digit positions are rewritten.
    // Plain char arrays so that they are constant-initialised (no static-order dependency).
    static char timeWithHourStringBuffer[8];     // "0:00:00" plus terminator
    static char timeWithoutHourStringBuffer[6];  // "00:00" plus terminator

    // ---- Text case ----
    // The first character upper-cased and the rest lower-cased ("médio" -> "Médio", "HARD" ->
    // "Hard"). UTF-8 aware for ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic; other
    // characters and malformed bytes are copied unchanged. Empty input gives "".
    static std::string UpperCaseFirst(std::string_view s);
    // As above; a null pointer (a missing text) gives "".
    static std::string UpperCaseFirst(const char* s);
    // Every character upper-cased with the same case rules ("¿cómo jugar" -> "¿CÓMO JUGAR"); for
    // button labels. Other characters and malformed bytes are copied unchanged.
    static std::string UpperCase(std::string_view s);

    // ---- Colours ----
    // Hexadecimal colour text ("#RRGGBBAA" or "#RRGGBB") to RGBA; the rules library's conversion.
    static constexpr PegoraRgba ToColor(std::string_view color) { return ::ToColor(color); }

    // ---- Alpha of images and labels (PegoraUtilEngine.cpp) ----
    // Keeps the image's red, green and blue and sets its alpha. A missing image is ignored.
    static void ChangeImageAlpha(engine::Image* img, float alpha);
    // The same for a text label.
    static void ChangeTextAlpha(engine::Label* text, float alpha);
};
