// The join rate limit against a code walker: per token and per client address, told as HTTP 429,
// counted in /metrics, with the client named by X-Forwarded-For only behind a trusted proxy.
#include <gtest/gtest.h>

#include "ServerProcess.h"
#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "multiplayer/protocol/PegoraServerMobileCommandWrapper.h"
#include "server/ClientAddress.h"
#include "server/JoinLimiter.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;
using pegora_server::IpAddress;
using pegora_server::JoinLimiter;
using pegora_server::JoinLimits;
using pegora_server::TrustedProxies;

// A join on `c`, with an X-Forwarded-For header when given.
HttpReply JoinOn(HttpConnection& c, const std::string& token, int code, const std::string& forwardedFor = "") {
    const PegoraServerParamsJoinMatch params(token, code, false);
    const std::string body =
        PegoraServerMobileCommandWrapper("CmdPegoraJoinMatch", params.SerializeDataToJson()).SerializeDataToJson();
    c.SendRaw("POST /drovikapi/PegoraAPI HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
              (forwardedFor.empty() ? "" : "X-Forwarded-For: " + forwardedFor + "\r\n") + "\r\n" + body);
    return c.ReadReply();
}

// A join on its own connection from `source`.
HttpReply JoinFrom(int port, const std::string& token, int code, const std::string& source) {
    HttpConnection c(port, source);
    return JoinOn(c, token, code);
}

std::string ReasonOf(const HttpReply& r) {
    try {
        return PegoraServerRawResponseHeader::BuildFromRawBytes(r.body).reason;
    } catch (const PegoraServerMessageError&) {
        return "no header: " + r.body;
    }
}

TEST(ServerJoinLimitTest, AWalkOverPrivateCodesIsStoppedPerTokenAndPerAddress) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--joins-per-minute-per-token", "3", "--joins-per-minute-per-address", "5"}));
    const int port = server.Port();
    Player waiting(port, MakeToken("waits"));
    ASSERT_EQ(waiting.Join(54321).status, "OK");
    // One walker with one token: three codes, then refused, and a refused join changes nothing.
    const std::string walker = MakeToken("walker");
    for (int code = 10000; code < 10003; ++code) EXPECT_EQ(JoinFrom(port, walker, code, "127.0.0.3").status, 200);
    const HttpReply refused = JoinFrom(port, walker, 54321, "127.0.0.3");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(ReasonOf(refused), "RATE_LIMITED");
    ASSERT_TRUE(refused.headers.count("retry-after"));
    EXPECT_GE(std::stoi(refused.headers.at("retry-after")), 1);
    EXPECT_EQ(waiting.Check().matchInfoType, 2);  // still waiting: the walker did not meet the code
    // Fresh tokens from the same address: two more joins make its five, then refused.
    EXPECT_EQ(JoinFrom(port, MakeToken("w2"), 10003, "127.0.0.3").status, 200);
    EXPECT_EQ(JoinFrom(port, MakeToken("w3"), 10004, "127.0.0.3").status, 200);
    EXPECT_EQ(JoinFrom(port, MakeToken("w4"), 54321, "127.0.0.3").status, 429);
    EXPECT_EQ(waiting.Check().matchInfoType, 2);
    // Another address and its player are not held back by the walker.
    EXPECT_EQ(JoinFrom(port, MakeToken("friend"), 54321, "127.0.0.4").status, 200);
    EXPECT_EQ(waiting.Check().matchInfoType, 1);
    // Other commands are never limited.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(waiting.CheckHeader().status, "OK");
    const std::string m = GetOnce(port, "/metrics").body;
    EXPECT_NE(m.find("pegora_join_refusals_total{limit=\"token\"} 1\n"), std::string::npos) << m;
    EXPECT_NE(m.find("pegora_join_refusals_total{limit=\"address\"} 1\n"), std::string::npos) << m;
    EXPECT_NE(m.find("command=\"CmdPegoraJoinMatch\",status=\"ERROR\",code=\"429\"} 2\n"), std::string::npos) << m;
}

