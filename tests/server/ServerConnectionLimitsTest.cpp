// What a few hostile sockets cannot do: share the port with a second server, hold a slot without
// sending, take every slot from one address, or keep a connection by never reading its replies.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <thread>

#include "ServerProcess.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;

std::string Metrics(int port) { return GetOnce(port, "/metrics").body; }

// The value of one sample line of /metrics ("name{labels}"), or -1 when absent.
double Sample(const std::string& metrics, const std::string& name) {
    const std::size_t at = metrics.find("\n" + name + " ");
    if (at == std::string::npos) return -1;
    return std::stod(metrics.substr(at + name.size() + 2));
}

TEST(ServerConnectionLimitsTest, ASecondServerOnAPortInUseFailsToStartAndTakesNoTraffic) {
    ServerProcess first;
    ASSERT_TRUE(first.Start());
    Player a(first.Port(), MakeToken("bind-a")), b(first.Port(), MakeToken("bind-b"));
    ASSERT_EQ(a.Join().status, "OK");
    ASSERT_EQ(b.Join().status, "OK");
    ASSERT_TRUE(WaitUntil([&] { return a.Check().matchInfoType == 1; }, 3s));

    TempDir dir;
    ChildProcess second;
    ASSERT_TRUE(second.Start({PEGORA_SERVER_BINARY, "--listen", "127.0.0.1:" + std::to_string(first.Port())},
                             dir.Path() + "/second.log"));
    EXPECT_FALSE(second.ReadLine(5s).has_value());  // never says it listens
    const auto code = second.WaitExit(5s);
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0);
    EXPECT_NE(ReadFile(dir.Path() + "/second.log").find("address already in use"), std::string::npos)
        << ReadFile(dir.Path() + "/second.log");
    // Every check on new connections reaches the one server that knows the match.
    for (int i = 0; i < 40; ++i) {
        Player again(first.Port(), a.Token());
        ASSERT_EQ(again.Check().matchInfoType, 1) << i;
    }
}

TEST(ServerConnectionLimitsTest, SilentConnectionsLoseTheirSlotAndOneAddressCannotTakeThemAll) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--max-connections", "20", "--max-connections-per-address", "10",
                              "--request-timeout-seconds", "1", "--threads", "1"}));
    const int port = server.Port();
    // Fifteen connections from one address that never send a byte: ten are taken, five refused.
    std::vector<std::unique_ptr<HttpConnection>> silent;
    for (int i = 0; i < 15; ++i) silent.push_back(std::make_unique<HttpConnection>(port, "127.0.0.1"));
    std::this_thread::sleep_for(200ms);
    int refused = 0;
    std::vector<HttpConnection*> held;
    for (auto& c : silent) {
        if (c->ReadReply(10ms).status == 503) ++refused;
        else held.push_back(c.get());
    }
    EXPECT_EQ(refused, 5);
    // Another address is served at once meanwhile.
    HttpConnection other(port, "127.0.0.2");
    ASSERT_TRUE(other.Connected());
    EXPECT_EQ(other.Get("/healthz").status, 200);
    // The held ones are closed, without a reply, once the request time-out from accept is over.
    const auto start = std::chrono::steady_clock::now();
    for (HttpConnection* c : held) {
        EXPECT_EQ(c->ReadAll(3s), "");
        EXPECT_TRUE(c->WaitClosed(100ms));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(HttpConnection(port, "127.0.0.1").Get("/healthz").status, 200);
    const std::string m = Metrics(port);
    EXPECT_NE(m.find("pegora_connections_refused_total{limit=\"address\"} 5\n"), std::string::npos) << m;
    EXPECT_NE(m.find("pegora_connections_refused_total{limit=\"total\"} 0\n"), std::string::npos) << m;
}

TEST(ServerConnectionLimitsTest, TheDefaultShareIsAQuarterOfTheConnections) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--max-connections", "16", "--threads", "1"}));
    std::vector<std::unique_ptr<HttpConnection>> open;
    int served = 0;
    for (int i = 0; i < 6; ++i) {
        open.push_back(std::make_unique<HttpConnection>(server.Port()));
        served += open.back()->Get("/healthz").status == 200 ? 1 : 0;
    }
    EXPECT_EQ(served, 4);
}

TEST(ServerConnectionLimitsTest, AClientThatNeverReadsItsRepliesIsDropped) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--write-timeout-seconds", "1", "--threads", "1"}));
    const int port = server.Port();
    // Pipelined requests for /metrics (a few KiB each) on connections that never read: the
    // replies pile up on the server's side until it stops reading and then drops the client.
    constexpr int kClients = 8;
    std::vector<std::unique_ptr<HttpConnection>> clients;
    std::string requests;
    for (int i = 0; i < 200; ++i) requests += "GET /metrics HTTP/1.1\r\n\r\n";
    std::vector<std::thread> senders;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<HttpConnection>(port));
        senders.emplace_back([&c = *clients.back(), &requests] {
            // Until the server stops reading (send blocks, then fails once it closes) or 8 MB are out.
            for (int n = 0; n < 2000 && c.SendRaw(requests); ++n) {
            }
        });
    }
    // Closed once no reply byte was taken for a second: the senders' writes fail and they end.
    const bool closed = WaitUntil([&] { return Sample(Metrics(port), "pegora_connections_open") == 1; }, 4s);
    for (auto& c : clients) c->Shutdown();  // a sender still blocked returns now
    for (auto& t : senders) t.join();
    EXPECT_TRUE(closed) << Metrics(port);
    // The server still answers everyone else.
    EXPECT_EQ(GetOnce(port, "/healthz").status, 200);
}

}  // namespace
}  // namespace server_test
