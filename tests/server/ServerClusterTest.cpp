// Several nodes on one Redis act as one server, and a Redis that fails or restarts loses nothing:
// commands answer STORE_UNAVAILABLE meanwhile, and every match and draft is there afterwards.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include "ServerProcess.h"
#include "multiplayer/protocol/PegoraServerPalette.h"
#include "server/RuleBook.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;
using Report = PegoraServerRawResponseInnerCheckOngoingMatchStatus;

// Each test gets its own fixture object and so its own Redis process, which the tests about
// failure may kill, stop or restart without touching one another. Exact counts, such as 100
// running matches, and the scans over KEYS need a Redis that no other test writes to.
class ServerClusterTest : public ::testing::Test {
protected:
    // Both a skip and a failed assertion here keep the test body from running, so no test has to
    // check for Redis itself.
    void SetUp() override {
        if (!RedisProcess::Available())
            GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it); cluster not tested";
        ASSERT_TRUE(redis_.Start());
    }
    RedisProcess redis_;
};

// A draft of the report's match that encodes `index` in palette colours (unique per index < 7^4).
std::string DraftFor(const Report& r, int index) {
    const std::string palette = PegoraServerPalette::Colours(r.availablePinsShift);
    std::string draft;
    for (std::size_t i = 0; i < r.secretCode.size(); ++i, index /= 7) draft += palette[index % 7];
    return draft;
}

// Compares two reports for the same player, not for two opponents: localPlayerNumber is part of
// the comparison and differs within a pair. Turn history and the unfinished draft count too, so a
// lost or repeated turn shows up.
bool SameMatch(const Report& a, const Report& b) {
    return a.matchInfoType == b.matchInfoType && a.secretCode == b.secretCode &&
           a.availablePinsShift == b.availablePinsShift && a.localPlayerNumber == b.localPlayerNumber &&
           a.currentTurnPlayerNumber == b.currentTurnPlayerNumber && a.currentTurnNumber == b.currentTurnNumber &&
           a.previousTurns == b.previousTurns && a.currentTurnDraft == b.currentTurnDraft;
}

