// How many codes are still possible in a match: counted on a worker thread so that no frame waits
// (or, where threads cannot be made, in short slices on the caller's frames), exact when the count
// finishes within its time budget, else estimated from random codes.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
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
//
// Where no thread can be started (a browser page without threads) the count runs in slices instead:
// each Poll works for at most SLICE_BUDGET on the caller's thread, first the exact count (within one
// slice), then the estimate's draws, which add up to the same estimate as the worker's. Its caller
// keeps frames coming while NeedsPolling() says so.
class PegoraCodesLeftCounter {
public:
    // How long the exact count may run before the estimate is used instead.
    static constexpr std::chrono::milliseconds EXACT_BUDGET{50};
    // Random codes drawn for an estimate (a few milliseconds on the largest spaces).
    static constexpr std::uint64_t ESTIMATE_DRAWS = 200000;
    // The longest a Poll works when the count runs in slices (and the exact count's budget there).
    static constexpr std::chrono::milliseconds SLICE_BUDGET{8};

    // How the count runs: on its worker thread (falling back to slices when the thread cannot be
    // started), or in slices from the start.
    enum class Mode { Worker, Slices };

    struct Result {
        std::uint64_t request = 0;  // the number Request returned
        PegoraCodeCount count;
    };

    explicit PegoraCodesLeftCounter(Mode mode = Mode::Worker) : slices_(mode == Mode::Slices) {}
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
    // Whether the count runs in slices and the latest request is not answered yet: only the caller's
    // next Poll moves it on. Always false while the worker counts.
    bool NeedsPolling() const { return slices_ && job_ != nullptr; }

private:
    // A count in progress in slices.
    struct SlicedJob {
        std::uint64_t id = 0;
        PegoraConsistentCodes codes;
        bool exactTried = false;
        std::uint64_t exactCount = 0;
        std::mt19937_64 random;
        std::uint64_t drawn = 0;
        std::uint64_t hits = 0;
    };

    void Run();
    void RunSlice();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<PegoraMatchCodes> pending_;
    std::uint64_t pendingId_ = 0;
    std::optional<Result> result_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::atomic<std::uint64_t> latest_{0};
    std::thread worker_;
    bool slices_ = false;              // counting in slices (Mode::Slices, or no thread could start)
    std::unique_ptr<SlicedJob> job_;  // the sliced count in progress
};
