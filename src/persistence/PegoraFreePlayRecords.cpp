// Free-play records in the preference store.
#include "persistence/PegoraFreePlayRecords.h"

#include <algorithm>
#include <charconv>

#include "persistence/PegoraPreferenceAccess.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"

namespace {

// Keeps one free-play game in progress and running totals per setting in the preference store,
// caching no values between calls. SetStoredGame starts a game by clearing the previous one, the
// current-board setters then record its rounds and time, and RecordFreePlayResult adds the outcome
// to the totals and clears the game again. GetStoredGame rebuilds the game's setting, shift and
// code from one text value. The level and board arguments come from the shared interface and
// select nothing, so calls made here pass INSANE and 0 as fillers.
const PegoraPreferenceAccess& access() {
    // Static because the logged-once flag lives in the object; a new one per call would repeat the
    // error line.
    static const PegoraPreferenceAccess a{"PegoraFreePlayRecords: no preference store installed; using absent values"};
    return a;
}

std::string key(std::string_view prefix, const PegoraFreePlaySettings& settings) {
    return std::string(prefix) + settings.ToText();
}

// The settings texts of FREEPLAY_PLAYED, in stored order; entries that are no setting are skipped.
std::vector<PegoraFreePlaySettings> readPlayed() {
    std::vector<PegoraFreePlaySettings> played;
    const std::string text = access().getString(PegoraFreePlayRecords::PLAYED, "");
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        if (const auto settings = PegoraFreePlaySettings::FromText(item)) {
            if (std::find(played.begin(), played.end(), *settings) == played.end()) played.push_back(*settings);
        }
        // The last item has no comma after it, so the rest becomes empty and the loop ends; adding
        // 1 to npos would wrap to 0 and read the same text again.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return played;
}

void writePlayed(const std::vector<PegoraFreePlaySettings>& played) {
    std::string text;
    for (const PegoraFreePlaySettings& settings : played) {
        if (!text.empty()) text += ',';
        text += settings.ToText();
    }
    access().setString(PegoraFreePlayRecords::PLAYED, text);
}

// A negative stored count is taken as 0, and the sum is made in 64 bits so it can stop at
// INT32_MAX: -5 plus 1 gives 1, and 2147483647 plus 1 stays 2147483647.
void addTo(std::string_view prefix, const PegoraFreePlaySettings& settings, int amount) {
    const std::string k = key(prefix, settings);
    const std::int64_t value = std::int64_t(std::max(access().getInt(k, 0), 0)) + amount;
    access().setInt(k, std::int32_t(std::min<std::int64_t>(value, INT32_MAX)));
}

}  // namespace

PegoraFreePlaySettings PegoraFreePlayRecords::GetLastSettings() const {
    const std::string text = access().getString(LAST_SETTINGS, "");
    // Nothing stored is the normal first use and gives the default without a log line; text that
    // does not parse is logged below.
    if (text.empty()) return {};
    if (const auto settings = PegoraFreePlaySettings::FromText(text)) return *settings;
    platform::log().error("FREE PLAY: last setting \"" + text + "\" unreadable; the default is shown");
    return {};
}

// A setting that is not feasible is ignored, so the one stored before stays.
void PegoraFreePlayRecords::SetLastSettings(const PegoraFreePlaySettings& settings) {
    if (settings.IsFeasible()) access().setString(LAST_SETTINGS, settings.ToText());
}

std::vector<PegoraFreePlayResults> PegoraFreePlayRecords::GetResults() const {
    std::vector<PegoraFreePlayResults> results;
    for (const PegoraFreePlaySettings& settings : readPlayed()) results.push_back(GetResults(settings));
    return results;
}

PegoraFreePlayResults PegoraFreePlayRecords::GetResults(const PegoraFreePlaySettings& settings) const {
    PegoraFreePlayResults r;
    r.settings = settings;
    r.games = std::max(access().getInt(key(GAMES, settings), 0), 0);
    // Wins are held between 0 and the games just read, so damaged counts cannot show more wins
    // than games: 5 games with 9 stored wins reads as 5 wins.
    r.wins = std::clamp(access().getInt(key(WINS, settings), 0), 0, r.games);
    r.winRounds = std::max(access().getInt(key(WIN_ROUNDS, settings), 0), 0);
    return r;
}

// Splits the text at its first two semicolons. In "L4C6R1E0T0;3;ABCD" they stand at 10 and 12,
// giving the setting, shift 3 and code "ABCD". A missing part, or one that does not fit, gives no
// game.
std::optional<PegoraFreePlayProgress::StoredGame> PegoraFreePlayRecords::GetStoredGame() {
    const std::string text = access().getString(CURRENT_GAME, "");
    if (text.empty()) return std::nullopt;
    const std::size_t first = text.find(';');
    const std::size_t second = first == std::string::npos ? std::string::npos : text.find(';', first + 1);
    std::optional<PegoraFreePlaySettings> settings;
    int shift = -1;
    if (second != std::string::npos) {
        settings = PegoraFreePlaySettings::FromText(std::string_view(text).substr(0, first));
        const char* begin = text.data() + first + 1;
        const char* end = text.data() + second;
        const auto [ptr, ec] = std::from_chars(begin, end, shift);
        // The whole field must be a number: "3x" parses as 3 but leaves ptr before end, so the
        // shift goes back to -1 and is refused below.
        if (ec != std::errc() || ptr != end) shift = -1;
    }
    const std::string code = second == std::string::npos ? std::string() : text.substr(second + 1);
    const int listLength = int(PegoraFreePlaySettings::ColourList().size());
    // The test for a missing setting comes first because the last test reads its codeLength. The
    // shift must be an index into the colour list.
    if (!settings || shift < 0 || shift >= listLength || int(code.size()) != settings->codeLength) {
        platform::log().error("FREE PLAY: stored game \"" + text + "\" unreadable; none resumed");
        return std::nullopt;
    }
    return StoredGame{*settings, shift, code};
}

