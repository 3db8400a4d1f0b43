// Asynchronous HTTP POST whose completions are handed back on the main thread.
#pragma once

#include <functional>
#include <string>

#include "platform/WaitSource.h"

namespace platform {

// One POST request: a raw body sent with its length (never chunked) and one Content-Type header.
struct HttpRequest {
    std::string url;
    std::string contentType = "application/json";
    std::string body;  // sent as is; callers pass UTF-8 text without a byte-order mark
    // This exchange's own time limit in milliseconds when shorter than the client's (0: the
    // client's): a request repeated every second is not worth waiting for longer than a few.
    long timeoutMs = 0;
};

// The outcome of one exchange.
struct HttpResponse {
    // "" on success; otherwise why the exchange failed: a transfer failure (connection, TLS
    // verification, time-out) or an HTTP error status (400 and above, e.g. "HTTP status 500").
    std::string error;
    int status = 0;      // HTTP status code; 0 when no response arrived
    std::string body;    // the whole reply body as received (also kept for error statuses)
};

// Completion handler; runs on the thread that calls HttpClient::poll().
using HttpCallback = std::function<void(const HttpResponse&)>;

// Starts POST requests without blocking and queues their completions until poll(). Any number of
// requests may be in flight; completions come out in the order the exchanges finish.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts the request. The callback is called exactly once, from a later poll(), unless the
    // client is destroyed first (then never).
    virtual void post(HttpRequest request, HttpCallback done) = 0;
    // Calls the handlers of every exchange completed since the last poll, oldest first. The app
    // calls it once per frame on the main thread; it never waits for a transfer.
    virtual void poll() = 0;
    // Requests started whose handler has not been called yet.
    virtual int pendingCount() const = 0;
    // Sets what is called, on any thread, each time an exchange completes, so that a loop asleep
    // while transfers are in flight wakes for the next poll() (Window::wake). Without one the loop
    // must keep polling while requests are pending. Whether this client calls it (the default
    // completes within poll() itself and needs none).
    virtual bool setCompletionWaker(std::function<void()> wake) {
        (void)wake;
        return false;
    }
    // Moves the transfers onto the calling (main) thread, before the first request: poll() then
    // drives them, and the loop's waits watch the sockets of the returned source, so an exchange
    // costs no thread of its own. Null when this client cannot (it keeps its own way of working).
    virtual WaitSource* runOnLoop() { return nullptr; }
};

}  // namespace platform
