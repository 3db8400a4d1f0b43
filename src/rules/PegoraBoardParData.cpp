// Par resources: line format, parsing once per loaded resource, lookups by board.
#include "rules/PegoraBoardParData.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/Services.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraStaticBoardRawData.h"

namespace {

// Looks up the par of a board from per-level text resources, where each line holds board number,
// level code, colour code and par separated by semicolons. A lookup goes through Load, which
// parses a level on first use and keeps the result in one process-wide cache until the resource
// loader changes or the cache is cleared. Malformed lines are logged and skipped, so one bad line
// does not cost the level its other pars. Both lookups return -1 when there is no par to show.
struct ParLine {
    std::string code;
    int par = -1;
};

// The parsed pars of one level: board number -> line.
struct LevelPars {
    // Means that loading was tried, not that it succeeded: it is also true for a level whose
    // resource was absent.
    bool loaded = false;
    std::map<int, ParLine> byBoard;
    std::set<int> staleLogged;  // boards whose code mismatch was already logged
};

// Parsed per resource loader, like the board texts: main thread only.
struct ParCache {
    // Identifies the loader the levels were parsed from; compared by address only, not owned.
    const platform::TextResources* loader = nullptr;
    std::map<std::string, LevelPars, std::less<>> levels;
};

ParCache& Cache() {
    static ParCache cache;
    return cache;
}

std::optional<int> ParseDecimal(std::string_view field) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be one number: "12x" stops at the x and is refused, as are an empty
    // field, a leading space or plus sign, and a value too big for int. A minus sign passes, so
    // callers check the range.
    if (field.empty() || ec != std::errc() || ptr != field.data() + field.size()) return std::nullopt;
    return value;
}

std::string CodeText(const PegoraStaticBoardRawData& board) {
    std::string code;
    for (const PegoraGuessColorType* colour : board.targetColors) code.push_back(colour->colorCharCode);
    return code;
}

void ParseLevel(const PegoraDifficultyType& diff, std::string_view text, LevelPars& pars) {
    std::size_t start = 0;
    int lineNumber = 0;
    // With <= a text ending in a newline gets one last pass over an empty line, which is skipped;
    // substr accepts a start equal to the size.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
            std::vector<std::string_view> fields;
            std::size_t from = 0;
            while (true) {
                const std::size_t sep = line.find(';', from);
                fields.push_back(line.substr(from, sep == std::string_view::npos ? std::string_view::npos : sep - from));
                if (sep == std::string_view::npos) break;
                from = sep + 1;
            }
            const std::size_t count = fields.size();
            // Fields are indexed only when there are exactly four; "7;a;b;4;" splits into five,
            // the last one empty, and is refused.
            const std::optional<int> id = count == 4 ? ParseDecimal(fields[0]) : std::nullopt;
            const std::optional<int> par = count == 4 ? ParseDecimal(fields[3]) : std::nullopt;
            bool codeOk = count == 4 && !fields[2].empty();
            for (std::size_t i = 0; codeOk && i < fields[2].size(); ++i) {
                codeOk = PegoraGuessColorType::fromColorCharCode(fields[2][i]) != nullptr;
            }
            const char* why = nullptr;
            if (count != 4) {
                why = count < 4 ? "missing fields" : "extra fields";
            } else if (!id || *id < 1) {
                why = "board number expected";
            } else if (fields[1] != diff.diffCode) {
                why = "another level";
            } else if (!codeOk) {
                why = "code expected";
            } else if (!par || *par < 1 || *par > PegoraBoardParData::MAX_PAR) {
                why = "par out of range";
            }
            if (why != nullptr) {
                platform::log().error("ERROR malformed par line " + std::to_string(lineNumber) + " (" + why +
                                      "): " + std::string(line));
            } else {
                // emplace keeps the first valid line of a board, so a later duplicate is ignored
                // without a log entry. The code is copied because the fields are views into the
                // text, which Load frees.
                pars.byBoard.emplace(*id, ParLine{std::string(fields[2]), *par});
            }
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

LevelPars& Load(const PegoraDifficultyType& diff) {
    ParCache& cache = Cache();
    platform::TextResources* loader = platform::services().resources;
    if (cache.loader != loader) {
        cache.levels.clear();
        cache.loader = loader;
    }
    const std::string name = PegoraBoardParData::GetParDataFilenameForKey(diff.diffCode);
    LevelPars& pars = cache.levels[name];
    if (!pars.loaded) {
        // Set before reading, so an absent resource is looked for and logged once, not on every
        // lookup.
        pars.loaded = true;
        const std::optional<std::string> text = loader != nullptr ? loader->loadText(name) : std::nullopt;
        if (!text) {
            // Pars are an extra: without them the game plays as before, so this is no error.
            platform::log().info("par data resource missing: " + name + " (no pars shown)");
        } else {
            ParseLevel(diff, *text, pars);
        }
    }
    return pars;
}

}  // namespace

std::string PegoraBoardParData::GetParDataFilenameForKey(std::string_view diffCode) {
    std::string name(diffCode);
    name += PAR_FILES_PREFIX;
    return name;
}

// Writes the four fields in the order ParseLevel reads them. The par is not range-checked here,
// but reading the line back refuses one outside 1 to MAX_PAR.
std::string PegoraBoardParData::BuildParLine(const PegoraStaticBoardRawData& board, int par) {
    return std::to_string(board.boardId) + ";" + std::string(board.diffType->diffCode) + ";" + CodeText(board) + ";" +
           std::to_string(par);
}

int PegoraBoardParData::GetBoardPar(const PegoraStaticBoardRawData& board) {
    LevelPars& pars = Load(*board.diffType);
    const auto it = pars.byBoard.find(board.boardId);
    if (it == pars.byBoard.end()) return -1;
    // A par holds for one colour sequence, so a board whose colours or their order changed gets no
    // par until its line matches again.
    if (it->second.code != CodeText(board)) {
        if (pars.staleLogged.insert(board.boardId).second) {
            platform::log().error("ERROR par line of board " + std::to_string(board.boardId) + " of " +
                                  std::string(board.diffType->diffCode) + " is for another code: " + it->second.code);
        }
        return -1;
    }
    return it->second.par;
}

// Has no board to compare colours with, so it can return a par that GetBoardPar would reject as
// belonging to another code.
int PegoraBoardParData::GetBoardParById(const PegoraDifficultyType& diff, int boardId) {
    LevelPars& pars = Load(diff);
    const auto it = pars.byBoard.find(boardId);
    return it == pars.byBoard.end() ? -1 : it->second.par;
}

// The next lookup reads and parses its resource again, and code mismatches may be logged once
// more.
void PegoraBoardParData::ClearParDataCache() {
    Cache().levels.clear();
    Cache().loader = nullptr;
}