void PegoraFreePlayRecords::SetStoredGame(const StoredGame& game) {
    const PegoraDifficultyType& any = PegoraDifficultyType::INSANE;
    platform::PreferenceBatch batch(access().store());
    // Must come before the new values are written: it needs the old round count to find the old
    // round strings, and it deletes the CURRENT_GAME key set next.
    ClearOnGoingBoard(any, 0);
    access().setString(CURRENT_GAME, game.settings.ToText() + ";" + std::to_string(game.colorShift) + ";" + game.code);
    // A new game stores 0 for time and rounds, which differs from the -1 read when no value is
    // stored.
    SetCurrentBoardTimeInSec(any, 0, 0);
    SetCurrentBoardRoundCount(any, 0, 0);
}

void PegoraFreePlayRecords::RecordFreePlayResult(const PegoraFreePlaySettings& settings, bool won, int rounds) {
    platform::PreferenceBatch batch(access().store());
    addTo(GAMES, settings, 1);
    if (won) {
        addTo(WINS, settings, 1);
        addTo(WIN_ROUNDS, settings, std::max(rounds, 0));
    }
    std::vector<PegoraFreePlaySettings> played = readPlayed();
    // Taking the setting out before putting it in front keeps it listed once: after A,B,C a game
    // of C gives C,A,B.
    played.erase(std::remove(played.begin(), played.end(), settings), played.end());
    played.insert(played.begin(), settings);
    if (played.size() > MAX_LISTED_SETTINGS) played.resize(MAX_LISTED_SETTINGS);
    writePlayed(played);
    ClearOnGoingBoard(PegoraDifficultyType::INSANE, 0);
}

// Tests for stored text without parsing it; GetStoredGame does the parsing.
bool PegoraFreePlayRecords::HasOnGoingBoard(const PegoraDifficultyType&, int) {
    return !access().getString(CURRENT_GAME, "").empty();
}

int PegoraFreePlayRecords::GetCurrentBoardTimeInSec(const PegoraDifficultyType&, int) {
    return access().getInt(CURRENT_TIME, -1);
}

void PegoraFreePlayRecords::SetCurrentBoardTimeInSec(const PegoraDifficultyType&, int, int time) {
    access().setInt(CURRENT_TIME, time);
}

int PegoraFreePlayRecords::GetCurrentBoardRoundCount(const PegoraDifficultyType&, int) {
    return access().getInt(CURRENT_ROUND, -1);
}

void PegoraFreePlayRecords::SetCurrentBoardRoundCount(const PegoraDifficultyType&, int, int count) {
    access().setInt(CURRENT_ROUND, count);
}

std::string PegoraFreePlayRecords::GetCurrentBoardStr(const PegoraDifficultyType&, int, int roundCount) {
    return access().getString(RoundKey(roundCount), "");
}

void PegoraFreePlayRecords::SetCurrentBoardStr(const PegoraDifficultyType&, int, int roundCount,
                                               const std::string& boardStr) {
    access().setString(RoundKey(roundCount), boardStr);
}

void PegoraFreePlayRecords::DeleteBoardStr(const PegoraDifficultyType&, int, int roundCount) {
    access().deleteKey(RoundKey(roundCount));
}

void PegoraFreePlayRecords::ClearOnGoingBoard(const PegoraDifficultyType& diff, int boardId) {
    platform::PreferenceBatch batch(access().store());
    // An absent count reads as -1, so no round is deleted, and the upper limit keeps a damaged
    // large count from causing a huge loop. The count must be read before its key is deleted
    // below.
    const int count = std::min(GetCurrentBoardRoundCount(diff, boardId), kMaxStoredRounds);
    for (int k = 0; k < count; ++k) DeleteBoardStr(diff, boardId, k);
    access().deleteKey(CURRENT_ROUND);
    access().deleteKey(CURRENT_TIME);
    access().deleteKey(CURRENT_GAME);
}

void PegoraFreePlayRecords::BeginWriteBatch() {
    if (platform::PreferenceStore* prefs = access().store()) prefs->beginBatch();
}

void PegoraFreePlayRecords::EndWriteBatch() {
    if (platform::PreferenceStore* prefs = access().store()) prefs->endBatch();
}

// Round 3 gives "FREEPLAY_CURRENT_3"; the digits keep round keys apart from the TIME, ROUND and
// GAME keys that share the prefix.
std::string PegoraFreePlayRecords::RoundKey(int round) { return std::string(CURRENT_ROUND_STR) + std::to_string(round); }