TEST_F(ServerClusterTest, TwoHundredPlayersJoiningAtOnceAcrossTwoNodesPairExactlyOnce) {
    ServerProcess nodeA, nodeB;
    // 200 players from one test address: the per-address join limit would stop them at 60 a node.
    // The joins all change the one queue, so they take turns at it; on a small or busy machine the
    // last of them may wait past the default store time-out, which is not what this test is about.
    const std::vector<std::string> options = {"--redis", redis_.Url(), "--threads", "4",
                                              "--joins-per-minute-per-address", "0", "--store-timeout-ms", "15000"};
    ASSERT_TRUE(nodeA.Start(options));
    ASSERT_TRUE(nodeB.Start(options));
    constexpr int kPlayers = 200;
    std::vector<std::unique_ptr<Player>> onA, onB;  // each player through both nodes
    for (int i = 0; i < kPlayers; ++i) {
        const std::string token = MakeToken("cluster" + std::to_string(i));
        onA.push_back(std::make_unique<Player>(nodeA.Port(), token));
        onB.push_back(std::make_unique<Player>(nodeB.Port(), token));
    }
    // Even players join through node A, odd ones through node B, all at once.
    std::vector<std::thread> threads;
    std::atomic<int> joined{0};
    std::mutex refusalsMutex;
    std::map<std::string, int> refusals;  // "HTTP status reason" of the joins not answered OK
    for (int t = 0; t < 20; ++t) {
        threads.emplace_back([&, t] {
            for (int i = t; i < kPlayers; i += 20) {
                Player& p = *(i % 2 == 0 ? onA : onB)[i];
                const auto header = p.Join();
                if (header.status == "OK") {
                    ++joined;
                } else {
                    std::lock_guard lock(refusalsMutex);
                    ++refusals[std::to_string(p.LastHttpStatus()) + " " + header.reason];
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    std::string why;
    for (const auto& [reason, n] : refusals) why += reason + " x" + std::to_string(n) + "; ";
    ASSERT_EQ(joined, kPlayers) << why;

    std::vector<Report> reports(kPlayers);
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (int i = 0; i < kPlayers; ++i)
                if ((reports[i] = onB[i]->Check()).matchInfoType != 1) return false;
            return true;
        },
        10s));
    // Both nodes report the same match to every player.
    for (int i = 0; i < kPlayers; ++i) EXPECT_TRUE(SameMatch(reports[i], onA[i]->Check())) << i;

    // Who plays whom: each player on turn sends a draft unique to him; each other player must see
    // exactly one of them, and no draft may be seen by two players.
    std::map<std::string, int> senderOf;  // code + draft -> player on turn
    std::vector<int> offTurn;
    for (int i = 0; i < kPlayers; ++i) {
        const Report& r = reports[i];
        if (r.currentTurnPlayerNumber == r.localPlayerNumber) {
            const std::string draft = DraftFor(r, i);
            ASSERT_EQ(onA[i]->Draft(draft, false).status, "OK") << i;
            senderOf[r.secretCode + "/" + draft] = i;
        } else {
            offTurn.push_back(i);
        }
    }
    EXPECT_EQ(senderOf.size(), static_cast<std::size_t>(kPlayers / 2));
    EXPECT_EQ(offTurn.size(), static_cast<std::size_t>(kPlayers / 2));
    std::set<int> opponents;
    for (const int i : offTurn) {
        const Report r = onB[i]->Check();
        const auto it = senderOf.find(r.secretCode + "/" + r.currentTurnDraft);
        ASSERT_NE(it, senderOf.end()) << "player " << i << " sees no opponent's draft";
        EXPECT_TRUE(opponents.insert(it->second).second) << "two players see the draft of " << it->second;
        EXPECT_NE(r.localPlayerNumber, reports[it->second].localPlayerNumber);
    }
    const std::string metrics = GetOnce(nodeA.Port(), "/metrics").body;
    EXPECT_NE(metrics.find("pegora_matches_running 100\n"), std::string::npos) << metrics;
    EXPECT_NE(GetOnce(nodeB.Port(), "/metrics").body.find("pegora_players_waiting 0\n"), std::string::npos);
}

TEST_F(ServerClusterTest, RedisRestartedMidMatchKeepsEveryMatchAndDraft) {
    ServerProcess node;
    ASSERT_TRUE(node.Start({"--redis", redis_.Url()}));
    constexpr int kPairs = 5;
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < 2 * kPairs; ++i) players.push_back(std::make_unique<Player>(node.Port(), MakeToken("r" + std::to_string(i))));
    // Players 2p and 2p + 1 share the private code 1000 + p, which fixes who meets whom. The
    // waiter's code 7777 has no second user, so he stays waiting through the restart.
    for (int p = 0; p < kPairs; ++p) {
        ASSERT_EQ(players[2 * p]->Join(1000 + p).status, "OK");
        ASSERT_EQ(players[2 * p + 1]->Join(1000 + p).status, "OK");
    }
    Player waiter(node.Port(), MakeToken("waiter"));
    ASSERT_EQ(waiter.Join(7777).status, "OK");
    // In every match the player on turn finishes one turn, then leaves a draft in the next.
    std::vector<Report> before(2 * kPairs);
    for (int p = 0; p < kPairs; ++p) {
        Player* a = players[2 * p].get();
        Player* b = players[2 * p + 1].get();
        Report r = a->Check();
        ASSERT_EQ(r.matchInfoType, 1);
        // After the swap a is the player on turn, whichever of the two joined first. His finished
        // draft passes the turn to b, whose open draft is what must survive. The indices p and p +
        // 100 keep the two drafts of a match different.
        if (r.currentTurnPlayerNumber != r.localPlayerNumber) std::swap(a, b);
        r = a->Check();
        ASSERT_EQ(a->Draft(DraftFor(r, p), true).status, "OK");
        ASSERT_EQ(b->Draft(DraftFor(r, p + 100), false).status, "OK");
    }
    // Taken after the last draft and just before the kill, so these reports hold the newest state
    // that the node has confirmed.
    for (int i = 0; i < 2 * kPairs; ++i) before[i] = players[i]->Check();

    redis_.Kill();  // no clean shutdown: only the fsync'ed append-only file remains
    const auto down = players[0]->CheckHeader();
    EXPECT_EQ(players[0]->LastHttpStatus(), 503);
    EXPECT_EQ(down.status, "ERROR");
    EXPECT_EQ(down.reason, "STORE_UNAVAILABLE");
    // A refused turn must leave no trace: had it been kept and applied later, the comparison with
    // before would fail after the restart.
    EXPECT_EQ(players[1]->Draft("AAAA", true).reason, "STORE_UNAVAILABLE");
    EXPECT_EQ(GetOnce(node.Port(), "/healthz").status, 503);
    const std::string metrics = GetOnce(node.Port(), "/metrics").body;
    EXPECT_NE(metrics.find("pegora_store_up 0"), std::string::npos) << metrics;
    // Here the zero must not be found: the failed commands have to be counted, while their exact
    // number is left open.
    EXPECT_EQ(metrics.find("pegora_store_errors_total 0\n"), std::string::npos) << metrics;

    ASSERT_TRUE(redis_.Restart());
    // The node has to find Redis again by itself. Without this wait the first Check could still
    // meet STORE_UNAVAILABLE and look like lost data.
    ASSERT_TRUE(WaitUntil([&] { return GetOnce(node.Port(), "/healthz").status == 200; }, 5s));
    for (int i = 0; i < 2 * kPairs; ++i) {
        const Report after = players[i]->Check();
        EXPECT_TRUE(SameMatch(before[i], after)) << "player " << i << ": draft " << before[i].currentTurnDraft << " vs "
                                                 << after.currentTurnDraft;
        // One turn was finished before the kill, so the match stands in turn 2 with b's draft
        // open.
        EXPECT_EQ(after.currentTurnNumber, 2);
        EXPECT_FALSE(after.currentTurnDraft.empty());
    }
    EXPECT_EQ(waiter.Check().matchInfoType, 2);
    // Play goes on (the node loads its functions again if Redis lost them).
    Player* on = players[0].get();
    Report r = on->Check();
    // The first pair is played to its end: the player on turn sends the secret code as a finished
    // turn, which wins, and both players must then see type 3 and the same victor.
    if (r.currentTurnPlayerNumber != r.localPlayerNumber) on = players[1].get();
    ASSERT_EQ(on->Draft(on->Check().secretCode, true).status, "OK");
    EXPECT_EQ(players[0]->Check().matchInfoType, 3);
    EXPECT_EQ(players[1]->Check().finishedVictoryPlayerNum, on->Check().localPlayerNumber);
}

TEST_F(ServerClusterTest, EveryKeyOfAPlayerOrMatchExpiresAndFinishedOnesGoAfterTheKeepTime) {
    ServerProcess node;
    ASSERT_TRUE(node.Start({"--redis", redis_.Url(), "--finished-keep-seconds", "1"}));
    Player a(node.Port(), MakeToken("ttl-a")), b(node.Port(), MakeToken("ttl-b")), w(node.Port(), MakeToken("ttl-w"));
    ASSERT_EQ(a.Join(3333).status, "OK");
    ASSERT_EQ(b.Join(3333).status, "OK");
    ASSERT_EQ(w.Join(4444).status, "OK");
    ASSERT_EQ(a.Check().matchInfoType, 1);
    // While they play and wait, every key but the counters has a time to live.
    const std::string keys = RedisCommand(redis_.Port(), "KEYS pegora:*");
    std::vector<std::string> names;
    // The raw reply lists each key on a line of its own, so a name runs from its prefix to the
    // next line end.
    for (std::size_t at = keys.find("pegora:"); at != std::string::npos; at = keys.find("pegora:", at + 1))
        names.push_back(keys.substr(at, keys.find("\r\n", at) - at));
    // Keeps the loop below from passing on an empty or badly cut list.
    EXPECT_GE(names.size(), 5u) << keys;
    for (const auto& name : names) {
        if (name == "pegora:seq" || name == "pegora:waiting" || name == "pegora:running") continue;
        // PTTL answers with a colon and the milliseconds left, -1 for a key without expiry and -2
        // for a missing one, so both bad cases fail the test for more than zero.
        const std::string ttl = RedisCommand(redis_.Port(), "PTTL " + name);
        ASSERT_EQ(ttl.rfind(":", 0), 0u) << name << ": " << ttl;
        EXPECT_GT(std::stoll(ttl.substr(1)), 0) << name << " has no time to live";
    }
    ASSERT_EQ(a.Exit().status, "OK");
    ASSERT_EQ(w.Cancel().status, "OK");
    // The finished match is dropped after its keep time; the players' records expire on their own.
    ASSERT_TRUE(WaitUntil([&] { return RedisCommand(redis_.Port(), "KEYS pegora:m:*").rfind("*0", 0) == 0; }, 4s));
    EXPECT_EQ(b.Check().matchInfoType, 0);
    // The match must also leave the sorted set of running matches, not just lose its own key.
    EXPECT_NE(RedisCommand(redis_.Port(), "ZCARD pegora:running").find(":0"), std::string::npos);
}

TEST_F(ServerClusterTest, AFlushedScriptIsLoadedAgainAndARecordOfAnotherFormIsReplacedNotFailed) {
    ServerProcess node;
    ASSERT_TRUE(node.Start({"--redis", redis_.Url()}));
    Player a(node.Port(), MakeToken("old-a")), b(node.Port(), MakeToken("old-b"));
    ASSERT_EQ(a.Join(5151).status, "OK");
    ASSERT_EQ(b.Join(5151).status, "OK");
    const Report before = a.Check();
    ASSERT_EQ(before.matchInfoType, 1);

    // Redis loses its scripts (SCRIPT FLUSH, or a restart without its data): the next commands
    // still answer and still write, one at a time and from two connections at once.
    Player& on = before.currentTurnPlayerNumber == before.localPlayerNumber ? a : b;
    ASSERT_NE(RedisCommand(redis_.Port(), "SCRIPT FLUSH").find("+OK"), std::string::npos);
    ASSERT_EQ(on.Draft(std::string(before.secretCode.size(), '0'), false).status, "OK");
    EXPECT_EQ(a.Check().currentTurnDraft, std::string(before.secretCode.size(), '0'));
    ASSERT_NE(RedisCommand(redis_.Port(), "SCRIPT FLUSH").find("+OK"), std::string::npos);
    Player& off = &on == &a ? b : a;
    std::thread other([&] { EXPECT_EQ(off.Check().matchInfoType, 1); });
    EXPECT_EQ(on.Draft(std::string(before.secretCode.size(), '0'), true).status, "OK");
    other.join();
    EXPECT_EQ(a.Check().currentTurnNumber, 2);

    // A record of a form this version does not write (a hash, damaged text) is taken as no
    // record: the player is told he has no match and may join again, and it is replaced.
    const std::string key = "pegora:p:" + a.Token();
    RedisCommand(redis_.Port(), "DEL " + key);
    ASSERT_NE(RedisCommand(redis_.Port(), "HSET " + key + " ls 1000 ws 0").find(":2"), std::string::npos);
    EXPECT_EQ(a.Check().matchInfoType, 0);
    EXPECT_EQ(a.LastHttpStatus(), 200);
    ASSERT_EQ(a.Join(6161).status, "OK");
    EXPECT_NE(RedisCommand(redis_.Port(), "TYPE " + key).find("+string"), std::string::npos);
    EXPECT_EQ(a.Check().matchInfoType, 2);
}

// Milliseconds `f` took.
template <class F>
long long MsTaken(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(ServerClusterTest, AStalledRedisFailsCommandsFastAndACommandAnsweredAsFailedNeverTakesEffect) {
    ServerProcess node;
    ASSERT_TRUE(node.Start({"--redis", redis_.Url(), "--store-timeout-ms", "300"}));
    Player a(node.Port(), MakeToken("stall-a")), b(node.Port(), MakeToken("stall-b"));
    ASSERT_EQ(a.Join(4242).status, "OK");
    ASSERT_EQ(b.Join(4242).status, "OK");
    const Report start = a.Check();
    ASSERT_EQ(start.matchInfoType, 1);
    Player& on = start.currentTurnPlayerNumber == start.localPlayerNumber ? a : b;
    Player& off = &on == &a ? b : a;
    const std::string guess = DraftFor(start, start.secretCode == DraftFor(start, 1) ? 2 : 1);

    // Redis holds every write for 1.5 s: the finishing draft is answered as failed after the
    // command's 300 ms, and its write, reaching Redis later, is dropped.
    ASSERT_NE(RedisCommand(redis_.Port(), "CLIENT PAUSE 1500 WRITE").find("+OK"), std::string::npos);
    PegoraServerRawResponseHeader failed;
    EXPECT_LT(MsTaken([&] { failed = on.Draft(guess, true); }), 1200);
    EXPECT_EQ(on.LastHttpStatus(), 503);
    EXPECT_EQ(failed.reason, "STORE_UNAVAILABLE");
    std::this_thread::sleep_for(1600ms);
    EXPECT_EQ(off.Check().currentTurnNumber, 1);
    EXPECT_TRUE(off.Check().previousTurns.empty());
    // The app sends it again: it finishes the turn once, and a further repeat answers as the first.
    EXPECT_EQ(on.Draft(guess, true).status, "OK");
    EXPECT_EQ(on.Draft(guess, true).status, "OK");
    const Report after = off.Check();
    EXPECT_EQ(after.currentTurnNumber, 2);
    EXPECT_EQ(after.previousTurns, std::vector<std::string>{guess});

    // Redis stopped outright: commands and /healthz answer within about the command time.
    ASSERT_EQ(::kill(redis_.Pid(), SIGSTOP), 0);
    struct Resume {
        int pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{redis_.Pid()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(MsTaken([&] { EXPECT_EQ(a.CheckHeader().reason, "STORE_UNAVAILABLE"); }), 1500);
        EXPECT_LT(MsTaken([&] { EXPECT_NE(GetOnce(node.Port(), "/healthz").status, 0); }), 1500);
    }
    EXPECT_EQ(GetOnce(node.Port(), "/healthz").status, 503);
    EXPECT_EQ(off.Draft(guess, true).reason, "STORE_UNAVAILABLE");
    ::kill(redis_.Pid(), SIGCONT);
    ASSERT_TRUE(WaitUntil([&] { return GetOnce(node.Port(), "/healthz").status == 200; }, 5s));
    std::this_thread::sleep_for(500ms);  // anything still queued in Redis has run by now
    EXPECT_TRUE(SameMatch(after, off.Check()));
}

TEST_F(ServerClusterTest, AMatchBothPlayersLeftSilentlyEndsOnTimeAndItsKeysGoAfterTheKeepTime) {
    ServerProcess node;
    ASSERT_TRUE(node.Start({"--redis", redis_.Url(), "--turn-seconds", "1", "--abandon-limit", "1",
                            "--finished-keep-seconds", "1"}));
    Player a(node.Port(), MakeToken("gone-a")), b(node.Port(), MakeToken("gone-b"));
    ASSERT_EQ(a.Join(5353).status, "OK");
    ASSERT_EQ(b.Join(5353).status, "OK");
    const Report start = a.Check();
    ASSERT_EQ(start.matchInfoType, 1);
    b.Check();
    // Nobody reads the match again: the node's housekeeping ends it by its time-outs, and the
    // finished match's key goes after the keep time instead of lingering.
    EXPECT_TRUE(WaitUntil([&] { return RedisCommand(redis_.Port(), "KEYS pegora:m:*").rfind("*0", 0) == 0; }, 10s));
    Player& first = start.currentTurnPlayerNumber == start.localPlayerNumber ? a : b;
    EXPECT_EQ(first.Join().reason, "ABANDONED_MATCHES");  // the first to be silent through two turns left
}

TEST_F(ServerClusterTest, ANodeStartedBeforeRedisServesOnceRedisAnswers) {
    // The port is noted while Redis runs, so that the node can be pointed at it before anything
    // listens there.
    const int port = redis_.Port();
    redis_.Stop();
    ServerProcess node;
    ASSERT_TRUE(node.Start({"--redis", "redis://127.0.0.1:" + std::to_string(port)}));
    EXPECT_EQ(GetOnce(node.Port(), "/healthz").status, 503);
    Player a(node.Port(), MakeToken("early"));
    // The failed join must not count: as the only player, he joins again once Redis answers and is
    // then simply waiting, type 2.
    EXPECT_EQ(a.Join().reason, "STORE_UNAVAILABLE");
    ASSERT_TRUE(redis_.Restart());
    ASSERT_TRUE(WaitUntil([&] { return GetOnce(node.Port(), "/healthz").status == 200; }, 5s));
    EXPECT_EQ(a.Join().status, "OK");
    EXPECT_EQ(a.Check().matchInfoType, 2);
}

TEST_F(ServerClusterTest, TheClusterScriptServesThroughNginxAndStopsEverything) {
    if (FindProgram("nginx").empty() || FindProgram("setpriv").empty())
        GTEST_SKIP() << "nginx or setpriv is not installed (scripts/setup.sh installs them); cluster script not tested";
    // The script is given a port and a build directory but not this Redis, so the fixture's
    // process is not needed here.
    redis_.Stop();
    const std::string binary = PEGORA_SERVER_BINARY;
    // Cuts the path at its last /server/, so that /b/server/x gives /b.
    const std::string buildDir = binary.substr(0, binary.rfind("/server/"));
    const std::string script = std::string(PEGORA_TEST_SOURCE_DIR) + "/../../scripts/server-cluster.sh";
    const int port = FreePort();
    ::setenv("PEGORA_CLUSTER_PORT", std::to_string(port).c_str(), 1);
    ::setenv("PEGORA_BUILD_DIR", buildDir.c_str(), 1);
    // Declared before the child process and so destroyed after it, which keeps the log's directory
    // in place while the script can still write to it.
    TempDir logDir;
    ChildProcess cluster;
    ASSERT_TRUE(cluster.Start({"/bin/bash", script}, logDir.Path() + "/cluster.log"));
    const auto ready = cluster.ReadLine(20s);
    ASSERT_TRUE(ready.has_value()) << ReadFile(logDir.Path() + "/cluster.log");
    ASSERT_EQ(ready->rfind("pegora cluster ready on http://127.0.0.1:" + std::to_string(port), 0), 0u) << *ready;
    // Skips the 7 characters of the marker. From a rest of 4001 4002) stoi reads 4001 and stops at
    // the space, then reads 4002 and stops at the bracket.
    const auto nodes = ready->substr(ready->find("(nodes ") + 7);
    const int node1 = std::stoi(nodes), node2 = std::stoi(nodes.substr(nodes.find(' ') + 1));

    Player a(port, MakeToken("via-nginx-a")), b(port, MakeToken("via-nginx-b"));
    ASSERT_EQ(a.Join(2468).status, "OK");
    ASSERT_EQ(b.Join(2468).status, "OK");
    // Both players go through the one public port, so they must see the same match whichever node
    // answers them.
    ASSERT_TRUE(WaitUntil([&] { return a.Check().matchInfoType == 1 && b.Check().matchInfoType == 1; }, 5s));
    EXPECT_EQ(a.Check().secretCode, b.Check().secretCode);
    EXPECT_EQ(GetOnce(port, "/healthz").status, 200);

    // Stopping the script must end nginx and both nodes as well, and with exit code 0. The node
    // ports were kept from the ready line because nothing reports them once the script is gone.
    EXPECT_EQ(cluster.Stop(std::chrono::milliseconds(10000)), 0) << ReadFile(logDir.Path() + "/cluster.log");
    for (const int p : {port, node1, node2}) EXPECT_FALSE(HttpConnection(p).Connected()) << "port " << p << " still open";
}

}  // namespace
}  // namespace server_test
