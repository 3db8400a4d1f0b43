// Lua sources of the Redis store, loaded as one function library (FUNCTION LOAD; the helpers are
// made once, not on every call). Each command runs atomically inside Redis as one function, takes
// the time from Redis's own clock (TIME), so every node agrees, and computes turn time-outs from the absolute deadline
// stored with the match, exactly as the in-memory store does.
//
// Keys (prefix "pegora:"):
//   p:<token>  string a player as MessagePack: ls last request (ms), ws queue seq (0: not waiting), wc queue code,
//                     ru rematch reservation end, m match id (0: none), n player number,
//                     lo last opponent's token, lu until when lo counts for a rematch
//   a:<token>  zset   times of the player's left matches (TTL: the abandonment window)
//   q:<code>   zset   the queue of one code: token by join seq (oldest first)
//   r:<token>  string the player waiting for a rematch with <token> (TTL: the reservation)
//   m:<id>     string a match as MessagePack (TTL refreshed on every write; the keep time once finished)
//   seq        counter of match ids and queue seqs
//   waiting    zset   waiting tokens by last request, for the count
//   running    zset   running match ids by last write, for the count
//
// ARGV: 1 token, 2 the settings in one text "turn-ms max-turns abandon-limit abandon-window-ms
// wait-expiry-ms finished-keep-ms", then the command's own arguments. Replies: {"OK"}, {"ERR", reason} or
// {"OK", matchInfoType[, total, left, turn, code, shift, winner, local, turnPlayer, draft, turns]}.
#include "server/RedisScripts.h"

#include <cstdint>
#include <cstdio>

