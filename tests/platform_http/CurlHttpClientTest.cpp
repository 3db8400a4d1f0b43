// CurlHttpClient against a loopback server: request shape, main-thread delivery, failures, shutdown.
#include "platform/http/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <optional>
#include <thread>

#include "LoopbackServer.h"
#include "platform/http/CurlApi.h"

namespace {

using platform::CurlApi;
using platform::CurlHttpClient;
using platform::HttpRequest;
using platform::HttpResponse;

// Polls the client as a frame loop would until `done` holds or five seconds pass.
template <class Pred>
bool pumpUntil(platform::HttpClient& client, Pred done) {
    // The steady clock keeps the five-second limit unaffected by changes to the system time. It
    // has to outlast the client limits set in these tests, the longest being 1500 ms; otherwise a
    // time-out under test would look like a reply that never came.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The predicate is tested before the deadline, so a handler run by the last poll still counts
    // as success, and a condition that already holds returns true without polling.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Sets only the URL and body. Content type and time limit keep the defaults of HttpRequest, so the
// Content-Type check in the first test covers the default, and tests needing other values change
// the returned request.
HttpRequest jsonPost(const std::string& url, std::string body) {
    HttpRequest r;
    r.url = url;
    r.body = std::move(body);
    return r;
}

TEST(CurlHttpClient, PostsBodyWithLengthAndContentTypeAndDeliversReplyOnPollingThread) {
    LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, R"({"status":"OK"})"}; });
    CurlHttpClient client;
    std::optional<HttpResponse> got;
    std::thread::id deliveredOn;
    // Non-ASCII text must arrive byte for byte, and its Content-Length counts bytes, not characters.
    const std::string body = "{\"cmdName\":\"CmdPegoraJoinMatch\",\"note\":\"ação\"}";
    client.post(jsonPost(server.url(), body), [&](const HttpResponse& r) {
        got = r;
        deliveredOn = std::this_thread::get_id();
    });
    // No poll has run yet, so the request must count as pending even if the server has already
    // answered. The count drops to 0 only once the handler has been called.
    EXPECT_EQ(client.pendingCount(), 1);
    ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));

    EXPECT_EQ(got->error, "");
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, R"({"status":"OK"})");
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_EQ(client.pendingCount(), 0);

    auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/drovikapi/PegoraAPI");
    EXPECT_EQ(received[0].body, body);
    EXPECT_EQ(received[0].header("Content-Type"), "application/json");
    // In UTF-8 the word "ação" is four characters but six bytes, so a length counted in characters
    // would come out two short and cut off the end of the JSON.
    EXPECT_EQ(received[0].header("Content-Length"), std::to_string(body.size()));
    // Content-Length and chunked transfer are alternative ways to frame a body, so a
    // Transfer-Encoding header here would mean the length was not what delimits it.
    EXPECT_EQ(received[0].header("Transfer-Encoding"), "");
}

TEST(CurlHttpClient, CompletionWaitsForPollAndNeverRunsOnTheWorker) {
    LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, "{}"}; });
    CurlHttpClient client;
    bool called = false;
    client.post(jsonPost(server.url(), "{}"), [&](const HttpResponse&) { called = true; });
    // Let the exchange finish without polling: the handler must still not have run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.received().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The server's list shows that the request has arrived, not that the reply has got back. This
    // pause gives the worker time to finish, so that the check below sees a completed but
    // undelivered exchange.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(called);
    ASSERT_TRUE(pumpUntil(client, [&] { return called; }));
}

