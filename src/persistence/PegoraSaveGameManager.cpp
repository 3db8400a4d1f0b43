// Board progress records in the preference store.
#include "persistence/PegoraSaveGameManager.h"

#include <algorithm>

#include "persistence/PegoraPersistenceHost.h"
#include "persistence/PegoraPreferenceAccess.h"
#include "persistence/PegoraPrefsManager.h"
#include "platform/Services.h"
#include "rules/PegoraAnalyticsEventType.h"
#include "rules/PegoraDifficultyType.h"

namespace {

// Each fact about a board is one preference entry, whose key BoardKey or RoundKey builds from the
// level code and the numbers; reads and writes go through one shared access object made on first
// use. Finished marks and best values outlast a game, while the current time, round count and
// round strings describe the game in progress and are removed together. RecordBoardWin joins the
// two groups: inside one batch it marks the board, improves the bests, clears the running game
// and, when given a par result, updates the streak. Steps that need the hub are skipped when
// pegoraGame is null.
const PegoraPreferenceAccess& access() {
    static const PegoraPreferenceAccess a{"PegoraSaveGameManager: no preference store installed; using absent values"};
    return a;
}

platform::PreferenceStore* store() { return access().store(); }
std::int32_t readInt(const std::string& key, std::int32_t absent) { return access().getInt(key, absent); }
void writeInt(const std::string& key, std::int32_t value) { access().setInt(key, value); }
void removeKey(const std::string& key) { access().deleteKey(key); }

}  // namespace

PegoraSaveGameManager::PegoraSaveGameManager(PegoraPersistenceHost* pegoraGame) : pegoraGame(pegoraGame) {}

// The prefix brings its own trailing underscore, and nothing stands between the code and the
// number. Saved progress is found only through this exact text, so a change of format would make
// existing records read as absent.
std::string PegoraSaveGameManager::BoardKey(std::string_view prefix, const PegoraDifficultyType& diff,
                                            std::int32_t boardId) {
    std::string key(prefix);
    key += diff.diffCode;
    key += std::to_string(boardId);
    return key;
}

std::string PegoraSaveGameManager::RoundKey(const PegoraDifficultyType& diff, std::int32_t boardId,
                                            std::int32_t round) {
    std::string key = BoardKey(CURRENT_BOARD, diff, boardId);
    // The separator keeps board and round apart: without it, board 1 round 12 and board 11 round 2
    // would both end in 112 and share one key.
    key += '_';
    key += std::to_string(round);
    return key;
}

bool PegoraSaveGameManager::HasFinishedBoard(const PegoraDifficultyType& diff, std::int32_t boardId) const {
    return readInt(BoardKey(FINISHED_BOARD, diff, boardId), 0) > 0;
}

void PegoraSaveGameManager::SetBoardAsFinished(const PegoraDifficultyType& diff, std::int32_t boardId) {
    // Must run before the write below: once the mark is stored, HasFinishedBoard is true and a
    // first win could no longer be told from a repeat.
    if (!HasFinishedBoard(diff, boardId) && pegoraGame != nullptr) pegoraGame->SetBoardStarAnimAsPending(boardId);
    writeInt(BoardKey(FINISHED_BOARD, diff, boardId), 1);
    // Tested after the write so that the board just won counts; the last missing board of a level
    // therefore completes it in this same call.
    if (HasFinishedAllDiffBoards(diff) && pegoraGame != nullptr)
        pegoraGame->SendEvent(PegoraAnalyticsEventType::FINISHED_ALL_DIFF_BOARDS, "Diff", diff.diffCode);
}

void PegoraSaveGameManager::MigrateBoardAsFinished(const PegoraDifficultyType& diff, std::int32_t boardId) {
    writeInt(BoardKey(FINISHED_BOARD, diff, boardId), 1);
}

bool PegoraSaveGameManager::HasFinishedAllDiffBoards(const PegoraDifficultyType& diff) const {
    if (pegoraGame == nullptr) return false;
    // The count is that of the hub's selected level; every caller passes that same level.
    const std::int32_t boardCount = pegoraGame->GetBoardCount();
    // Without this test a level with no boards would pass the loop below untouched and be reported
    // as complete.
    if (boardCount <= 0) return false;
    // Board numbers start at 1. Each step is a store read, and the scan ends at the first
    // unfinished board, so only a completed level costs a full pass.
    for (std::int32_t b = 1; b <= boardCount; ++b)
        if (!HasFinishedBoard(diff, b)) return false;
    return true;
}

// The best values (time, round count) share one rule: -1 when none is stored, and a new value is
// kept only when it is lower than the stored one.
namespace {

std::int32_t readBest(std::string_view prefix, const PegoraDifficultyType& diff, std::int32_t boardId) {
    return readInt(PegoraSaveGameManager::BoardKey(prefix, diff, boardId), -1);
}

void keepBestIfLower(std::string_view prefix, const PegoraDifficultyType& diff, std::int32_t boardId,
                     std::int32_t value) {
    const std::int32_t best = readBest(prefix, diff, boardId);
    // The -1 case needs its own test because no normal value is below -1, so a first result would
    // never be stored. With 90 stored, 80 replaces it, while 90 or 95 writes nothing.
    if (best == -1 || value < best) writeInt(PegoraSaveGameManager::BoardKey(prefix, diff, boardId), value);
}

}  // namespace

std::int32_t PegoraSaveGameManager::GetBestBoardTimeInSec(const PegoraDifficultyType& diff,
                                                          std::int32_t boardId) const {
    return readBest(BEST_BOARD_TIME, diff, boardId);
}

void PegoraSaveGameManager::UpdateBestBoardTimeInSecIfNeeded(const PegoraDifficultyType& diff, std::int32_t boardId,
                                                             std::int32_t time) {
    keepBestIfLower(BEST_BOARD_TIME, diff, boardId, time);
}