namespace pegora_server::redis_scripts {

namespace {

const char* const kPrelude = R"LUA(
local PFX = 'pegora:'
local SCAN = 64

-- The state of the call being run. Redis runs one function at a time, so these are set afresh by
-- begin() at the start of every call and never shared between two calls.
local ARGV, token, TURN, MAXT, ALIM, AWIN, WEXP, KEEP, now, PTTL
-- Players and matches are read once, changed in these tables and written back by flush().
local P, Pdirty, M, Mdirty

-- The settings' text of the last call: a node sends the same one every time, so it is parsed only
-- when it changes (Lua compares texts by reference).
local rawSettings

local function begin(args)
  ARGV = args
  token = args[1]
  if args[2] ~= rawSettings then
    local v = {}
    for n in string.gmatch(args[2], '%-?%d+') do v[#v + 1] = tonumber(n) end
    TURN, MAXT, ALIM, AWIN, WEXP, KEEP = v[1], v[2], v[3], v[4], v[5], v[6]
    PTTL = math.floor((4 * TURN + KEEP + 2 * WEXP) / 1000) + 60
    rawSettings = args[2]
  end
  local clock = redis.call('TIME')
  now = tonumber(clock[1]) * 1000 + math.floor(tonumber(clock[2]) / 1000)
  P, Pdirty, M, Mdirty = {}, {}, {}, {}
end

-- Integers as Redis arguments; the small ones (player numbers, flags) from a table made once.
local SMALL = {[0] = '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}
local function I(x) return SMALL[x] or string.format('%d', x) end
local function pkey(t) return PFX .. 'p:' .. t end
local function qkey(c) return PFX .. 'q:' .. I(c) end
local function mkey(id) return PFX .. 'm:' .. I(id) end
local function rkey(t) return PFX .. 'r:' .. t end

local function player(t, create)
  local p = P[t]
  if p then return p end
  if p == nil then
    -- One MessagePack string; a record still in the hash form of earlier versions is read as such
    -- (GET answers WRONGTYPE) and written back as a string by flush().
    local raw = redis.pcall('GET', pkey(t))
    if type(raw) == 'string' then
      p = cmsgpack.unpack(raw)
      P[t] = p
      return p
    end
    local v = {}
    if type(raw) == 'table' and raw.err then
      v = redis.call('HMGET', pkey(t), 'ls', 'ws', 'wc', 'ru', 'm', 'n', 'lo', 'lu')
    end
    if v[1] then
      p = {ls = tonumber(v[1]) or 0, ws = tonumber(v[2]) or 0, wc = tonumber(v[3]) or 0, ru = tonumber(v[4]) or 0,
           m = tonumber(v[5]) or 0, n = tonumber(v[6]) or 0, lo = v[7] or '', lu = tonumber(v[8]) or 0}
      P[t] = p
      return p
    end
  end
  if not create then P[t] = false return nil end
  p = {ls = now, ws = 0, wc = 0, ru = 0, m = 0, n = 0, lo = '', lu = 0}
  P[t] = p
  Pdirty[t] = true
  return p
end

local function touch(t) Pdirty[t] = true end

local function flush()
  for t in pairs(Pdirty) do
    local p = P[t]
    if p then
      redis.call('SET', pkey(t), cmsgpack.pack(p), 'EX', PTTL)
    end
  end
  for id in pairs(Mdirty) do
    local m = M[id]
    if m.f == 1 then
      redis.call('SET', mkey(id), cmsgpack.pack(m), 'EX', math.max(1, math.ceil((m.ke - now) / 1000)))
      redis.call('ZREM', PFX .. 'running', I(id))
    else
      redis.call('SET', mkey(id), cmsgpack.pack(m), 'EX', PTTL)
      redis.call('ZADD', PFX .. 'running', I(now), I(id))
    end
  end
end

local function abandons(t)
  local k = PFX .. 'a:' .. t
  redis.call('ZREMRANGEBYSCORE', k, '-inf', I(now - AWIN))
  return redis.call('ZCARD', k)
end

local function countAbandon(t, at)
  local k = PFX .. 'a:' .. t
  redis.call('ZADD', k, I(at), I(at) .. ':' .. I(redis.call('INCR', PFX .. 'seq')))
  redis.call('PEXPIRE', k, I(AWIN))
end

local function dequeue(t, p)
  if p.ws ~= 0 then
    redis.call('ZREM', qkey(p.wc), t)
    redis.call('ZREM', PFX .. 'waiting', t)
    if p.ru > 0 and p.lo ~= '' and redis.call('GET', rkey(p.lo)) == t then redis.call('DEL', rkey(p.lo)) end
    p.ws = 0
    p.ru = 0
    touch(t)
  end
end

local function enqueue(t, p, code)
  p.ws = redis.call('INCR', PFX .. 'seq')
  p.wc = code
  redis.call('ZADD', qkey(code), I(p.ws), t)
  redis.call('PEXPIRE', qkey(code), I(2 * WEXP + 60000))
  redis.call('ZADD', PFX .. 'waiting', I(now), t)
  if p.ru > now then redis.call('SET', rkey(p.lo), t, 'PX', I(p.ru - now)) end
  touch(t)
end

local function finish(id, m, winner, left, at)
  m.f = 1
  m.w = winner
  m.lf = left and 1 or 0
  m.fa = at
  m.ke = now + KEEP
  m.dr = ''
  Mdirty[id] = true
  -- Both remember each other for a rematch while the finished match is still reported.
  local tokens = {m.t1, m.t2}
  for i = 1, 2 do
    local p = player(tokens[i])
    if p then
      p.lo = tokens[3 - i]
      p.lu = now + KEEP
      touch(tokens[i])
    end
  end
end

local function endTurn(id, m, guess, at)
  m.tu = m.tu .. guess
  m.dr = ''
  Mdirty[id] = true
  if guess == m.c then
    finish(id, m, m.tp, false, at)
  elseif math.floor(string.len(m.tu) / string.len(m.c)) >= MAXT then
    finish(id, m, 0, false, at)
  else
    m.tp = 3 - m.tp
    m.dl = at + TURN
  end
end

-- Ends every turn whose deadline has passed; a player silent through two own time-outs in a row
-- has left.
local function advance(id, m)
  while m.f == 0 and now >= m.dl do
    local i = I(m.tp)
    local at = m.dl
    Mdirty[id] = true
    if m['to' .. i] == 1 and m['ls' .. i] <= m['lt' .. i] then
      countAbandon(m.tp == 1 and m.t1 or m.t2, at)
      finish(id, m, 3 - m.tp, true, at)
      break
    end
    m['to' .. i] = 1
    m['lt' .. i] = at
    local guess = m.dr
    if guess == '' then guess = string.rep('0', string.len(m.c)) end
    endTurn(id, m, guess, at)
  end
end

-- The player's match (time-outs applied, this request noted), or nil.
local function matchOf(p)
  if p.m == 0 then return nil end
  local id = p.m
  local m = M[id]
  if not m then
    local raw = redis.call('GET', mkey(id))
    if not raw then
      p.m = 0
      p.n = 0
      touch(token)
      return nil
    end
    m = cmsgpack.unpack(raw)
    M[id] = m
  end
  advance(id, m)
  -- The last request only matters against the player's last time-out (the silent-leave rule), so
  -- it is written only when it moves past it: a check of an unchanged match writes nothing.
  local n = I(p.n)
  if m['ls' .. n] <= m['lt' .. n] then
    m['ls' .. n] = now
    Mdirty[id] = true
  end
  return m, id
end

local function report(p, m)
  if not m then
    if p and p.ws ~= 0 then return {'OK', 2} end
    return {'OK', 0}
  end
  local fin = m.f == 1
  local turns = math.floor(string.len(m.tu) / string.len(m.c))
  local total = math.floor(((fin and m.fa or now) - m.st) / 1000)
  local left = 0
  if not fin and m.dl > now then left = math.floor((m.dl - now + 999) / 1000) end
  local tn = turns + 1
  if fin and m.lf == 0 then tn = turns end
  local winner = 0
  if fin then winner = m.w end
  return {'OK', fin and 3 or 1, total, left, tn, m.c, m.s, winner, p.n, m.tp, m.dr, m.tu}
end

local function makeMatch(wt, jt, code, shift, first)
  local id = redis.call('INCR', PFX .. 'seq')
  local m = {t1 = wt, t2 = jt, c = code, s = shift, st = now, tp = first, dl = now + TURN, dr = '', tu = '',
             f = 0, lf = 0, w = 0, fa = 0, ke = 0, ls1 = now, ls2 = now, sn1 = 0, sn2 = 0,
             to1 = 0, to2 = 0, lt1 = 0, lt2 = 0}
  M[id] = m
  Mdirty[id] = true
  local tokens = {wt, jt}
  for i = 1, 2 do
    local p = player(tokens[i], true)
    dequeue(tokens[i], p)
    p.m = id
    p.n = i
    touch(tokens[i])
  end
end

-- Removes and returns the partner of joiner t (player p) from the queue of code, or nil.
local function takePartner(t, p, code)
  if p.ru > now then
    -- a rematch join waits for its last opponent alone
    local w = player(p.lo)
    if w and w.ws ~= 0 and w.wc == code and w.ls + WEXP > now and (w.ru <= now or w.lo == t) then
      local partner = p.lo
      dequeue(partner, w)
      return partner
    end
    return nil
  end
  local r = redis.call('GET', rkey(t))
  if r then
    local w = player(r)
    if w and w.ws ~= 0 and w.wc == code and w.ru > now and w.lo == t and w.ls + WEXP > now then
      dequeue(r, w)
      return r
    end
  end
  local entries = redis.call('ZRANGE', qkey(code), 0, SCAN - 1)
  for _, other in ipairs(entries) do
    if other ~= t then
      local w = player(other)
      if not w or w.ws == 0 or w.wc ~= code then
        redis.call('ZREM', qkey(code), other)
      elseif w.ls + WEXP <= now then
        dequeue(other, w)
      elseif w.ru <= now then
        dequeue(other, w)
        return other
      end
    end
  end
  return nil
end

local function validDraft(d, m)
  local len = string.len(m.c)
  if string.len(d) ~= len then return false end
  for i = 1, len do
    local b = string.byte(d, i)
    if b ~= 48 then
      if b < 65 or b >= 73 then return false end
      if ((b - 65) - (m.s % 8) + 8) % 8 >= 7 then return false end
    end
  end
  return true
end
)LUA";

const char* const kCheck = R"LUA(
-- ARGV 3..5: the seed of a match this check may make (code, shift, first player)
local p = player(token, false)
if not p then return {'OK', 0} end
local previousSeen = p.ls
-- A waiting player's checks keep his place: noted at most once a second, and at least four times
-- per wait expiry, so a player who checks is never taken for one who stopped. Otherwise a check
-- only keeps the record alive now and then.
local noteSeen = (p.ws ~= 0 and now - p.ls >= math.min(1000, WEXP / 4)) or now - p.ls > 10000
if noteSeen then
  p.ls = now
  touch(token)
end
local m, id = matchOf(p)
if not m and p.ws ~= 0 then
  if previousSeen + WEXP <= now then
    dequeue(token, p)
  elseif p.ru <= now then
    local partner = takePartner(token, p, p.wc)
    if partner then
      makeMatch(partner, token, ARGV[3], tonumber(ARGV[4]), tonumber(ARGV[5]))
      m, id = matchOf(p)
    end
  end
  if p.ws ~= 0 and noteSeen then redis.call('ZADD', PFX .. 'waiting', I(now), token) end
end
if m and m.f == 0 and m['sn' .. I(p.n)] ~= 1 then
  m['sn' .. I(p.n)] = 1
  Mdirty[id] = true
end
local out = report(p, m)
flush()
return out
)LUA";

const char* const kJoin = R"LUA(
-- ARGV 3 private code, 4 rematch ('1'), 5..7 the seed (code, shift, first player)
local code = tonumber(ARGV[3])
local p = player(token, true)
p.ls = now
touch(token)
local m, id = matchOf(p)
if m and m.f == 0 then flush() return {'ERR', 'ALREADY_IN_MATCH'} end
if ALIM > 0 and abandons(token) >= ALIM then flush() return {'ERR', 'ABANDONED_MATCHES'} end
if m then
  p.m = 0
  p.n = 0
end
dequeue(token, p)
if ARGV[4] == '1' and p.lo ~= '' and p.lu > now then p.ru = now + WEXP else p.ru = 0 end
local partner = takePartner(token, p, code)
if partner then
  p.ru = 0
  makeMatch(partner, token, ARGV[5], tonumber(ARGV[6]), tonumber(ARGV[7]))
else
  enqueue(token, p, code)
end
flush()
return {'OK'}
)LUA";

const char* const kCancel = R"LUA(
local p = player(token, false)
if not p then return {'ERR', 'NO_MATCH'} end
p.ls = now
touch(token)
if p.ws ~= 0 then
  dequeue(token, p)
  flush()
  return {'OK'}
end
local m, id = matchOf(p)
if m and m.f == 0 and m['sn' .. I(p.n)] ~= 1 then
  -- paired a moment before the cancel arrived and never told so: ended as left, not counted
  finish(id, m, 3 - p.n, true, now)
  flush()
  return {'OK'}
end
flush()
return {'ERR', 'NO_MATCH'}
)LUA";

