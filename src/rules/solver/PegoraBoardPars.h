// Pars of catalogue boards: one reference solver per code space, shared by the boards of that space.
#pragma once

#include <memory>
#include <vector>

#include "rules/PegoraStaticBoardRawData.h"
#include "rules/solver/PegoraParSolver.h"

// The par of each board, in the order given (-1 for a board whose code the solver cannot take, which
// the catalogue checks rule out). Boards of one level and length share a solver, so the first rounds of
// the strategy are worked out once.
std::vector<int> PegoraComputeBoardPars(const std::vector<std::shared_ptr<const PegoraStaticBoardRawData>>& boards,
                                        const PegoraSampledSplitSettings& settings = {});

// The par of one board.
int PegoraComputeBoardPar(const PegoraStaticBoardRawData& board, const PegoraSampledSplitSettings& settings = {});
