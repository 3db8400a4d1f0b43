// The colours of a two-player match: the MEDIUM palette under the match's colour shift, as both ends of the protocol read it.
#pragma once

#include <string>
#include <string_view>

// A two-player match offers 7 consecutive colours of the 8 MEDIUM colours RED..PURPLE ('A'..'H'),
// starting after the colour shift and wrapping around; a round string holds those colour
// characters and '0' for an empty hole. The server draws its codes and checks drafts with this,
// the app checks the shift of the reports it reads.
struct PegoraServerPalette {
    // Colours a match offers.
    static constexpr int SIZE = 7;
    // MEDIUM colours without EMPTY; a shift of 8 gives the same palette as 0.
    static constexpr int LEVEL_COLOURS = 8;
    // Largest colour shift a server draws (the MEDIUM list has 9 entries, EMPTY included).
    static constexpr int MAX_SHIFT = 8;
    // Code lengths a server draws.
    static constexpr int MIN_CODE_LENGTH = 4;
    static constexpr int MAX_CODE_LENGTH = 6;

    // True for the shifts a match can have.
    static constexpr bool IsValidShift(int shift) { return shift >= 0 && shift <= MAX_SHIFT; }

    // The colour at palette position `position` (1..SIZE) under `shift`.
    static constexpr char Colour(int shift, int position) {
        return static_cast<char>('A' + (shift + position - 1) % LEVEL_COLOURS);
    }

    // The SIZE colour characters of the palette of `shift`, in palette order.
    static std::string Colours(int shift) {
        std::string colours;
        for (int i = 1; i <= SIZE; ++i) colours += Colour(shift, i);
        return colours;
    }

    // True when `c` is a colour of the palette of `shift` (not '0').
    static constexpr bool IsColour(char c, int shift) {
        if (c < 'A' || c >= 'A' + LEVEL_COLOURS) return false;
        // c is in the palette when its offset after the shift is 0..SIZE-1 (cyclically over 8 colours).
        return ((c - 'A') - shift % LEVEL_COLOURS + LEVEL_COLOURS) % LEVEL_COLOURS < SIZE;
    }

    // True when `round` has `length` holes, each '0' or a palette colour of `shift`.
    static constexpr bool IsRoundString(std::string_view round, std::size_t length, int shift) {
        if (round.size() != length) return false;
        for (const char c : round)
            if (c != '0' && !IsColour(c, shift)) return false;
        return true;
    }
};
