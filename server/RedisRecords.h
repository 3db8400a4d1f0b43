// The Redis store's keys and the text form of its records.
//
// Keys (prefix "pegora:"):
//   p:<token>   a player        "P <version> <lastSeen> <waitingSince> <waitCode> <reservedUntil> <matchId> <number>
//                                 <linkUntil> <lastOpponent> <lastOpponentUntil> <abandons, comma-separated>"
//   m:<id>      a match         "M <version> <token1> <token2> <code> <shift> <startedAt> <turnPlayer> <deadline>
//                                 <draft> <turns> <finished> <left> <winner> <finishedAt> <keepUntil> <lastSeen1>
//                                 <lastSeen2> <seen1> <seen2> <timedOut1> <timedOut2> <lastTimeout1> <lastTimeout2>
//                                 <lastFinisher>"
//   r:<token>   the rematch join waiting for <token>   "R <version> <waiter> <until>"
//   qv:<code>   the version of the queue of <code>     "Q <version>"
//   q:<code>    zset: the queue of <code>, token by join time (ties: by token)
//   waiting     zset: waiting tokens by last check, for the count
//   running     zset: running match ids by last write, for the count
// Every record starts with its kind and its version, which the compare-and-set script checks;
// fields are separated by one space (tokens, codes and drafts hold none) and may be empty. Each
// record's time to live is the time it stops mattering (the rule book's "gone" time).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/RuleBook.h"

namespace pegora_server::redis_records {

inline constexpr const char* PREFIX = "pegora:";

inline std::string PlayerKey(const std::string& token) { return std::string(PREFIX) + "p:" + token; }
inline std::string MatchKey(std::uint64_t id) { return std::string(PREFIX) + "m:" + std::to_string(id); }
inline std::string ReservationKey(const std::string& token) { return std::string(PREFIX) + "r:" + token; }
inline std::string QueueVersionKey(int code) { return std::string(PREFIX) + "qv:" + std::to_string(code); }
inline std::string QueueKey(int code) { return std::string(PREFIX) + "q:" + std::to_string(code); }
inline std::string WaitingKey() { return std::string(PREFIX) + "waiting"; }
inline std::string RunningKey() { return std::string(PREFIX) + "running"; }

std::string EncodePlayer(const rulebook::PlayerRecord& record);
std::string EncodeMatch(const rulebook::MatchRecord& record);
std::string EncodeReservation(const rulebook::ReservationRecord& record);
std::string EncodeQueueVersion(std::int64_t version);

// Each reads the text form; nullopt for a text of another form (an older version's record, a
// damaged value), which the store takes as no record.
std::optional<rulebook::PlayerRecord> DecodePlayer(std::string_view text);
std::optional<rulebook::MatchRecord> DecodeMatch(std::string_view text);
std::optional<rulebook::ReservationRecord> DecodeReservation(std::string_view text);
std::optional<std::int64_t> DecodeQueueVersion(std::string_view text);

// The version at the start of a record's text (0 when it has none).
std::int64_t VersionOf(std::string_view text);

}  // namespace pegora_server::redis_records
