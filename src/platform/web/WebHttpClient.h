// HttpClient on the browser's fetch (emscripten's fetch API): completions wait for poll().
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>

#include "platform/Http.h"

namespace platform::web {

// Every request is one browser fetch, run by the browser beside the page's own thread; the
// browser's completion callback queues the outcome and wakes the loop, and poll() hands it to its
// handler on the main thread, as the desktop client does. The desktop client's limits apply: the
// whole exchange may take 30 s and a reply 8 MiB. The browser gives no separate connection time-out,
// so a server that never answers is cut at the 30 s of the whole exchange.
class WebHttpClient final : public HttpClient {
public:
    struct Options {
        unsigned long timeoutMs = 30000;
        std::size_t maxReplyBytes = 8u << 20;
    };

    WebHttpClient();
    explicit WebHttpClient(Options options);
    // Closes the fetches in flight; their handlers are never called.
    ~WebHttpClient() override;

    void post(HttpRequest request, HttpCallback done) override;
    void poll() override;
    int pendingCount() const override { return static_cast<int>(inFlight_.size() + completed_.size()); }

    struct Transfer;
    // Called by a fetch's completion (from the browser's event loop, between frames).
    void complete(Transfer* transfer, HttpResponse response);

private:
    Options options_;
    std::unordered_map<Transfer*, std::unique_ptr<Transfer>> inFlight_;
    std::deque<std::pair<HttpCallback, HttpResponse>> completed_;
};

}  // namespace platform::web
