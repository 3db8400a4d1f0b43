// Starting a free-play game with a freshly drawn code, or resuming the stored one.
#pragma once

#include <memory>

#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraFreePlayProgress.h"
#include "rules/PegoraFreePlaySettings.h"
#include "rules/PegoraRulesHost.h"

namespace platform {
class Random;
}

// Board number of a free-play game: stored (unlike a two-player match's -1) but no catalogue board.
inline constexpr int PEGORA_FREE_PLAY_BOARD_ID = 0;

// The code of a free-play game drawn by the board generator's rule: a colour shift over the whole
// colour list, then each pin uniform among EMPTY and the setting's first colourCount colours,
// redrawn while it would break the setting's repetition or empty-hole limit. None for a setting
// that is not feasible (or a draw that hit the attempt limit, which a feasible setting does not).
std::shared_ptr<const PegoraStaticBoardRawData> PegoraDrawFreePlayCode(const PegoraFreePlaySettings& settings,
                                                                      platform::Random& random);

// Makes a new free-play game of the setting the hub's current match, with one open round, and
// stores it as the game in progress. A game in progress it replaces counts as a game not won.
// False (nothing changes) for a setting that is not feasible.
bool PegoraStartFreePlay(PegoraRulesHost& host, PegoraFreePlayProgress& records,
                         const PegoraFreePlaySettings& settings, platform::Random& random);

// Makes the stored free-play game the hub's current match with its stored rounds and time, its
// hints computed and a new open round. False (nothing changes) when none is stored; a stored game
// that is damaged (a code that does not fit its setting, rounds past its limit) is logged and
// dropped as a game not won.
bool PegoraResumeFreePlay(PegoraRulesHost& host, PegoraFreePlayProgress& records);
