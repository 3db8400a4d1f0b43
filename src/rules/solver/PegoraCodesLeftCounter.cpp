// Match rounds in the solver's form, the open-guess contradiction check, and the worker-thread (or
// sliced) count.
#include "rules/solver/PegoraCodesLeftCounter.h"

#include <algorithm>
#include <system_error>

#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraHintColorType.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "rules/PegoraStaticBoardRawData.h"

std::optional<PegoraCode> PegoraMatchCodes::GuessOf(const PegoraCurrentMatch& match, const PegoraMatchRoundGuess& round) {
    const PegoraStaticBoardRawData& board = *match.boardRawData;
    if (round.guessColor.size() != std::size_t(board.targetCount) || board.targetCount > PEGORA_SOLVER_MAX_LENGTH) {
        return std::nullopt;
    }
    PegoraCode code;
    for (std::size_t i = 0; i < round.guessColor.size(); ++i) {
        const PegoraGuessColorType* colour = round.guessColor[i];
        if (colour == nullptr) return std::nullopt;
        if (colour == &PegoraGuessColorType::EMPTY) continue;
        int position = 0;
        for (int p = 1; p <= match.PaletteSize() && position == 0; ++p) {
            if (PegoraGuessColorType::GetValidPinByOrdinalSeq(board.shiftNum + p, board.diffType) == colour) position = p;
        }
        if (position == 0) return std::nullopt;
        code.holes[i] = std::uint8_t(position);
    }
    return code;
}

std::optional<PegoraMatchCodes> PegoraMatchCodes::FromMatch(const PegoraCurrentMatch& match) {
    if (!match.boardRawData) return std::nullopt;
    PegoraMatchCodes codes;
    codes.rules = PegoraCodeRules::ForMatch(match);
    if (!codes.rules.Supported()) return std::nullopt;
    const std::size_t finished = match.finished ? match.rounds.size() : (match.rounds.empty() ? 0 : match.rounds.size() - 1);
    for (std::size_t r = 0; r < finished; ++r) {
        const PegoraMatchRoundGuess* round = match.rounds[r].get();
        if (round == nullptr) return std::nullopt;
        const std::optional<PegoraCode> guess = GuessOf(match, *round);
        if (!guess) return std::nullopt;
        PegoraHint hint;
        for (const PegoraHintColorType* pin : round->guessHint) {
            if (pin == &PegoraHintColorType::BLACK) ++hint.blacks;
            if (pin == &PegoraHintColorType::WHITE) ++hint.whites;
        }
        codes.rounds.push_back({*guess, hint});
    }
    return codes;
}

bool PegoraOpenGuessContradictsHints(const PegoraCurrentMatch& match) {
    // Fewer than two rounds means that no finished round precedes the open guess, so there is no
    // hint to contradict.
    if (match.finished || match.rounds.size() < 2 || !match.rounds.back()) return false;
    const std::optional<PegoraMatchCodes> codes = PegoraMatchCodes::FromMatch(match);
    if (!codes) return false;
    const std::optional<PegoraCode> open = PegoraMatchCodes::GuessOf(match, *match.rounds.back());
    // A guess that breaks the level's limits, for instance one with several holes still empty, is
    // not reported as a contradiction.
    if (!open || !codes->rules.Allows(*open)) return false;
    return !PegoraConsistentCodes(codes->rules, codes->rounds).IsConsistent(*open);
}

PegoraCodesLeftCounter::~PegoraCodesLeftCounter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that the worker cannot test its wait condition just before the
        // change and then miss the wake-up. The cancel flag cuts short a running count, which the
        // join would otherwise wait out.
        stopping_ = true;
        cancel_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

std::uint64_t PegoraCodesLeftCounter::Request(PegoraMatchCodes codes) {
    std::uint64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = ++pendingId_;
        pending_ = std::move(codes);
        cancel_ = true;  // the count in flight is for older rounds
        latest_ = id;
        if (!slices_ && !worker_.joinable()) {
            try {
                worker_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                slices_ = true;  // no threads here: the count runs in slices of Poll
            }
        }
    }
    if (slices_) {
        job_.reset(new SlicedJob{id, PegoraConsistentCodes(pending_->rules, std::move(pending_->rounds)), false, 0,
                                 std::mt19937_64(), 0, 0});
        pending_.reset();
        // The estimate's draws are fixed by the rounds, as the worker's are.
        job_->random.seed(0x636f646573ULL ^ std::uint64_t(job_->codes.Rounds().size()));
        return id;
    }
    wake_.notify_one();
    return id;
}

