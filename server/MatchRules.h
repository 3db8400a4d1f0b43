// Rules of a server match that do not depend on the store: the palette, valid tokens, codes and
// drafts, the reasons of refusals and the random choices of a new match.
#pragma once

#include <random>
#include <string>
#include <string_view>

#include "server/MatchStore.h"

namespace pegora_server {

// Reasons of refused commands, written into the reply header's `reason`.
namespace reasons {
inline constexpr const char* NO_MATCH = "NO_MATCH";
inline constexpr const char* NOT_YOUR_TURN = "NOT_YOUR_TURN";
inline constexpr const char* INVALID_DRAFT = "INVALID_DRAFT";
inline constexpr const char* INVALID_PRIVATE_CODE = "INVALID_PRIVATE_CODE";
inline constexpr const char* ALREADY_IN_MATCH = "ALREADY_IN_MATCH";
inline constexpr const char* ABANDONED_MATCHES = "ABANDONED_MATCHES";
inline constexpr const char* STORE_UNAVAILABLE = "STORE_UNAVAILABLE";
}  // namespace reasons

namespace rules {

// Colours a MEDIUM match offers: 7 of the 8 colours RED..PURPLE ('A'..'H').
inline constexpr int PALETTE_SIZE = 7;
// Colours in the MEDIUM list without EMPTY; a shift of 8 gives the same palette as 0.
inline constexpr int LEVEL_COLOURS = 8;
// Largest colour shift drawn (the MEDIUM list has 9 entries, EMPTY included).
inline constexpr int MAX_SHIFT = 8;
inline constexpr int MIN_CODE_LENGTH = 4;
inline constexpr int MAX_CODE_LENGTH = 6;
// Smallest private code; 0 is the public queue, 1..999 are refused.
inline constexpr int MIN_PRIVATE_CODE = 1000;
inline constexpr std::size_t MAX_TOKEN_LENGTH = 128;

// Palette position i (1..7) under `shift`: the colour after position shift, cyclically over A..H.
inline char PaletteColour(int shift, int i) { return static_cast<char>('A' + (shift + i - 1) % LEVEL_COLOURS); }

// The 7 colour characters of the palette of `shift`, in palette order.
std::string Palette(int shift);

// True for 1 to 128 printable ASCII characters without spaces.
bool IsValidToken(std::string_view token);

// True for 0 (public) and codes of at least 1000.
inline bool IsValidPrivateCode(int code) { return code == 0 || code >= MIN_PRIVATE_CODE; }

// True when the draft has the code's length and only palette colours of `shift` or '0'.
bool IsValidDraft(std::string_view draft, std::size_t codeLength, int shift);

// A new match's random choices: length 4..6, shift 0..8, colours of its palette, first player 1|2.
MatchSeed DrawSeed(std::mt19937_64& random);

// The whole seconds left until `deadlineMs`, rounded up, never below 0.
inline int SecondsLeft(long long deadlineMs, long long nowMs) {
    return deadlineMs <= nowMs ? 0 : static_cast<int>((deadlineMs - nowMs + 999) / 1000);
}

}  // namespace rules
}  // namespace pegora_server
