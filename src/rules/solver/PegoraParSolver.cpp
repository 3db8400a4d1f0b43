// The reference solver: exhaustive minimax on small code spaces, sampled split on large ones.
#include "rules/solver/PegoraParSolver.h"

#include <algorithm>

namespace {

// FNV-1a, 64 bits: mixes the rounds into the seed of the sampled strategy.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        // The cast makes the hash the same whether char is signed or unsigned on the platform.
        h ^= std::uint8_t(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Colours no guess of the rounds used: renaming them among themselves keeps every hint.
std::array<bool, PEGORA_SOLVER_MAX_COLOURS + 1> FreeColours(const PegoraCodeRules& rules,
                                                            const std::vector<PegoraRoundRecord>& rounds) {
    std::array<bool, PEGORA_SOLVER_MAX_COLOURS + 1> free{};
    for (int c = 1; c <= rules.colours; ++c) free[std::size_t(c)] = true;
    for (const PegoraRoundRecord& round : rounds) {
        for (int i = 0; i < rules.length; ++i) free[round.guess.holes[std::size_t(i)]] = false;
    }
    // The empty hole is not a colour, so it can never be renamed.
    free[0] = false;
    return free;
}

// Whether the guess is the first of its family under renaming the free colours: the free colours it
// uses are the lowest ones, first used in ascending order.
bool IsCanonical(const PegoraCodeRules& rules, const PegoraCode& guess,
                 const std::array<bool, PEGORA_SOLVER_MAX_COLOURS + 1>& free) {
    // If rounds have used colours 1 and 2 of 6, the free ones are 3 to 6. Then 3 1 4 4 is
    // canonical, while 4 1 3 3 is not, because its first free colour is 4 where 3 was due.
    std::array<bool, PEGORA_SOLVER_MAX_COLOURS + 1> seen{};
    int next = 1;
    while (next <= rules.colours && !free[std::size_t(next)]) ++next;
    for (int i = 0; i < rules.length; ++i) {
        const int s = guess.holes[std::size_t(i)];
        // Colours already used in a round are fixed, and a repeated free colour was checked at its
        // first use.
        if (!free[std::size_t(s)] || seen[std::size_t(s)]) continue;
        if (s != next) return false;
        seen[std::size_t(s)] = true;
        ++next;
        while (next <= rules.colours && !free[std::size_t(next)]) ++next;
    }
    return true;
}

}  // namespace

PegoraParSolver::PegoraParSolver(const PegoraCodeRules& rules, PegoraSampledSplitSettings settings)
    : PegoraParSolver(rules,
                      rules.SpaceSize() <= EXHAUSTIVE_SPACE_LIMIT ? PegoraSolverStrategy::EXHAUSTIVE_MINIMAX
                                                                  : PegoraSolverStrategy::SAMPLED_SPLIT,
                      settings) {}

PegoraParSolver::PegoraParSolver(const PegoraCodeRules& rules, PegoraSolverStrategy strategy,
                                 PegoraSampledSplitSettings settings)
    : rules_(rules), strategy_(strategy), settings_(settings) {
    if (!rules_.Supported()) return;
    if (strategy_ == PegoraSolverStrategy::EXHAUSTIVE_MINIMAX) {
        // codes_ and packed_ share one index, and the lists of remaining codes hold these indexes
        // instead of copies.
        codes_ = PegoraEnumerateCodes(rules_);
        packed_.reserve(codes_.size());
        for (const PegoraCode& code : codes_) packed_.push_back(PegoraPack(rules_, code));
    }
}

// The key serves both as the cache key and as input to the sampled strategy's seed, so a change to
// its format also changes which guesses that strategy plays. The order of rounds matters: the same
// rounds in another order make another key.
std::string PegoraParSolver::HistoryKey(const std::vector<PegoraRoundRecord>& rounds) const {
    std::string key;
    for (const PegoraRoundRecord& round : rounds) {
        key += PegoraCodeDigits(round.guess, rules_.length);
        key += ':';
        key += char('0' + round.hint.blacks);
        key += char('0' + round.hint.whites);
        key += ';';
    }
    return key;
}

// Keeps the codes that would have earned this round's hint as the secret. Their order is
// preserved, and applying the rounds one after another leaves the codes consistent with all of
// them.
std::vector<std::uint32_t> PegoraParSolver::Filter(const std::vector<std::uint32_t>& left,
                                                   const PegoraRoundRecord& round) const {
    const PegoraPackedCode guess = PegoraPack(rules_, round.guess);
    const int want = PegoraIndexOfHint(rules_.length, round.hint);
    std::vector<std::uint32_t> kept;
    for (const std::uint32_t i : left) {
        if (PegoraHintIndex(rules_.length, guess, packed_[i]) == want) kept.push_back(i);
    }
    return kept;
}

PegoraCode PegoraParSolver::NextGuess(const std::vector<PegoraRoundRecord>& rounds) {
    const std::string key = HistoryKey(rounds);
    // A known sequence of rounds skips the filtering as well as the search.
    if (auto it = chosen_.find(key); it != chosen_.end()) return it->second;
    PegoraCode guess;
    if (strategy_ == PegoraSolverStrategy::EXHAUSTIVE_MINIMAX) {
        std::vector<std::uint32_t> left(codes_.size());
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = std::uint32_t(i);
        for (const PegoraRoundRecord& round : rounds) left = Filter(left, round);
        // Rounds that contradict each other leave no code; the answer is then the default code, as
        // NextMinimaxGuess needs at least one code left.
        guess = left.empty() ? PegoraCode{} : NextMinimaxGuess(rounds, left);
    } else {
        guess = NextSampledGuess(rounds, key);
    }
    chosen_.emplace(key, guess);
    return guess;
}

int PegoraParSolver::SolveRounds(const PegoraCode& secret) {
    std::vector<PegoraCode> guesses;
    return SolveRounds(secret, guesses);
}

// Plays against the secret, computing each hint itself. It shares chosen_ with NextGuess under the
// same keys, so each benefits from guesses the other has found.
int PegoraParSolver::SolveRounds(const PegoraCode& secret, std::vector<PegoraCode>& guesses) {
    guesses.clear();
    if (!rules_.Supported() || !rules_.Allows(secret)) return -1;
    std::vector<PegoraRoundRecord> rounds;
    std::vector<std::uint32_t> left;
    if (strategy_ == PegoraSolverStrategy::EXHAUSTIVE_MINIMAX) {
        left.resize(codes_.size());
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = std::uint32_t(i);
    }
    while (int(rounds.size()) < MAX_ROUNDS) {
        const std::string key = HistoryKey(rounds);
        PegoraCode guess;
        if (auto it = chosen_.find(key); it != chosen_.end()) {
            guess = it->second;
        } else {
            guess = strategy_ == PegoraSolverStrategy::EXHAUSTIVE_MINIMAX ? NextMinimaxGuess(rounds, left)
                                                                          : NextSampledGuess(rounds, key);
            chosen_.emplace(key, guess);
        }
        guesses.push_back(guess);
        // The winning guess is not yet in rounds, hence the + 1: a hit after two finished rounds
        // returns 3.
        if (guess == secret) return int(rounds.size()) + 1;
        rounds.push_back({guess, PegoraComputeHint(rules_, guess, secret)});
        // Runs for remembered guesses too; otherwise the first round missing from chosen_ would be
        // scored against a stale list.
        if (strategy_ == PegoraSolverStrategy::EXHAUSTIVE_MINIMAX) left = Filter(left, rounds.back());
    }
    return -1;
}

// Scores a guess by sorting the remaining codes into groups by the hint they would give; the
// largest group is what the worst hint leaves. Requires left to be non-empty and already filtered
// by all the rounds.
PegoraCode PegoraParSolver::NextMinimaxGuess(const std::vector<PegoraRoundRecord>& rounds,
                                             const std::vector<std::uint32_t>& left) {
    if (left.size() == 1) return codes_[left[0]];
    const auto free = FreeColours(rules_, rounds);
    std::vector<char> inLeft(codes_.size(), 0);
    for (const std::uint32_t i : left) inLeft[i] = 1;
    // No guess can do better than spreading the codes evenly over the hints that can occur
    // (every (blacks, whites) with blacks + whites <= length, except length - 1 blacks and one white).
    const std::size_t hintKinds = std::size_t((rules_.length + 1) * (rules_.length + 2) / 2 - 1);
    // Division rounded up. With 4 holes there are 14 kinds of hint, so 100 remaining codes leave a
    // worst group of at least (100 + 13) / 14 = 8.
    const std::size_t lowerBound = (left.size() + hintKinds - 1) / hintKinds;

    std::vector<std::uint32_t> groups(std::size_t(rules_.HintCount()), 0);
    std::size_t best = 0;
    std::size_t bestMax = SIZE_MAX;
    bool bestConsistent = false;
    const int length = rules_.length;
    for (std::size_t g = 0; g < codes_.size(); ++g) {
        if (!IsCanonical(rules_, codes_[g], free)) continue;
        const bool consistent = inLeft[g] != 0;
        // A later guess wins with a smaller worst group, or an equal one when it may be the code and the
        // best so far may not.
        const std::size_t allowed = (consistent && !bestConsistent) ? bestMax : bestMax - 1;
        std::fill(groups.begin(), groups.end(), 0);
        std::size_t worst = 0;
        bool beaten = false;
        const PegoraPackedCode guess = packed_[g];
        for (const std::uint32_t i : left) {
            const std::uint32_t size = ++groups[std::size_t(PegoraHintIndex(length, guess, packed_[i]))];
            if (size > worst) {
                worst = size;
                // The worst group only grows as codes are added, so a guess over the limit can be
                // dropped without sorting the rest.
                if (worst > allowed) {
                    beaten = true;
                    break;
                }
            }
        }
        if (beaten) continue;
        best = g;
        bestMax = worst;
        bestConsistent = consistent;
        // A guess that cannot be the code does not end the scan even at the bound, because a later
        // one that can be would still win the tie.
        if (bestConsistent && bestMax <= lowerBound) break;
    }
    return codes_[best];
}

// Builds a sample of consistent codes, by enumeration or by drawing, then plays the member that
// splits the sample best. The probe, the shuffle and the draws all consume one generator in turn,
// so changing the number or order of draws changes the guesses.
PegoraCode PegoraParSolver::NextSampledGuess(const std::vector<PegoraRoundRecord>& rounds, const std::string& key) {
    std::mt19937_64 random(settings_.seed ^ Fnv1a(key));
    const PegoraConsistentCodes consistent(rules_, rounds);
    const std::uint64_t limit = settings_.enumerationLimit;
    std::vector<PegoraCode> sample;
    std::vector<PegoraCode> enumerated;
    bool exact = false;

    // A quick look at the share of consistent codes decides whether enumerating them can finish.
    bool tryEnumeration = !rounds.empty();
    // Before the first round every code is consistent, so drawing fills the sample at once and
    // enumeration is not tried.
    if (tryEnumeration) {
        constexpr std::uint64_t probe = 20000;
        std::uint64_t hits = 0;
        for (std::uint64_t i = 0; i < probe; ++i) {
            if (consistent.IsConsistent(PegoraRandomCode(rules_, random))) ++hits;
        }
        // The margin of two allows for noise in the probe. On a space of 10^8 codes one hit stands
        // for 5000, so with a limit of 300000, 119 hits (595000) still lead to enumeration and 130
        // (650000) do not.
        tryEnumeration = double(hits) / double(probe) * double(rules_.SpaceSize()) < 2.0 * double(limit);
    }
    if (tryEnumeration) {
        exact = consistent.ForEach([&](const PegoraCode& code) {
            // Exactly limit codes still count as a complete enumeration; one more stops the walk.
            // The codes collected by then stay available as a fallback.
            if (enumerated.size() >= limit) return false;
            enumerated.push_back(code);
            return true;
        });
    }
    const std::size_t sampleSize = std::size_t(settings_.sampleSize);
    if (exact) {
        if (enumerated.size() == 1) return enumerated.front();
        // A uniform choice of sampleSize of them (partial Fisher-Yates), all when there are fewer.
        const std::size_t take = std::min(sampleSize, enumerated.size());
        // Each step swaps a random code from position i or later into position i. This also mixes
        // the front of the sample, from which the candidates are taken.
        for (std::size_t i = 0; i < take; ++i) {
            const std::size_t j = i + std::size_t(random() % (enumerated.size() - i));
            std::swap(enumerated[i], enumerated[j]);
        }
        enumerated.resize(take);
        sample = std::move(enumerated);
    } else {
        // A code may be drawn more than once, and each copy counts in the scoring.
        for (std::uint64_t draw = 0; draw < settings_.maxDraws && sample.size() < sampleSize; ++draw) {
            const PegoraCode code = PegoraRandomCode(rules_, random);
            if (consistent.IsConsistent(code)) sample.push_back(code);
        }
        if (sample.size() < sampleSize && !enumerated.empty()) {
            // Too rare to draw: take the enumerated ones as well (the lexicographically first).
            for (const PegoraCode& code : enumerated) {
                if (sample.size() >= sampleSize) break;
                sample.push_back(code);
            }
        }
    }
    // Happens when the rounds contradict each other, or when nothing was enumerated and no draw
    // was consistent.
    if (sample.empty()) return PegoraCode{};

    std::vector<PegoraPackedCode> packed;
    packed.reserve(sample.size());
    for (const PegoraCode& code : sample) packed.push_back(PegoraPack(rules_, code));
    const std::size_t candidates = std::min(sample.size(), std::size_t(settings_.candidateCount));
    std::vector<std::uint32_t> groups(std::size_t(rules_.HintCount()), 0);
    std::size_t best = 0;
    int bestParts = -1;
    std::uint32_t bestWorst = UINT32_MAX;
    for (std::size_t c = 0; c < candidates; ++c) {
        std::fill(groups.begin(), groups.end(), 0);
        int parts = 0;
        std::uint32_t worst = 0;
        for (const PegoraPackedCode& code : packed) {
            std::uint32_t& group = groups[std::size_t(PegoraHintIndex(rules_.length, packed[c], code))];
            // The first code to enter a group adds a part; after the increment, group holds the
            // new size that worst needs.
            if (group++ == 0) ++parts;
            worst = std::max(worst, group);
        }
        // More distinct hints win whatever the group sizes: 9 parts with a worst of 400 beat 8
        // with a worst of 200. A full tie keeps the earlier candidate.
        if (parts > bestParts || (parts == bestParts && worst < bestWorst)) {
            best = c;
            bestParts = parts;
            bestWorst = worst;
        }
    }
    return sample[best];
}
