-- wrk script: the check command of PEGORA_BENCH_PLAYERS players (default 1000), round robin, each
-- wrk thread starting at its own place; PEGORA_BENCH_DELAY_MS paces every connection (0: as fast
-- as replies come). With PEGORA_BENCH_DRAFTS (a file of "<index> <draft> <draft>" lines from
-- pegora-server-bench-client drafts) the player on turn of each match also sends a draft after each
-- of his checks, alternating the two, so every draft is a write. Prints one RESULT line with
-- throughput and latency percentiles.
local players = tonumber(os.getenv("PEGORA_BENCH_PLAYERS") or "1000")
local prefix = os.getenv("PEGORA_BENCH_PREFIX") or "bench"
local pause = tonumber(os.getenv("PEGORA_BENCH_DELAY_MS") or "0")
local draftsFile = os.getenv("PEGORA_BENCH_DRAFTS")
local threads = {}
local counter = 0
local prepared = {}

function setup(thread)
  thread:set("id", #threads)
  table.insert(threads, thread)
end

-- The player names of pegora-server-bench-client: "<prefix>-<index>-" padded with x to 50.
local function token(i)
  local t = prefix .. "-" .. i .. "-"
  return t .. string.rep("x", 50 - #t)
end

local function post(body)
  return wrk.format("POST", "/drovikapi/PegoraAPI", {["Content-Type"] = "application/json"}, body)
end

local function check(i)
  return post('{"cmdName":"CmdPegoraCheckOngoingMatchStatus","cmdVersion":1,"jsonContents":' ..
              '"{\\"clientVersion\\":101,\\"accountToken\\":\\"' .. token(i) .. '\\"}"}')
end

local function draft(i, pins)
  return post('{"cmdName":"CmdPegoraSendTurnDraft","cmdVersion":1,"jsonContents":' ..
              '"{\\"clientVersion\\":101,\\"accountToken\\":\\"' .. token(i) ..
              '\\",\\"currentDraft\\":\\"' .. pins .. '\\",\\"hasFinishedTurn\\":false}"}')
end

function init(args)
  local drafts = {}
  if draftsFile then
    for line in io.lines(draftsFile) do
      local i, a, b = line:match("^(%d+) (%S+) (%S+)$")
      if i then drafts[tonumber(i)] = {a, b} end
    end
  end
  -- Two rounds over the players; a player on turn drafts his first draft in one, his second in the other.
  for round = 1, (draftsFile and 2 or 1) do
    for i = 0, players - 1 do
      prepared[#prepared + 1] = check(i)
      if drafts[i] then prepared[#prepared + 1] = draft(i, drafts[i][round]) end
    end
  end
  counter = (id or 0) * 97 % #prepared
end

function request()
  counter = counter % #prepared + 1
  return prepared[counter]
end

if pause > 0 then
  function delay() return pause end
end

function done(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT requests=%d seconds=%.2f rps=%.0f p50_ms=%.3f p99_ms=%.3f non2xx=%d socket_errors=%d\n",
    summary.requests, summary.duration / 1e6, summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    e.status, e.connect + e.read + e.write + e.timeout))
end