TEST(ServerJoinLimitTest, XForwardedForNamesTheClientOnlyBehindATrustedProxy) {
    struct Case {
        std::vector<std::string> options;
        bool believed;
    };
    for (const Case& c : {Case{{"--trusted-proxy", "127.0.0.0/8"}, true}, Case{{}, false},
                          Case{{"--trusted-proxy", "10.0.0.1"}, false}}) {
        ServerProcess server;
        std::vector<std::string> options = {"--joins-per-minute-per-address", "2", "--joins-per-minute-per-token", "0",
                                            "--max-connections-per-address", "2"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        ASSERT_TRUE(server.Start(options));
        const int port = server.Port();
        int allowed = 0;
        // Six clients behind the proxy on its one connection, one join each; a forged entry on the
        // left is the same for all and changes nothing.
        HttpConnection proxied(port);
        for (int i = 0; i < 6; ++i)
            allowed += JoinOn(proxied, MakeToken("x" + std::to_string(i)), 0, "6.6.6.6, 203.0.113." + std::to_string(i + 1))
                           .status == 200;
        EXPECT_EQ(allowed, c.believed ? 6 : 2) << (c.options.empty() ? "no proxy" : c.options[1]);
        // The proxy's own many connections are not held to one address's share.
        std::vector<std::unique_ptr<HttpConnection>> open;
        int served = 1;  // the one above
        for (int i = 0; i < 3; ++i) {
            open.push_back(std::make_unique<HttpConnection>(port));
            served += open.back()->Get("/healthz").status == 200;
        }
        EXPECT_EQ(served, c.believed ? 4 : 2);
    }
}

TEST(JoinLimiterTest, BucketsRefillAtTheirRateAndStayBounded) {
    JoinLimiter limiter(JoinLimits{6, 0});  // six a minute: one every ten seconds
    int retry = 0;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(limiter.TryJoin("t", "a", 0, retry), JoinLimiter::Verdict::ALLOWED) << i;
    EXPECT_EQ(limiter.TryJoin("t", "a", 0, retry), JoinLimiter::Verdict::TOKEN_LIMIT);
    EXPECT_EQ(retry, 10);
    EXPECT_EQ(limiter.TryJoin("t", "a", 9'000, retry), JoinLimiter::Verdict::TOKEN_LIMIT);
    EXPECT_EQ(retry, 1);
    EXPECT_EQ(limiter.TryJoin("t", "a", 10'000, retry), JoinLimiter::Verdict::ALLOWED);
    EXPECT_EQ(limiter.TryJoin("u", "a", 10'000, retry), JoinLimiter::Verdict::ALLOWED);  // another token
    // A long pause refills the bucket only up to its depth.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(limiter.TryJoin("t", "a", 3'600'000, retry), JoinLimiter::Verdict::ALLOWED);
    EXPECT_EQ(limiter.TryJoin("t", "a", 3'600'000, retry), JoinLimiter::Verdict::TOKEN_LIMIT);

    // The address bucket refuses without taking from the token's.
    JoinLimiter both(JoinLimits{2, 3});
    EXPECT_EQ(both.TryJoin("a1", "x", 0, retry), JoinLimiter::Verdict::ALLOWED);
    EXPECT_EQ(both.TryJoin("a2", "x", 0, retry), JoinLimiter::Verdict::ALLOWED);
    EXPECT_EQ(both.TryJoin("a3", "x", 0, retry), JoinLimiter::Verdict::ALLOWED);
    EXPECT_EQ(both.TryJoin("a4", "x", 0, retry), JoinLimiter::Verdict::ADDRESS_LIMIT);
    EXPECT_EQ(both.TryJoin("a4", "y", 0, retry), JoinLimiter::Verdict::ALLOWED);
    EXPECT_EQ(both.TryJoin("a4", "z", 0, retry), JoinLimiter::Verdict::ALLOWED);  // its two were both left

    // A flood of new tokens: buckets stay under the cap, full ones are swept for new ones, and a
    // token that finds no room is let through (the address still limits it).
    JoinLimiter small(JoinLimits{1, 0}, 32);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(small.TryJoin("flood" + std::to_string(i), "", 0, retry), JoinLimiter::Verdict::ALLOWED);
    EXPECT_EQ(small.TryJoin("flood0", "", 0, retry), JoinLimiter::Verdict::TOKEN_LIMIT);  // kept, so still limited
    for (int i = 0; i < 1000; ++i) small.TryJoin("later" + std::to_string(i), "", 120'000, retry);
    EXPECT_EQ(small.TryJoin("later0", "", 120'000, retry), JoinLimiter::Verdict::TOKEN_LIMIT);  // swept in
}

TEST(ClientAddressTest, ForwardedForIsWalkedFromTheRightPastTrustedProxies) {
    TrustedProxies proxies;
    std::string error;
    ASSERT_TRUE(proxies.Add("10.0.0.0/8", error));
    ASSERT_TRUE(proxies.Add("fd00::/8", error));
    ASSERT_TRUE(proxies.Add("192.0.2.7", error));
    for (const char* bad : {"10.0.0.0/33", "fd00::/129", "host", "10.0.0.0/", "1.2.3.4/x", ""})
        EXPECT_FALSE(TrustedProxies().Add(bad, error)) << bad;
    IpAddress proxy, stranger;
    ASSERT_TRUE(IpAddress::Parse("10.1.2.3", proxy));
    ASSERT_TRUE(IpAddress::Parse("198.51.100.9", stranger));
    struct Case {
        const IpAddress& peer;
        std::string forwardedFor, client;
    };
    const std::vector<Case> cases = {
        {proxy, "", "10.1.2.3"},
        {proxy, "203.0.113.5", "203.0.113.5"},
        {proxy, "1.1.1.1, 203.0.113.5", "203.0.113.5"},           // the left one may be forged
        {proxy, "203.0.113.5, 10.9.9.9", "203.0.113.5"},          // past a second trusted hop
        {proxy, "203.0.113.5,192.0.2.7,10.9.9.9", "203.0.113.5"},
        {proxy, "203.0.113.5:4711", "203.0.113.5"},
        {proxy, "[2001:db8::1]:443", "2001:db8::1"},
        {proxy, "2001:db8::1", "2001:db8::1"},
        {proxy, "::ffff:203.0.113.5", "203.0.113.5"},
        {proxy, "garbage", "10.1.2.3"},                           // no address: the proxy itself
        {proxy, "203.0.113.5, garbage, 10.9.9.9", "10.9.9.9"},
        {proxy, "10.5.5.5, 10.6.6.6", "10.5.5.5"},                // all trusted: the first hop
        {stranger, "203.0.113.5", "198.51.100.9"},                // not a proxy: not believed
    };
    for (const Case& c : cases) EXPECT_EQ(proxies.ClientOf(c.peer, c.forwardedFor), c.client) << c.forwardedFor;

    IpAddress a, b;
    ASSERT_TRUE(IpAddress::Parse("2001:db8:1:2:aaaa::1", a));
    ASSERT_TRUE(IpAddress::Parse("2001:db8:1:2:bbbb::2", b));
    EXPECT_EQ(a.CountingKey(), b.CountingKey());  // one /64, one client
    EXPECT_EQ(a.CountingKey(), "2001:db8:1:2::/64");
    ASSERT_TRUE(IpAddress::Parse("203.0.113.5", a));
    EXPECT_EQ(a.CountingKey(), "203.0.113.5");
}

}  // namespace
}  // namespace server_test