const char* const kDraft = R"LUA(
-- ARGV 3 draft, 4 finished ('1')
local p = player(token, false)
if not p then return {'ERR', 'NO_MATCH'} end
p.ls = now
touch(token)
local m, id = matchOf(p)
local out = {'OK'}
if not m or m.f == 1 then
  out = {'ERR', 'NO_MATCH'}
elseif m.tp ~= p.n then
  out = {'ERR', 'NOT_YOUR_TURN'}
elseif not validDraft(ARGV[3], m) then
  out = {'ERR', 'INVALID_DRAFT'}
elseif ARGV[4] == '1' then
  m['to' .. I(p.n)] = 0
  endTurn(id, m, ARGV[3], now)
else
  m.dr = ARGV[3]
  Mdirty[id] = true
end
flush()
return out
)LUA";

const char* const kExit = R"LUA(
local p = player(token, false)
if not p then return {'ERR', 'NO_MATCH'} end
p.ls = now
touch(token)
local m, id = matchOf(p)
if not m or m.f == 1 then flush() return {'ERR', 'NO_MATCH'} end
countAbandon(token, now)
finish(id, m, 3 - p.n, true, now)
flush()
return {'OK'}
)LUA";

const char* const kStats = R"LUA(
-- waiting players and running matches; entries nobody refreshed in time are dropped from the counts
redis.call('ZREMRANGEBYSCORE', PFX .. 'waiting', '-inf', I(now - WEXP))
redis.call('ZREMRANGEBYSCORE', PFX .. 'running', '-inf', I(now - 4 * TURN))
return {redis.call('ZCARD', PFX .. 'waiting'), redis.call('ZCARD', PFX .. 'running')}
)LUA";

