// The in-memory and the Redis store driven side by side with the same commands on one injected
// clock that jumps: every reply and every match report must be the same on both.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>

#include "ServerProcess.h"
#include "multiplayer/protocol/PegoraServerPalette.h"
#include "server/RuleBook.h"
#include "server/MemoryStore.h"
#include "server/RedisStore.h"

namespace server_test {
namespace {

using pegora_server::MatchSeed;
using pegora_server::MatchSettings;
using pegora_server::MemoryStore;
using pegora_server::RedisStore;
using pegora_server::StoreReply;

// Everything a reply says, as one text.
std::string Describe(const StoreReply& r) {
    std::ostringstream out;
    out << (r.outcome == StoreReply::Outcome::OK ? "OK" : r.outcome == StoreReply::Outcome::REFUSED ? "REFUSED" : "UNAVAILABLE");
    if (!r.reason.empty()) out << " " << r.reason;
    if (r.hasReport) out << " " << r.report.SerializeDataToJson();
    return out.str();
}

// The short settings under which every time-out is met within seconds.
MatchSettings ShortSettings() {
    MatchSettings s;
    s.turnSeconds = 2;
    s.maxTurns = 6;
    s.abandonLimit = 1;
    s.abandonWindowHours = 1;
    s.waitExpireSeconds = 1;
    s.finishedKeepSeconds = 1;
    return s;
}

class StoreDifferentialTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RedisProcess::Available())
            GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it); stores not compared";
        ASSERT_TRUE(redis_.Start());
    }

    // Fresh stores (and an empty Redis) on a clock starting at `start` ms.
    void MakeStores(const MatchSettings& settings, std::int64_t start = 1'000'000) {
        RedisCommand(redis_.Port(), "FLUSHALL");
        now_ = start;
        auto clock = [this] { return now_; };
        memory_ = std::make_unique<MemoryStore>(settings, clock);
        pegora_server::RedisAddress address;
        address.host = "127.0.0.1";
        address.port = redis_.Port();
        redis_store_ = std::make_unique<RedisStore>(address, settings, 5000, clock);
    }

    // The random choices of a new match, from a number.
    static MatchSeed Seed(std::uint64_t n = 7) {
        std::mt19937_64 random(n);
        return pegora_server::rulebook::DrawSeed(random);
    }

    // Runs one command on both stores; fails the test when they answer differently.
    StoreReply Both(const std::function<StoreReply(pegora_server::MatchStore&)>& command, const std::string& what) {
        const StoreReply m = command(*memory_);
        const StoreReply r = command(*redis_store_);
        EXPECT_EQ(Describe(m), Describe(r)) << what << " at " << now_;
        if (Describe(m) != Describe(r)) ++disagreements_;
        return m;
    }
    StoreReply Check(const std::string& t, const MatchSeed& seed = Seed()) {
        return Both([&](auto& s) { return s.Check(t, seed); }, "check " + t);
    }
    StoreReply Join(const std::string& t, int code = 0, bool rematch = false, const MatchSeed& seed = Seed()) {
        return Both([&](auto& s) { return s.Join(t, code, rematch, seed); },
                    "join " + t + " " + std::to_string(code) + (rematch ? " rematch" : ""));
    }
    StoreReply Cancel(const std::string& t) {
        return Both([&](auto& s) { return s.Cancel(t); }, "cancel " + t);
    }
    StoreReply Draft(const std::string& t, const std::string& d, bool finished) {
        return Both([&](auto& s) { return s.SendDraft(t, d, finished); }, "draft " + t + " " + d + (finished ? " finished" : ""));
    }
    StoreReply Exit(const std::string& t) {
        return Both([&](auto& s) { return s.Exit(t); }, "exit " + t);
    }
    // Time passes; the in-memory store's housekeeping runs once a second meanwhile, as on a server.
    void Pass(std::int64_t ms) {
        const std::int64_t end = now_ + ms;
        while (now_ + 1000 <= end) {
            now_ += 1000;
            memory_->Housekeeping();
        }
        now_ = end;
    }

    RedisProcess redis_;
    std::unique_ptr<MemoryStore> memory_;
    std::unique_ptr<RedisStore> redis_store_;
    std::int64_t now_ = 0;
    int disagreements_ = 0;
};

