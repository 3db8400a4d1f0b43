// Fuzz target: a stored game in progress (round count and round strings, as a damaged store may
// hold them) resumed and played on. Rebuilding must keep only valid rounds, renumbered, and the
// rules must finish rounds and compute hints without crashing whatever the store held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzHost.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Services.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "rules/PegoraStaticBoardRawData.h"

namespace {

// Lines of the input: the first byte picks the level and the code, then "count" and one round
// string per line; lines starting with '>' are guesses played after the resume.
struct Input {
    int level = 0;
    std::string count;
    std::vector<std::string> stored;
    std::vector<std::string> played;
};

Input parse(std::string_view text) {
    Input in;
    if (!text.empty()) {
        in.level = static_cast<unsigned char>(text[0]) % 4;
        text.remove_prefix(1);
    }
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string line(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (first) {
            in.count = line;
            first = false;
        } else if (!line.empty() && line[0] == '>') {
            in.played.push_back(line.substr(1));
        } else {
            in.stored.push_back(line);
        }
    }
    return in;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::MemoryLog log;
    platform::MemoryPreferenceStore store;
    platform::services().log = &log;
    platform::services().prefs = &store;
    log.clear();

    const Input in = parse(std::string_view(reinterpret_cast<const char*>(data), size));
    pegora_fuzz::FuzzHost host;
    const PegoraDifficultyType& diff = *PegoraDifficultyType::values[std::size_t(in.level)];
    host.selectedDiff = &diff;
    // One playable code per level.
    static const char* const codes[] = {"ABCD", "AABC", "A0BBCD", "ABC0DDEF"};
    const std::string code = codes[in.level];
    const int boardId = 7;
    // The stored record: the count as text (numbers and junk alike), the strings as given.
    char* end = nullptr;
    const long count = std::strtol(in.count.c_str(), &end, 10);
    using S = PegoraSaveGameManager;
    if (end != in.count.c_str()) store.setInt(S::BoardKey(S::CURRENT_BOARD_ROUND, diff, boardId), std::int32_t(count));
    store.setInt(S::BoardKey(S::CURRENT_BOARD_TIME, diff, boardId), 30);
    for (std::size_t k = 0; k < in.stored.size() && k < 64; ++k)
        store.setString(PegoraSaveGameManager::RoundKey(diff, boardId, int(k)), in.stored[k]);

    try {
        auto board = std::make_shared<const PegoraStaticBoardRawData>(boardId, &diff, int(code.size()), 0, code);
        host.currentMatch = std::make_unique<PegoraCurrentMatch>(host, board);
        host.currentMatch->PopulateBoardData(diff, boardId);
        // Every kept round is valid and of the code's length.
        for (const auto& round : host.currentMatch->rounds)
            if (round->GetRoundString().size() != code.size()) std::abort();
        host.currentMatch->StartNewRound();
        for (std::size_t i = 0; i < in.played.size() && i < 16; ++i) {
            PegoraMatchRoundGuess* open = host.currentMatch->getCurrentRound();
            if (open == nullptr) break;
            open->UpdateRoundPins(in.played[i]);
            host.now += 2.0f;
            host.intraMatchManager.FinishCurrentRound(i % 3 == 2);
        }
        // What was stored reads back as a game the next resume can rebuild.
        PegoraCurrentMatch again(host, board);
        again.PopulateBoardData(diff, boardId);
    } catch (const PegoraInvalidBoardDataError&) {
        // Only the fixed codes above are built; they are valid, so this never happens.
        std::abort();
    }
    return 0;
}