void PegoraCodesLeftCounter::RunSlice() {
    SlicedJob& job = *job_;
    const auto end = std::chrono::steady_clock::now() + SLICE_BUDGET;
    if (!job.exactTried) {
        job.exactTried = true;
        // As on the worker: before any finished round the space's size is the count.
        if (job.codes.Rounds().empty()) {
            result_ = Result{job.id, PegoraCodeCount{job.codes.Rules().SpaceSize(), true, 0}};
            job_.reset();
            return;
        }
        PegoraSearchBudget budget;
        // As on the worker: a space no larger than the estimate's draws is always counted exactly.
        if (job.codes.Rules().SpaceSize() > ESTIMATE_DRAWS) budget.deadline = end;
        const PegoraCodeCount count = job.codes.CountExact(budget);
        if (count.exact) {
            result_ = Result{job.id, count};
            job_.reset();
            return;
        }
        job.exactCount = count.count;
        return;  // the estimate starts with the next slice
    }
    // Draws in parts of 4096 until the slice's time is up.
    while (job.drawn < ESTIMATE_DRAWS && std::chrono::steady_clock::now() < end) {
        const std::uint64_t part = std::min<std::uint64_t>(4096, ESTIMATE_DRAWS - job.drawn);
        job.hits += job.codes.CountHits(part, job.random);
        job.drawn += part;
    }
    if (job.drawn < ESTIMATE_DRAWS) return;
    const std::uint64_t estimate = job.codes.EstimateFromHits(job.hits, job.drawn);
    result_ = Result{job.id, PegoraCodeCount{estimate > job.exactCount ? estimate : job.exactCount, false,
                                             PegoraEstimateDigits(job.hits, job.drawn)}};
    job_.reset();
}

std::optional<PegoraCodesLeftCounter::Result> PegoraCodesLeftCounter::Poll() {
    if (slices_) {
        if (job_) RunSlice();
        if (!result_ || result_->request != pendingId_) return std::nullopt;
        return result_;
    }
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || !result_ || result_->request != pendingId_) return std::nullopt;
    return result_;
}

void PegoraCodesLeftCounter::Run() {
    while (true) {
        PegoraMatchCodes job;
        std::uint64_t id = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            job = std::move(*pending_);
            pending_.reset();
            id = pendingId_;
            cancel_ = false;
        }
        const PegoraConsistentCodes consistent(job.rules, std::move(job.rounds));
        PegoraSearchBudget budget;
        // A space no larger than the estimate's draws is counted exactly whatever the clock says:
        // walking it costs no more than the estimate would, and a busy machine that delays the worker
        // must not turn a small board's count into "~N".
        if (job.rules.SpaceSize() > ESTIMATE_DRAWS)
            budget.deadline = std::chrono::steady_clock::now() + EXACT_BUDGET;
        budget.cancel = &cancel_;
        // Before any finished round every code of the space is possible: its size is known.
        PegoraCodeCount count = consistent.Rounds().empty() ? PegoraCodeCount{job.rules.SpaceSize(), true, 0}
                                                            : consistent.CountExact(budget);
        if (!count.exact && !cancel_.load()) {
            // The estimate's draws are fixed by the rounds, so the same rounds show the same "~N".
            std::mt19937_64 random(0x636f646573ULL ^ std::uint64_t(consistent.Rounds().size()));
            const PegoraCodeCount estimate = consistent.Estimate(ESTIMATE_DRAWS, random, &cancel_);
            count.count = estimate.count > count.count ? estimate.count : count.count;
            count.significantDigits = estimate.significantDigits;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (id == pendingId_ && !cancel_.load()) result_ = Result{id, count};
    }
}
