// Pars of catalogue boards, one solver per level and code length.
#include "rules/solver/PegoraBoardPars.h"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>

// Walks the list once and writes each par into the slot of its board, so null boards and
// unsupported rules leave -1 there and the order holds. Solvers are built on first need and live
// for this one call. Their key leaves out the colour shift, because PegoraBoardCode turns colours
// into palette positions, which mean the same for each shift.
std::vector<int> PegoraComputeBoardPars(const std::vector<std::shared_ptr<const PegoraStaticBoardRawData>>& boards,
                                        const PegoraSampledSplitSettings& settings) {
    std::vector<int> pars(boards.size(), -1);
    std::map<std::pair<std::string, int>, std::unique_ptr<PegoraParSolver>> solvers;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const PegoraStaticBoardRawData* board = boards[i].get();
        if (board == nullptr) continue;
        const PegoraCodeRules rules = PegoraCodeRules::ForLevel(*board->diffType, board->targetCount);
        if (!rules.Supported()) continue;
        auto& solver = solvers[{std::string(board->diffType->diffCode), board->targetCount}];
        if (!solver) solver = std::make_unique<PegoraParSolver>(rules, settings);
        try {
            pars[i] = solver->SolveRounds(PegoraBoardCode(*board));
        } catch (const std::invalid_argument&) {
            pars[i] = -1;  // a colour outside the board's palette
        }
    }
    return pars;
}

int PegoraComputeBoardPar(const PegoraStaticBoardRawData& board, const PegoraSampledSplitSettings& settings) {
    // The deleter does nothing because the board belongs to the caller; the default one would
    // delete it here.
    std::vector<std::shared_ptr<const PegoraStaticBoardRawData>> one{
        std::shared_ptr<const PegoraStaticBoardRawData>(&board, [](const PegoraStaticBoardRawData*) {})};
    return PegoraComputeBoardPars(one, settings).front();
}
