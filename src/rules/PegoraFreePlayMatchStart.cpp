// Free-play games: the code draw, a new game and the stored game resumed.
#include "rules/PegoraFreePlayMatchStart.h"

#include <algorithm>

#include "platform/Services.h"
#include "rules/PegoraCodeDraw.h"
#include "rules/PegoraIntraMatchManager.h"

namespace {

// Whether a stored code can be the code of its setting: its length, colours of the setting's
// palette, and the repetition and empty-hole limits.
bool codeFitsSetting(const PegoraStaticBoardRawData& board, const PegoraFreePlaySettings& settings) {
    // The length is compared first; the palette test, the repeat limit and the empty limit below
    // then judge each hole.
    if (board.targetCount != settings.codeLength) return false;
    // The palette is taken from the board as well as the colour count, so a pin is judged against
    // the colours this board offers, not against the first colours of the list.
    const std::vector<const PegoraGuessColorType*> palette = PegoraCurrentMatch::PaletteOf(board, settings.colourCount);
    int empty = 0;
    for (const PegoraGuessColorType* pin : board.targetColors) {
        if (pin == &PegoraGuessColorType::EMPTY) {
            ++empty;
            continue;
        }
        if (std::find(palette.begin(), palette.end(), pin) == palette.end()) return false;
        // The count runs over the whole code, so a colour standing three times under a limit of
        // two is refused at its first pin (3 > 2). EMPTY never gets here; it has its own limit at
        // the end.
        if (std::count(board.targetColors.begin(), board.targetColors.end(), pin) > settings.MaxPerColour()) return false;
    }
    return empty <= settings.MaxEmpty();
}

// Shared by a new and a resumed game. The match keeps a plain pointer to the records, so they must
// outlive its use of them.
std::unique_ptr<PegoraCurrentMatch> makeMatch(PegoraRulesHost& host, PegoraFreePlayProgress& records,
                                              std::shared_ptr<const PegoraStaticBoardRawData> board,
                                              const PegoraFreePlaySettings& settings) {
    auto match = std::make_unique<PegoraCurrentMatch>(host, std::move(board));
    match->freePlay = settings;
    match->freePlayRecords = &records;
    return match;
}

}  // namespace

std::shared_ptr<const PegoraStaticBoardRawData> PegoraDrawFreePlayCode(const PegoraFreePlaySettings& settings,
                                                                      platform::Random& random) {
    // Must come before the list is cut below: the range check inside keeps colourCount at 10 or
    // less, so colourCount + 1 never exceeds the eleven entries of the list.
    if (!settings.IsFeasible()) return nullptr;
    const PegoraGuessColorList list = PegoraFreePlaySettings::ColourList();
    const int shift = PegoraDrawColorShift(list, random);
    std::vector<const PegoraGuessColorType*> code;
    // One more than the colour count because EMPTY is entry 0: for 6 colours this takes 7 entries,
    // EMPTY and RED to BROWN.
    const PegoraGuessColorList candidates = list.first(std::size_t(settings.colourCount) + 1);
    if (!PegoraDrawCode(candidates, {settings.MaxPerColour(), settings.MaxEmpty()}, settings.codeLength, shift, list,
                        random, code)) {
        platform::log().error("FREE PLAY: no code drawn for " + settings.ToText());
        return nullptr;
    }
    std::string text;
    for (const PegoraGuessColorType* pin : code) text.push_back(pin->colorCharCode);
    // The level is INSANE whatever the setting, since its list is the one with all eleven entries
    // that the code was drawn from.
    return std::make_shared<const PegoraStaticBoardRawData>(PEGORA_FREE_PLAY_BOARD_ID, &PegoraDifficultyType::INSANE,
                                                            settings.codeLength, shift, text);
}

