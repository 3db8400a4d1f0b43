// Palette, validity checks and the random choices of a new match.
#include "server/MatchRules.h"

namespace pegora_server::rules {

std::string Palette(int shift) {
    std::string palette;
    for (int i = 1; i <= PALETTE_SIZE; ++i) palette += PaletteColour(shift, i);
    return palette;
}

bool IsValidToken(std::string_view token) {
    if (token.empty() || token.size() > MAX_TOKEN_LENGTH) return false;
    for (const char c : token) {
        if (c <= ' ' || c > '~') return false;  // printable ASCII without the space
    }
    return true;
}

bool IsValidDraft(std::string_view draft, std::size_t codeLength, int shift) {
    if (draft.size() != codeLength) return false;
    for (const char c : draft) {
        if (c == '0') continue;
        // c is in the palette when its offset after the shift is 0..6 (cyclically over 8 colours).
        if (c < 'A' || c >= 'A' + LEVEL_COLOURS) return false;
        const int offset = ((c - 'A') - shift % LEVEL_COLOURS + LEVEL_COLOURS) % LEVEL_COLOURS;
        if (offset >= PALETTE_SIZE) return false;
    }
    return true;
}

MatchSeed DrawSeed(std::mt19937_64& random) {
    MatchSeed seed;
    seed.shift = std::uniform_int_distribution<int>(0, MAX_SHIFT)(random);
    const int length = std::uniform_int_distribution<int>(MIN_CODE_LENGTH, MAX_CODE_LENGTH)(random);
    std::uniform_int_distribution<int> colour(1, PALETTE_SIZE);
    for (int i = 0; i < length; ++i) seed.secretCode += PaletteColour(seed.shift, colour(random));
    seed.firstPlayer = std::uniform_int_distribution<int>(1, 2)(random);
    return seed;
}

}  // namespace pegora_server::rules