// An HTTP error status is reported through the error text even though the transfer itself worked.
// Status and body are still passed on, so a handler can tell a 500 with the body "oops" from a
// connection that failed.
TEST(CurlHttpClient, FailuresCarryAnErrorText) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        int expectedStatus;
    };
    const Case cases[] = {
        {"server error status keeps the body", {500, "oops"}, 500},
        {"client error status", {404, ""}, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server([&](const ReceivedRequest&) { return c.reply; });
        CurlHttpClient client;
        std::optional<HttpResponse> got;
        client.post(jsonPost(server.url(), "{}"), [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
        EXPECT_NE(got->error, "");
        EXPECT_EQ(got->status, c.expectedStatus);
        EXPECT_EQ(got->body, c.reply.body);
    }
}

TEST(CurlHttpClient, TransferFailuresCarryAnErrorText) {
    int closedPort;
    {
        LoopbackServer gone([](const ReceivedRequest&) { return ScriptedReply{}; });
        // Takes the text after the last colon, for example "40123/drovikapi/PegoraAPI", and stoi
        // stops at the slash, giving 40123. The server is destroyed at the end of this block, so
        // nothing listens on that port when the request goes out.
        closedPort = std::stoi(gone.url().substr(gone.url().rfind(':') + 1));
    }
    LoopbackServer silent([](const ReceivedRequest&) { return ScriptedReply{200, "", 0, true}; });
    CurlHttpClient::Options quick;
    // Short enough for the silent server's request to time out well within pumpUntil's five
    // seconds.
    quick.timeoutMs = 300;
    CurlHttpClient client(quick);

    std::optional<HttpResponse> refused, timedOut, badScheme, badHeader;
    client.post(jsonPost("http://127.0.0.1:" + std::to_string(closedPort) + "/x", "{}"),
                [&](const HttpResponse& r) { refused = r; });
    client.post(jsonPost(silent.url(), "{}"), [&](const HttpResponse& r) { timedOut = r; });
    // libcurl itself can read file URLs, so the client has to refuse the scheme; otherwise the
    // file's contents could come back as a reply body.
    client.post(jsonPost("file:///etc/passwd", "{}"), [&](const HttpResponse& r) { badScheme = r; });
    HttpRequest injected = jsonPost(silent.url(), "{}");
    // The CR LF would end the Content-Type line and turn the rest into a header of its own. The
    // request must fail as a whole rather than be sent with the value altered.
    injected.contentType = "application/json\r\nX-Injected: 1";
    client.post(injected, [&](const HttpResponse& r) { badHeader = r; });

    ASSERT_TRUE(pumpUntil(client, [&] { return refused && timedOut && badScheme && badHeader; }));
    // Status 0 means no HTTP response was received, which sets these four apart from the 404 and
    // 500 cases, where the server did answer.
    for (auto* r : {&refused, &timedOut, &badScheme, &badHeader}) {
        EXPECT_NE((*r)->error, "");
        EXPECT_EQ((*r)->status, 0);
        EXPECT_EQ((*r)->body, "");
    }
    EXPECT_EQ(silent.received().size(), 1u);  // the injected request never reached the server
}

// The smaller of the two limits applies: min(200, 1500) ends the first request after about 200 ms,
// and min(60000, 1500) ends the second after about 1500 ms.
TEST(CurlHttpClient, ARequestsOwnShorterLimitEndsItAndALongerOneDoesNotExtendTheClients) {
    LoopbackServer silent([](const ReceivedRequest&) { return ScriptedReply{200, "", 0, true}; });
    CurlHttpClient::Options options;
    options.timeoutMs = 1500;
    CurlHttpClient client(options);
    std::optional<HttpResponse> shorter, longer;
    HttpRequest a = jsonPost(silent.url(), "{}");
    a.timeoutMs = 200;
    HttpRequest b = jsonPost(silent.url(), "{}");
    b.timeoutMs = 60000;
    const auto start = std::chrono::steady_clock::now();
    // Taken inside the handler, because the time measured after pumpUntil covers both requests and
    // would hide when the shorter one ended.
    double shorterAt = 0;
    client.post(std::move(a), [&](const HttpResponse& r) {
        shorter = r;
        shorterAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    client.post(std::move(b), [&](const HttpResponse& r) { longer = r; });
    ASSERT_TRUE(pumpUntil(client, [&] { return shorter.has_value() && longer.has_value(); }));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(shorter->error, "");
    EXPECT_NE(longer->error, "");
    // One second lies between the two limits, so the first request can pass only by ending on its
    // own 200 ms and not on the client's 1500 ms.
    EXPECT_LT(shorterAt, 1.0);
    EXPECT_LT(took, 4.0) << "the request's longer limit replaced the client's";
}

TEST(CurlHttpClient, RepliesComeInCompletionOrderNotSendingOrder) {
    LoopbackServer server([](const ReceivedRequest& r) {
        // The slow reply is held back long enough for the fast one to overtake it. A client that
        // ran its requests one after another would deliver "slow" first.
        return r.body == "slow" ? ScriptedReply{200, "slow", 400} : ScriptedReply{200, "fast"};
    });
    CurlHttpClient client;
    std::vector<std::string> order;
    client.post(jsonPost(server.url(), "slow"), [&](const HttpResponse& r) { order.push_back(r.body); });
    client.post(jsonPost(server.url(), "fast"), [&](const HttpResponse& r) { order.push_back(r.body); });
    ASSERT_TRUE(pumpUntil(client, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST(CurlHttpClient, OversizedReplyFails) {
    LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, std::string(5000, 'x')}; });
    CurlHttpClient::Options small;
    // The 5000-byte reply is five times this cap, so the request must fail although the server
    // answered with status 200.
    small.maxReplyBytes = 1000;
    CurlHttpClient client(small);
    std::optional<HttpResponse> got;
    client.post(jsonPost(server.url(), "{}"), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_NE(got->error, "");
}

TEST(CurlHttpClient, DestroyingWithRequestsInFlightNeverCallsTheirHandlers) {
    LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, "", 0, true}; });
    // Declared outside the client's scope so that it can still be read after the destructor has
    // run, when a late call would show.
    bool called = false;
    {
        CurlHttpClient client;
        client.post(jsonPost(server.url(), "{}"), [&](const HttpResponse&) { called = true; });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits until the server holds the request, so the client is destroyed in the middle of an
        // exchange and not before anything was sent.
        while (server.received().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(called);
}

// Polls go out every second; each must not open a new connection (and a new TLS handshake).
TEST(CurlHttpClient, SequentialRequestsReuseOneKeptAliveConnection) {
    LoopbackServer server([](const ReceivedRequest& r) { return ScriptedReply{200, r.body}; }, true);
    CurlHttpClient client;
    // Each request is finished before the next is posted. Overlapping ones could need a second
    // connection and break the count of one below.
    for (int i = 0; i < 5; ++i) {
        std::optional<HttpResponse> got;
        client.post(jsonPost(server.url(), "poll " + std::to_string(i)), [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
        EXPECT_EQ(got->error, "");
        // The server echoes the body, so a reply left over from an earlier request on the shared
        // connection would show up as the wrong number.
        EXPECT_EQ(got->body, "poll " + std::to_string(i));
    }
    EXPECT_EQ(server.received().size(), 5u);
    EXPECT_EQ(server.connections(), 1);
}

// A server that closes after each reply still gets every request, on fresh connections.
TEST(CurlHttpClient, ServerClosingAfterEachReplyIsReconnectedTransparently) {
    LoopbackServer server([](const ReceivedRequest& r) { return ScriptedReply{200, r.body}; }, false);
    CurlHttpClient client;
    for (int i = 0; i < 3; ++i) {
        std::optional<HttpResponse> got;
        client.post(jsonPost(server.url(), "n" + std::to_string(i)), [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
        EXPECT_EQ(got->error, "");
    }
    // Three requests on three connections show that the server really closed each one, so the
    // empty errors above come from reconnecting and not from reuse.
    EXPECT_EQ(server.connections(), 3);
}

// Linux lists each file mapped into the process in this table, so a loaded libcurl appears by its
// path whatever CurlApi reports. If the table can't be opened, the text stays empty and the answer
// is false.
bool curlMapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream all;
    all << maps.rdbuf();
    return all.str().find("libcurl") != std::string::npos;
}

// Runs in a fresh process (threadsafe death-test style re-executes the binary), so no earlier
// test has opened libcurl: constructing the client loads nothing, the first request loads it.
TEST(CurlHttpClientDeathTest, LibcurlIsOpenedByTheFirstRequestNotByTheClient) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code names the check that failed: 2 for libcurl present at the start, 3 for loaded
    // by the constructor, 4 for a failed request, 5 for not loaded afterwards. A later failure
    // overwrites an earlier one. The inner block destroys client and server first, because _Exit
    // runs no destructors.
    EXPECT_EXIT(
        {
            int code = 0;
            if (curlMapped() || CurlApi::isLoaded()) code = 2;
            {
                LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, "{}"}; });
                CurlHttpClient client;
                if (curlMapped()) code = 3;
                std::optional<HttpResponse> got;
                client.post(jsonPost(server.url(), "{}"), [&](const HttpResponse& r) { got = r; });
                if (!pumpUntil(client, [&] { return got.has_value(); }) || !got->error.empty()) code = 4;
                if (!curlMapped() || !CurlApi::isLoaded()) code = 5;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