TEST_F(StoreDifferentialTest, APlayerSilentUntilHisMatchIsLongGoneIsStillCountedAsHavingLeft) {
    MakeStores(ShortSettings());
    ASSERT_EQ(Join("a").outcome, StoreReply::Outcome::OK);
    ASSERT_EQ(Join("b").outcome, StoreReply::Outcome::OK);
    const StoreReply first = Check("a");
    ASSERT_EQ(first.report.matchInfoType, 1);
    Check("b");
    const std::string onTurn = first.report.currentTurnPlayerNumber == first.report.localPlayerNumber ? "a" : "b";
    Pass(80'000);
    const StoreReply again = Join(onTurn);
    EXPECT_EQ(again.outcome, StoreReply::Outcome::REFUSED);
    EXPECT_EQ(again.reason, "ABANDONED_MATCHES");
    // The other player kept nothing against him: he joins and waits.
    EXPECT_EQ(Join(onTurn == "a" ? "b" : "a").outcome, StoreReply::Outcome::OK);
}

TEST_F(StoreDifferentialTest, RematchWaitersNeverStandInTheWayOfAPublicJoin) {
    MatchSettings settings = ShortSettings();
    settings.finishedKeepSeconds = 60;
    settings.waitExpireSeconds = 30;
    MakeStores(settings);
    // 100 matches end at once; one player of each asks for a rematch the other never accepts.
    for (int i = 0; i < 100; ++i) {
        const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
        ASSERT_EQ(Join(a, 5000 + i).outcome, StoreReply::Outcome::OK);
        ASSERT_EQ(Join(b, 5000 + i).outcome, StoreReply::Outcome::OK);
        ASSERT_EQ(Check(a).report.matchInfoType, 1);
        ASSERT_EQ(Exit(b).outcome, StoreReply::Outcome::OK);
    }
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Join("a" + std::to_string(i), 0, true).outcome, StoreReply::Outcome::OK);
    EXPECT_EQ(Check("a42").report.matchInfoType, 2);
    ASSERT_EQ(Join("fresh1").outcome, StoreReply::Outcome::OK);
    ASSERT_EQ(Join("fresh2").outcome, StoreReply::Outcome::OK);
    EXPECT_EQ(Check("fresh1").report.matchInfoType, 1);
    EXPECT_EQ(Check("fresh2").report.matchInfoType, 1);
    EXPECT_EQ(Check("a42").report.matchInfoType, 2);
}

TEST_F(StoreDifferentialTest, RandomCommandSequencesGetTheSameAnswersFromBothStores) {
    MatchSettings settings = ShortSettings();
    const std::vector<std::string> players = {"p1", "p2", "p3", "p4", "p5", "p6"};
    const std::int64_t jumps[] = {0, 1, 250, 250, 500, 999, 1000, 1001, 1500, 2000, 2500, 4100, 6000, 80'000};
    for (std::uint64_t sequence = 1; sequence <= 60; ++sequence) {
        // Every other sequence never refuses a join for abandonments, so more matches are played.
        settings.abandonLimit = sequence % 2 == 0 ? 2 : 0;
        MakeStores(settings, 1'000'000 + static_cast<std::int64_t>(sequence) * 7);
        std::mt19937_64 random(sequence);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        std::map<std::string, StoreReply> lastReport;
        for (int step = 0; step < 250 && disagreements_ == 0; ++step) {
            const std::string& t = players[pick(players.size())];
            const auto& known = lastReport[t].report;
            const std::size_t roll = pick(100);
            if (roll < 20) {
                Pass(jumps[pick(std::size(jumps))]);
            } else if (roll < 50) {
                lastReport[t] = Check(t, Seed(random()));
            } else if (roll < 60) {
                Join(t, 0, false, Seed(random()));
            } else if (roll < 66) {
                Join(t, pick(2) == 0 ? 1000 : 1001, false, Seed(random()));
            } else if (roll < 72) {
                Join(t, pick(3) == 0 ? 1000 : 0, true, Seed(random()));
            } else if (roll < 76) {
                Cancel(t);
            } else if (roll < 94) {
                // A draft as the app makes it from the last report: palette colours of the code's
                // length, now and then the code itself, a wrong length or a stale report.
                std::string draft;
                const std::size_t length = known.secretCode.empty() ? 4 : known.secretCode.size();
                for (std::size_t i = 0; i < length; ++i)
                    draft += PegoraServerPalette::Colour(known.availablePinsShift, 1 + static_cast<int>(pick(7)));
                if (pick(6) == 0 && !known.secretCode.empty()) draft = known.secretCode;
                if (pick(12) == 0) draft.pop_back();
                Draft(t, draft, pick(2) == 0);
            } else if (roll < 97) {
                Exit(t);
            } else {
                Join(t, 0, false, Seed(random()));
                Cancel(t);
            }
        }
        // Both stores end agreeing on every player.
        for (const auto& t : players) Check(t);
        ASSERT_EQ(disagreements_, 0) << "sequence " << sequence;
    }
}

}  // namespace
}  // namespace server_test