bool PegoraStartFreePlay(PegoraRulesHost& host, PegoraFreePlayProgress& records,
                         const PegoraFreePlaySettings& settings, platform::Random& random) {
    // Drawn before any record is touched, so a failed draw leaves the game in progress as it was.
    std::shared_ptr<const PegoraStaticBoardRawData> board = PegoraDrawFreePlayCode(settings, random);
    if (!board) return false;
    {
        // One batch covers closing the old game and storing the new one. Its block ends before the
        // match is built and its first round started.
        PegoraBoardProgress::WriteBatch batch(records);
        if (const auto previous = records.GetStoredGame()) {
            // Read before the result is recorded, because recording clears the game in progress. A
            // negative count is recorded as 0.
            const int rounds = records.GetCurrentBoardRoundCount(PegoraDifficultyType::INSANE, PEGORA_FREE_PLAY_BOARD_ID);
            records.RecordFreePlayResult(previous->settings, false, rounds > 0 ? rounds : 0);
        }
        std::string code;
        for (const PegoraGuessColorType* pin : board->targetColors) code.push_back(pin->colorCharCode);
        // Must follow RecordFreePlayResult, which would otherwise clear the game just stored. The
        // code is read from the board here, while this function still holds it; makeMatch takes it
        // over below.
        records.SetStoredGame({settings, board->shiftNum, code});
    }
    auto match = makeMatch(host, records, std::move(board), settings);
    match->StartNewRound();
    host.SetCurrentMatch(std::move(match));
    host.SendEvent(PegoraAnalyticsEventType::START_NEW_MATCH, "BOARD_ID", "FREE_PLAY");
    return true;
}

bool PegoraResumeFreePlay(PegoraRulesHost& host, PegoraFreePlayProgress& records) {
    const auto stored = records.GetStoredGame();
    if (!stored) return false;
    // A null board is the one sign of a damaged game: a failed construction leaves it null, the
    // two checks after it reset it, and a single branch then drops the game.
    std::shared_ptr<const PegoraStaticBoardRawData> board;
    try {
        board = std::make_shared<const PegoraStaticBoardRawData>(PEGORA_FREE_PLAY_BOARD_ID, &PegoraDifficultyType::INSANE,
                                                                 stored->settings.codeLength, stored->colorShift,
                                                                 stored->code);
    } catch (const std::exception& e) {
        platform::log().error(std::string("FREE PLAY: stored code unreadable, game dropped - ") + e.what());
    }
    if (board && !codeFitsSetting(*board, stored->settings)) {
        platform::log().error("FREE PLAY: stored code " + stored->code + " does not fit " + stored->settings.ToText() +
                              ", game dropped");
        board.reset();
    }
    // A game whose stored rounds already reach its round limit is damaged the same way: the round
    // that reached the limit ended it and cleared its record in one batch.
    const int limit = stored->settings.roundLimit;
    const int storedRounds = records.GetCurrentBoardRoundCount(PegoraDifficultyType::INSANE, PEGORA_FREE_PLAY_BOARD_ID);
    // With a limit of 10, nine stored rounds resume and the new round is the tenth; ten stored
    // rounds are refused. A limit of 0 skips the check.
    if (board && limit > 0 && storedRounds >= limit) {
        platform::log().error("FREE PLAY: stored game has " + std::to_string(storedRounds) + " rounds of " +
                              std::to_string(limit) + ", game dropped");
        board.reset();
    }
    if (!board) {
        // Recording the loss also clears the stored game, so the same damaged record is not met
        // again at the next resume.
        records.RecordFreePlayResult(stored->settings, false, std::max(storedRounds, 0));
        return false;
    }
    auto match = makeMatch(host, records, std::move(board), stored->settings);
    const PegoraDifficultyType& diff = PegoraDifficultyType::INSANE;
    // Fills the match from the records before the host receives it, as is the played time below.
    match->PopulateBoardData(diff, PEGORA_FREE_PLAY_BOARD_ID);
    const int seconds = records.GetCurrentBoardTimeInSec(diff, PEGORA_FREE_PLAY_BOARD_ID);
    match->totalSecondsPlayed = seconds > 0 ? seconds : 0;
    host.SetCurrentMatch(std::move(match));
    host.SendEvent(PegoraAnalyticsEventType::RESUME_MATCH, "BOARD_ID", "FREE_PLAY");
    // Runs after SetCurrentMatch, because the manager is given no match and is reached through the
    // host, and before the new open round is added.
    host.GetIntraMatchManager().UpdateHintsForAllRounds();
    // The local pointer was moved into the host and is now null, so the match has to be fetched
    // back to open its round.
    PegoraCurrentMatch* resumed = host.GetCurrentMatch();
    resumed->StartNewRound();
    return true;
}
