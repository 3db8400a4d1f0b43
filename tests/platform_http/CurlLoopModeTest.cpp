// CurlHttpClient driven by the main loop (runOnLoop): requests leave from post(), the loop sleeps
// on the sockets the client names, and no thread outlives the library's loading.
#include "platform/http/CurlHttpClient.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include "LoopbackServer.h"

namespace {

using platform::CurlHttpClient;
using platform::HttpRequest;
using platform::HttpResponse;

HttpRequest jsonPost(const std::string& url, std::string body) {
    HttpRequest r;
    r.url = url;
    r.body = std::move(body);
    return r;
}

int threadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// A main loop in miniature: poll() on the client's sockets, its deadline and a wake-up
// descriptor (the window's wake()), then the frame's client.poll(). Counts the waits.
class MiniLoop {
public:
    explicit MiniLoop(CurlHttpClient& client) : client_(client), wakeFd_(::eventfd(0, EFD_NONBLOCK)) {
        source_ = client.runOnLoop();
        client.setCompletionWaker([fd = wakeFd_] { (void)::eventfd_write(fd, 1); });
    }
    ~MiniLoop() {
        client_.setCompletionWaker(nullptr);
        ::close(wakeFd_);
    }
    platform::WaitSource* source() const { return source_; }

    template <class Pred>
    bool runUntil(Pred done, double limitSeconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::vector<platform::WaitFd> fds{{wakeFd_, true, false}};
            const double due = source_->collectWaitFds(fds);
            std::vector<pollfd> polled;
            for (const auto& f : fds)
                polled.push_back({f.fd, static_cast<short>((f.read ? POLLIN : 0) | (f.write ? POLLOUT : 0)), 0});
            const int ms = due < 0 ? 1000 : static_cast<int>(std::ceil(due * 1000));
            ::poll(polled.data(), polled.size(), ms);
            ++waits;
            eventfd_t drained;
            (void)::eventfd_read(wakeFd_, &drained);
            client_.poll();
        }
        return true;
    }
    int waits = 0;

private:
    CurlHttpClient& client_;
    int wakeFd_;
    platform::WaitSource* source_ = nullptr;
};

TEST(CurlHttpClientOnLoop, ExchangesRunOnTheLoopThreadAndEachReusedOneCostsAWaitOrTwo) {
    LoopbackServer server([](const ReceivedRequest& r) { return ScriptedReply{200, r.body}; }, true);
    CurlHttpClient client;
    MiniLoop loop(client);
    ASSERT_NE(loop.source(), nullptr);
    const int threadsBefore = threadCount();

    std::optional<HttpResponse> first;
    client.post(jsonPost(server.url(), "first"), [&](const HttpResponse& r) { first = r; });
    ASSERT_TRUE(loop.runUntil([&] { return first.has_value(); }));
    EXPECT_EQ(first->error, "");
    EXPECT_EQ(first->body, "first");
    // The thread that opened the library is gone once the first exchange is done; the one more
    // is the test server's, serving the connection.
    const int threadsServing = threadCount();
    EXPECT_LE(threadsServing, threadsBefore + 1);

    for (int i = 0; i < 5; ++i) {
        std::optional<HttpResponse> got;
        const std::size_t before = server.received().size();
        loop.waits = 0;
        client.post(jsonPost(server.url(), "poll " + std::to_string(i)), [&](const HttpResponse& r) { got = r; });
        // Sent by post() itself on the kept connection: the server has it without any poll.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server.received().size() == before && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(server.received().size(), before + 1) << "request " << i << " waited for the loop";
        ASSERT_TRUE(loop.runUntil([&] { return got.has_value(); }));
        EXPECT_EQ(got->body, "poll " + std::to_string(i));
        EXPECT_LE(loop.waits, 2) << "the reply should end the loop's wait, not a time-out";
    }
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(threadCount(), threadsServing);
}

// The limit is the client's, or a request's own shorter one; the loop's wait sleeps to it.
TEST(CurlHttpClientOnLoop, ASilentServerFailsAtTheTimeLimitWhichTheLoopsWaitHonours) {
    LoopbackServer silent([](const ReceivedRequest&) { return ScriptedReply{200, "", 0, true}; });
    for (const bool ownLimit : {false, true}) {
        SCOPED_TRACE(ownLimit ? "the request's own limit" : "the client's limit");
        CurlHttpClient::Options options;
        if (!ownLimit) options.timeoutMs = 300;
        CurlHttpClient client(options);
        MiniLoop loop(client);
        HttpRequest request = jsonPost(silent.url(), "{}");
        if (ownLimit) request.timeoutMs = 300;
        std::optional<HttpResponse> got;
        const auto start = std::chrono::steady_clock::now();
        client.post(std::move(request), [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(loop.runUntil([&] { return got.has_value(); }));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(got->error, "");
        EXPECT_GE(took, 0.29);
        EXPECT_LT(loop.waits, 20) << "the loop spun instead of sleeping to curl's deadline";
    }
}

TEST(CurlHttpClientOnLoop, RequestsPostedFromAHandlerAndDestroyedInFlightBehave) {
    LoopbackServer server([](const ReceivedRequest& r) {
        return r.body == "hang" ? ScriptedReply{200, "", 0, true} : ScriptedReply{200, r.body};
    });
    bool hangCalled = false;
    {
        CurlHttpClient client;
        MiniLoop loop(client);
        std::vector<std::string> order;
        // A handler that posts the next request, as the reply handlers of the game do.
        client.post(jsonPost(server.url(), "a"), [&](const HttpResponse& r) {
            order.push_back(r.body);
            client.post(jsonPost(server.url(), "b"), [&](const HttpResponse& r2) { order.push_back(r2.body); });
        });
        ASSERT_TRUE(loop.runUntil([&] { return order.size() == 2; }));
        EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
        client.post(jsonPost(server.url(), "hang"), [&](const HttpResponse&) { hangCalled = true; });
        loop.runUntil([] { return false; }, 0.2);
    }
    EXPECT_FALSE(hangCalled);
}

TEST(CurlHttpClientOnLoop, AClientWhoseWorkerHasStartedStaysOnIt) {
    LoopbackServer server([](const ReceivedRequest&) { return ScriptedReply{200, "{}"}; });
    CurlHttpClient client;
    client.post(jsonPost(server.url(), "{}"), [](const HttpResponse&) {});
    EXPECT_EQ(client.runOnLoop(), nullptr);
}

}  // namespace
