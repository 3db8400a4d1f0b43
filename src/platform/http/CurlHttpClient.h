// HttpClient on libcurl: one worker thread drives every transfer, completions wait for poll().
#pragma once

#include <memory>

#include "platform/Http.h"

namespace platform {

// Runs transfers on one worker thread (curl multi interface), so any number of requests proceed at
// once and the main thread never waits; no thread per request. https certificates and host names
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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