const char* const kBodies[COUNT] = {kCheck, kJoin, kCancel, kDraft, kExit, kStats};
const char* const kNames[COUNT] = {"check", "join", "cancel", "draft", "exit", "stats"};

// The library's name carries a hash of its code, so nodes of two versions sharing one Redis (a
// rolling upgrade) each run their own functions instead of replacing each other's.
const std::string& LibraryName() {
    static const std::string name = [] {
        std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a, stable across builds
        auto mix = [&hash](const char* text) {
            for (const char* c = text; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
        };
        mix(kPrelude);
        for (const char* body : kBodies) mix(body);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        return std::string("pegora_") + hex;
    }();
    return name;
}

}  // namespace

std::string FunctionName(Script script) {
    return LibraryName() + "_" + kNames[script];
}

std::string Library() {
    // The prelude's helpers are made once when the library loads; each call runs only its body.
    std::string source = "#!lua name=" + LibraryName() + "\n";
    source += kPrelude;
    for (int s = 0; s < COUNT; ++s) {
        source += "\nlocal function body_" + std::string(kNames[s]) + "()\n" + kBodies[s] + "\nend\n";
        source += "redis.register_function('" + FunctionName(static_cast<Script>(s)) + "', function(_, args) begin(args) return body_" +
                  kNames[s] + "() end)\n";
    }
    return source;
}

}  // namespace pegora_server::redis_scripts
