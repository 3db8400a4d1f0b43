// How many codes are still possible in a match: counted on a worker thread so that no frame waits,
// exact when the count finishes within its time budget, else estimated from random codes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "rules/solver/PegoraConsistentCodes.h"

class PegoraCurrentMatch;
class PegoraMatchRoundGuess;

// The finished rounds of a match in the solver's form, with the rules of its board: every round but
// the open one (all rounds once the code is found). None for a match whose board the solver cannot
// take (a colour outside the palette, a damaged round).
struct PegoraMatchCodes {
    PegoraCodeRules rules;
    std::vector<PegoraRoundRecord> rounds;
    static std::optional<PegoraMatchCodes> FromMatch(const PegoraCurrentMatch& match);
    // A round's guess on the match's palette, none when a hole holds a colour outside it.
    static std::optional<PegoraCode> GuessOf(const PegoraCurrentMatch& match, const PegoraMatchRoundGuess& round);
};

// Whether the open round's guess could still be the code: complete as the level requires (no empty
// hole, or at most one where the level allows it) and earning every finished round's hint. A guess that
// is not complete, or a match the solver cannot take, is not reported as a contradiction.
bool PegoraOpenGuessContradictsHints(const PegoraCurrentMatch& match);

// A count of the codes left, made on one worker thread. The main thread asks (Request) and looks for
// the answer (Poll) each frame; neither waits for the worker: the lock guards only the hand-over of a
// request or a result, never the count itself. A new request cancels the one in flight. The thread
// starts with the first request and ends with the object.
class PegoraCodesLeftCounter {
public:
    // How long the exact count may run before the estimate is used instead.
    static constexpr std::chrono::milliseconds EXACT_BUDGET{50};
    // Random codes drawn for an estimate (a few milliseconds on the largest spaces).
    static constexpr std::uint64_t ESTIMATE_DRAWS = 200000;

    struct Result {
        std::uint64_t request = 0;  // the number Request returned
        PegoraCodeCount count;
    };

    PegoraCodesLeftCounter() = default;
    ~PegoraCodesLeftCounter();
    PegoraCodesLeftCounter(const PegoraCodesLeftCounter&) = delete;
    PegoraCodesLeftCounter& operator=(const PegoraCodesLeftCounter&) = delete;

    // Asks for the count of codes consistent with `codes`; returns the request's number (from 1).
    std::uint64_t Request(PegoraMatchCodes codes);
    // The result of the latest request once it is ready; none before (or when the lock is busy for
    // the instant of a hand-over: the next frame sees it).
    std::optional<Result> Poll();
    // The number of the latest request, 0 before the first.
    std::uint64_t LatestRequest() const { return latest_.load(); }

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<PegoraMatchCodes> pending_;
    std::uint64_t pendingId_ = 0;
    std::optional<Result> result_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::atomic<std::uint64_t> latest_{0};
    std::thread worker_;
};
