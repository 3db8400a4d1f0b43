// HttpClient on libcurl: transfers on one worker thread, or on the main loop itself; completions
// wait for poll().
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Http.h"

namespace platform {

// Runs transfers on one worker thread (curl multi interface), so any number of requests proceed at
// once and the main thread never waits; no thread per request. After runOnLoop() the main thread
// drives them instead: a request is sent from post() at once, poll() reads what arrived, and the
// loop sleeps on the transfers' sockets, so an exchange wakes the game once (for its reply). https certificates and host names
// are always verified. Connections stay open between requests and are reused. The first post()
// starts the worker, which opens libcurl (dlopen) on its own thread: neither the constructor nor
// the main thread ever waits for the HTTP and TLS libraries to load. When libcurl cannot be opened
// every request completes with an error text saying so.
class CurlHttpClient final : public HttpClient {
public:
    struct Options {
        long timeoutMs = 30000;         // whole exchange; a silent server cannot hang a request forever
        long connectTimeoutMs = 10000;  // connection and TLS handshake
        std::size_t maxReplyBytes = 8u << 20;  // larger replies fail instead of exhausting memory
    };

    CurlHttpClient();
    explicit CurlHttpClient(Options options);
    // Stops the worker (if started) and abandons transfers in flight; their handlers are never called.
    ~CurlHttpClient() override;

    void post(HttpRequest request, HttpCallback done) override;
    void poll() override;
    int pendingCount() const override;
    // The waker is called on the worker thread once per batch of finished exchanges.
    bool setCompletionWaker(std::function<void()> wake) override;
    WaitSource* runOnLoop() override;

private:
    struct Impl;
    // Queues a request for the worker, or fails it when there is no transport.
    void queue(std::uint64_t id, HttpRequest request);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