std::int32_t PegoraSaveGameManager::GetBestBoardScoreRounds(const PegoraDifficultyType& diff,
                                                            std::int32_t boardId) const {
    return readBest(BEST_BOARD_ROUND, diff, boardId);
}

void PegoraSaveGameManager::UpdateBestBoardScoreRoundsIfNeeded(const PegoraDifficultyType& diff, std::int32_t boardId,
                                                               std::int32_t roundCount) {
    keepBestIfLower(BEST_BOARD_ROUND, diff, boardId, roundCount);
}

bool PegoraSaveGameManager::HasOnGoingBoard(const PegoraDifficultyType& diff, std::int32_t boardId) {
    // An absent time (-1) and a stored 0 both mean no game in progress, so a game counts as
    // resumable only once a time of at least 1 has been saved.
    return GetCurrentBoardTimeInSec(diff, boardId) > 0;
}

std::int32_t PegoraSaveGameManager::GetCurrentBoardTimeInSec(const PegoraDifficultyType& diff,
                                                             std::int32_t boardId) {
    return readInt(BoardKey(CURRENT_BOARD_TIME, diff, boardId), -1);
}

void PegoraSaveGameManager::SetCurrentBoardTimeInSec(const PegoraDifficultyType& diff, std::int32_t boardId,
                                                     std::int32_t time) {
    writeInt(BoardKey(CURRENT_BOARD_TIME, diff, boardId), time);
}

std::int32_t PegoraSaveGameManager::GetCurrentBoardRoundCount(const PegoraDifficultyType& diff,
                                                              std::int32_t boardId) {
    return readInt(BoardKey(CURRENT_BOARD_ROUND, diff, boardId), -1);
}

void PegoraSaveGameManager::SetCurrentBoardRoundCount(const PegoraDifficultyType& diff, std::int32_t boardId,
                                                      std::int32_t count) {
    writeInt(BoardKey(CURRENT_BOARD_ROUND, diff, boardId), count);
}

std::string PegoraSaveGameManager::GetCurrentBoardStr(const PegoraDifficultyType& diff, std::int32_t boardId,
                                                      std::int32_t roundCount) {
    // An absent round and a round stored as an empty string look the same to the caller.
    return access().getString(RoundKey(diff, boardId, roundCount), "");
}

void PegoraSaveGameManager::SetCurrentBoardStr(const PegoraDifficultyType& diff, std::int32_t boardId,
                                               std::int32_t roundCount, const std::string& boardStr) {
    access().setString(RoundKey(diff, boardId, roundCount), boardStr);
}

void PegoraSaveGameManager::DeleteBoardStr(const PegoraDifficultyType& diff, std::int32_t boardId,
                                           std::int32_t roundCount) {
    removeKey(RoundKey(diff, boardId, roundCount));
}

void PegoraSaveGameManager::ResetCurrentBoardData(const PegoraDifficultyType& diff, std::int32_t boardId) {
    // The count is read first because its key is removed below and it alone tells which round keys
    // to delete. The cap keeps a wrongly large stored count from causing a huge run of deletions,
    // and an absent count (-1) makes the loop do nothing. A count of 3 deletes rounds 0, 1 and 2.
    const std::int32_t count = std::min(GetCurrentBoardRoundCount(diff, boardId), std::int32_t(kMaxStoredRounds));
    for (std::int32_t k = 0; k < count; ++k) DeleteBoardStr(diff, boardId, k);
    removeKey(BoardKey(CURRENT_BOARD_TIME, diff, boardId));
    removeKey(BoardKey(CURRENT_BOARD_ROUND, diff, boardId));
}

PegoraBoardWinResult PegoraSaveGameManager::RecordBoardWin(const PegoraDifficultyType& diff, std::int32_t boardId,
                                                           std::int32_t seconds, std::int32_t rounds,
                                                           std::optional<bool> madePar) {
    {
        // The batch object lives only for this inner block, so it is gone before the best values
        // are read back for the result. Any further write that belongs to the win has to go inside
        // the block.
        platform::PreferenceBatch batch(store());
        SetBoardAsFinished(diff, boardId);
        UpdateBestBoardTimeInSecIfNeeded(diff, boardId, seconds);
        UpdateBestBoardScoreRoundsIfNeeded(diff, boardId, rounds);
        ResetCurrentBoardData(diff, boardId);
        // The streaks count wins: stored apart from the win, a crash between them tears the count.
        if (madePar && pegoraGame != nullptr) pegoraGame->GetPrefsManager().RecordParStreakWin(diff, *madePar);
    }
    // Read back rather than taken from the arguments, since the stored bests may be better than
    // this win: 80 seconds in 5 rounds against stored bests of 90 and 4 returns 80 and 4.
    return {GetBestBoardTimeInSec(diff, boardId), GetBestBoardScoreRounds(diff, boardId)};
}

void PegoraSaveGameManager::ClearOnGoingBoard(const PegoraDifficultyType& diff, int boardId) {
    // A game with 3 counted rounds takes five removals (three rounds, the time and the round
    // count); grouping them avoids leaving a half-cleared game.
    platform::PreferenceBatch batch(store());
    ResetCurrentBoardData(diff, boardId);
}

void PegoraSaveGameManager::BeginWriteBatch() {
    // Unlike the scoped batches above, this one stays open until the caller makes the matching
    // EndWriteBatch call, on early exits too. With no store installed both calls do nothing.
    if (platform::PreferenceStore* prefs = store()) prefs->beginBatch();
}

void PegoraSaveGameManager::EndWriteBatch() {
    if (platform::PreferenceStore* prefs = store()) prefs->endBatch();
}
