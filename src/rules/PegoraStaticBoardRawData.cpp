// Board construction and the scans of the packaged board resources.
#include "rules/PegoraStaticBoardRawData.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "platform/Services.h"
#include "rules/PegoraBoardParData.h"

namespace {

// Builds the secret code, validating before the board's const fields are set.
std::vector<const PegoraGuessColorType*> ParseTargetColors(int targetCount, std::string_view text) {
    if (targetCount < 0) {
        throw PegoraInvalidBoardDataError("ERROR - invalid code length! " + std::to_string(targetCount));
    }
    if (text.size() < std::size_t(targetCount)) {
        throw PegoraInvalidBoardDataError("ERROR - code shorter than its length! " + std::string(text));
    }
    std::vector<const PegoraGuessColorType*> colors;
    colors.reserve(std::size_t(targetCount));
    for (int i = 0; i < targetCount; ++i) {
        const char c = text[std::size_t(i)];
        const PegoraGuessColorType* color = PegoraGuessColorType::fromColorCharCode(c);
        if (color == nullptr) {
            // A control character (a stray carriage return, a NUL) is named, not written raw.
            const unsigned char u = static_cast<unsigned char>(c);
            char shown[8];
            std::snprintf(shown, sizeof shown, u < 0x20 || u == 0x7f ? "\\x%02X" : "%c", u);
            throw PegoraInvalidBoardDataError(std::string("ERROR - invalid color code! ") + shown);
        }
        colors.push_back(color);
    }
    return colors;
}

const PegoraDifficultyType* RequireDiff(const PegoraDifficultyType* diff) {
    if (diff == nullptr) {
        throw std::invalid_argument("board without difficulty level");
    }
    return diff;
}

// Whole-field decimal integer; none for empty, non-numeric or out-of-range text.
std::optional<int> ParseDecimal(std::string_view field) {
    int value = 0;
    const char* first = field.data();
    const char* last = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (field.empty() || ec != std::errc() || ptr != last) {
        return std::nullopt;
    }
    return value;
}

// Why no player can match the board's code, or "" when one can: the match screen offers only the
// colours of the board's palette, an empty hole only on levels that allow one (and a guess may
// leave at most one hole empty), and each colour once on a level without repetition.
std::string UnplayableCodeFault(const PegoraStaticBoardRawData& board) {
    const PegoraDifficultyType& diff = *board.diffType;
    std::vector<const PegoraGuessColorType*> palette;
    for (int i = 1; i <= diff.diffColorNumber; ++i)
        palette.push_back(PegoraGuessColorType::GetValidPinByOrdinalSeq(board.shiftNum + i, &diff));
    int empty = 0;
    for (std::size_t hole = 0; hole < board.targetColors.size(); ++hole) {
        const PegoraGuessColorType* colour = board.targetColors[hole];
        if (*colour == PegoraGuessColorType::EMPTY) {
            if (!diff.allowsEmptyPosition) return "empty hole '0' on a level without empty holes";
            if (++empty > 1) return "more than one empty hole";
            continue;
        }
        if (std::find(palette.begin(), palette.end(), colour) == palette.end()) {
            return std::string("colour '") + colour->colorCharCode + "' not in the palette of shift " +
                   std::to_string(board.shiftNum);
        }
        if (!diff.allowsColorRepetition &&
            std::find(board.targetColors.begin(), board.targetColors.begin() + long(hole), colour) !=
                board.targetColors.begin() + long(hole)) {
            return std::string("colour '") + colour->colorCharCode + "' twice on a level without repetition";
        }
    }
    return {};
}

// Resource texts by name. The board grid asks for a board's code length for every tile it draws, so
// the text is loaded once per resource rather than per lookup; missing resources are remembered too,
// so their error is logged once. Keyed on the loader instance: installing another loader (a test, a
// reload) starts afresh. Main thread only.
// The first line of a board number in a level's text, and its second line if it has one.
struct BoardLines {
    std::string_view first;
    std::string_view second;
};

struct ResourceCache {
    const platform::TextResources* loader = nullptr;
    std::map<std::string, std::optional<std::string>, std::less<>> texts;
    // Per loaded text: the lines of each board number (index = number), made on the first lookup
    // so that finding a board costs the same on any page of any catalogue.
    std::map<const std::string*, std::vector<BoardLines>> lineByBoard;
};

ResourceCache& Cache() {
    static ResourceCache cache;
    return cache;
}

// The level's resource text, or nullptr when it is not packaged.
const std::string* LoadBoardText(const PegoraDifficultyType& diffType) {
    const std::string name = PegoraStaticBoardRawData::GetBoardDataFilenameForKey(diffType.diffCode);
    platform::TextResources* loader = platform::services().resources;
    ResourceCache& cache = Cache();
    if (cache.loader != loader) {
        cache.lineByBoard.clear();
        cache.texts.clear();
        cache.loader = loader;
    }
    auto it = cache.texts.find(name);
    if (it == cache.texts.end()) {
        std::optional<std::string> text;
        if (loader != nullptr) {
            text = loader->loadText(name);
        }
        if (!text) {
            platform::log().error("board data resource missing: " + name);
        }
        it = cache.texts.emplace(name, std::move(text)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Calls visit(line) for each line split at line feeds, first to last, until visit returns true.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (visit(text.substr(start, stop - start))) {
            return;
        }
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

// The lines of each board number in a level's text: the lines that start with the board's key
// ("<number>;<LEVEL>;") and have more after it. One pass over the text, kept with it.
const std::vector<BoardLines>& BoardLineIndex(const std::string& text, const PegoraDifficultyType& diffType) {
    auto& index = Cache().lineByBoard;
    auto it = index.find(&text);
    if (it != index.end()) return it->second;
    std::vector<BoardLines> lines;
    ForEachLine(text, [&](std::string_view line) {
        const std::size_t sep = line.find(PegoraStaticBoardRawData::BOARD_DATA_SEPARATOR);
        if (sep == std::string_view::npos) return false;
        const std::optional<int> id = ParseDecimal(line.substr(0, sep));
        if (!id || *id < 1 || *id > PegoraStaticBoardRawData::kMaxBoardNumber) return false;
        const std::string key = PegoraStaticBoardRawData::BuildStaticBoardKey(*id, diffType.diffCode);
        if (line.size() <= key.size() || !line.starts_with(key)) return false;
        const auto slot = static_cast<std::size_t>(*id);
        if (lines.size() <= slot) lines.resize(slot + 1);
        if (lines[slot].first.empty()) lines[slot].first = line;
        else if (lines[slot].second.empty()) lines[slot].second = line;
        return false;
    });
    return index.emplace(&text, std::move(lines)).first->second;
}

}  // namespace

PegoraStaticBoardRawData::PegoraStaticBoardRawData(int boardId, const PegoraDifficultyType* diffType, int targetCount,
                                                   int shiftNum, std::string_view targetColorString)
    : boardId(boardId),
      diffType(RequireDiff(diffType)),
      targetCount(targetCount),
      shiftNum(shiftNum),
      targetColors(ParseTargetColors(targetCount, targetColorString)) {}

std::string PegoraStaticBoardRawData::BuildStaticBoardKey(int boardId, std::string_view boardDiffString) {
    std::string key = std::to_string(boardId);
    key += BOARD_DATA_SEPARATOR;
    key += boardDiffString;
    key += BOARD_DATA_SEPARATOR;
    return key;
}

std::string PegoraStaticBoardRawData::GetBoardDataFilenameForKey(std::string_view diffCode) {
    std::string name(diffCode);
    name += BOARD_FILES_PREFIX;
    return name;
}

std::shared_ptr<const PegoraStaticBoardRawData> PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(
    int boardId, const PegoraDifficultyType& diffType) {
    const std::string* text = LoadBoardText(diffType);
    if (text == nullptr) {
        return nullptr;
    }
    if (boardId < 1 || boardId > kMaxBoardNumber) {
        return nullptr;
    }
    const std::vector<BoardLines>& index = BoardLineIndex(*text, diffType);
    if (static_cast<std::size_t>(boardId) >= index.size() || index[static_cast<std::size_t>(boardId)].first.empty()) {
        return nullptr;
    }
    const BoardLines& lines = index[static_cast<std::size_t>(boardId)];
    // A board number on two lines leaves no way to tell which line is the board, so the board is
    // refused like a damaged line.
    if (!lines.second.empty()) {
        std::string_view found = lines.second;
        while (!found.empty() && found.back() == '\r') found.remove_suffix(1);
        platform::log().error("ERROR malformed board line (board number on more than one line): " +
                              std::string(found));
        return nullptr;
    }
    return BuildBoardFromReadLine(lines.first);
}

std::shared_ptr<const PegoraStaticBoardRawData> PegoraStaticBoardRawData::BuildBoardFromReadLine(
    std::string_view boardLine) {
    // Files saved with Windows line ends keep a carriage return before each line feed.
    while (!boardLine.empty() && boardLine.back() == '\r') boardLine.remove_suffix(1);
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t sep = boardLine.find(BOARD_DATA_SEPARATOR, start);
        if (sep == std::string_view::npos) {
            fields.push_back(boardLine.substr(start));
            break;
        }
        fields.push_back(boardLine.substr(start, sep - start));
        start = sep + 1;
    }
    const auto reject = [&](std::string_view why) {
        platform::log().error("ERROR malformed board line (" + std::string(why) + "): " + std::string(boardLine));
        return std::shared_ptr<const PegoraStaticBoardRawData>();
    };
    if (fields.size() < 5) {
        return reject("missing fields");
    }
    const std::optional<int> id = ParseDecimal(fields[0]);
    const std::optional<int> length = ParseDecimal(fields[2]);
    const std::optional<int> shift = ParseDecimal(fields[3]);
    if (!id || !length || !shift) {
        return reject("number expected");
    }
    if (*id < 1 || *id > kMaxBoardNumber) {
        return reject("board number outside 1-" + std::to_string(kMaxBoardNumber));
    }
    const PegoraDifficultyType* diff = PegoraDifficultyType::GetTypeFromCode(fields[1]);
    if (diff == nullptr) {
        return reject("unknown difficulty");
    }
    if (*length < 1) {
        return reject("code length below 1");
    }
    // A shift outside the level's list would select colours past its end on the match screen.
    const int listLength = int(PegoraGuessColorType::GetDiffValueList(diff).size());
    if (*shift < 0 || *shift >= listLength) {
        return reject("colour shift out of range");
    }
    if (fields[4].size() < std::size_t(*length)) {
        return reject("code shorter than its length");
    }
    // More colours than holes means the length field or the code is wrong, and either way the
    // board is not the one its writer meant.
    if (fields[4].size() > std::size_t(*length)) {
        return reject("code longer than its length");
    }
    std::shared_ptr<const PegoraStaticBoardRawData> board;
    try {
        board = std::make_shared<const PegoraStaticBoardRawData>(*id, diff, *length, *shift, fields[4]);
    } catch (const PegoraInvalidBoardDataError& e) {
        // The error itself goes to the caller; the log says which line holds it.
        reject(e.what());
        throw;
    }
    if (const std::string fault = UnplayableCodeFault(*board); !fault.empty()) {
        return reject(fault);
    }
    return board;
}

int PegoraStaticBoardRawData::GetBoardCountByDiff(const PegoraDifficultyType& diffType) {
    const std::string* text = LoadBoardText(diffType);
    if (text == nullptr) {
        return 0;
    }
    std::string_view rest(*text);
    while (true) {
        const std::size_t lastFeed = rest.rfind('\n');
        const std::string_view line = lastFeed == std::string_view::npos ? rest : rest.substr(lastFeed + 1);
        if (!line.empty() && line.find(BOARD_DATA_SEPARATOR) != std::string_view::npos) {
            const std::optional<int> count = ParseDecimal(line.substr(0, line.find(BOARD_DATA_SEPARATOR)));
            if (!count || *count < 1 || *count > kMaxBoardNumber) {
                platform::log().error("ERROR malformed board count line: " + std::string(line));
                return 0;
            }
            return *count;
        }
        if (lastFeed == std::string_view::npos) {
            return 0;
        }
        rest = rest.substr(0, lastFeed);
    }
}

int PegoraStaticBoardRawData::GetBoardPinCountByDiff(const PegoraDifficultyType& diffType, int boardId) {
    // Asked while drawing board tiles; a damaged board must not take the screen down with it.
    try {
        const auto board = ReadRegularBoardDataLineWithKey(boardId, diffType);
        if (board) {
            return board->targetCount;
        }
        platform::log().error("ERROR no board " + BuildStaticBoardKey(boardId, diffType.diffCode));
    } catch (const PegoraInvalidBoardDataError& e) {
        platform::log().error(e.what());
    }
    return 0;
}

std::shared_ptr<const PegoraStaticBoardRawData> PegoraStaticBoardRawData::CreateMultiplayerBoardData(
    const PegoraDifficultyType& diffType, int shiftNum, std::string_view targetColorString) {
    return std::make_shared<const PegoraStaticBoardRawData>(-1, &diffType, int(targetColorString.size()), shiftNum,
                                                            targetColorString);
}

void PegoraStaticBoardRawData::ClearBoardDataCache() {
    Cache().lineByBoard.clear();
    Cache().texts.clear();
    Cache().loader = nullptr;
    // The pars belong to the same catalogue: whoever reloads the boards reloads them too.
    PegoraBoardParData::ClearParDataCache();
}
