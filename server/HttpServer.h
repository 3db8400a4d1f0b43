// A small HTTP/1.1 server of our own: epoll, one event loop per worker thread, keep-alive.
//
// One listening socket, bound once (a second process on the same port fails to start instead of
// taking part of the traffic), shared by the workers' event loops. The requests completed in one
// turn of a worker's loop go to the handler together; each connection's replies leave in the order
// of its requests. Limits, each bounded in time as well as size: header block 8 KiB (431), body
// 16 KiB (413); a request must be complete within the request time-out counted from accept (or
// from its first byte on a kept-alive connection), else 408 and close; an idle keep-alive
// connection closes after the idle time-out; a connection whose replies make no progress for the
// write time-out is closed, and while 64 KiB of replies wait no more of its requests are read.
// Connections over the total cap or over one address's share are answered 503 and closed at once.
// Chunked request bodies are not taken (411).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/ClientAddress.h"
#include "server/HttpParser.h"
#include "server/Metrics.h"

namespace pegora_server {

// One complete request.
struct HttpRequest {
    std::string method;
    std::string target;  // the path with any query (an absolute-form target reduced to it)
    std::string body;
    std::string acceptEncoding;  // the Accept-Encoding header ("" when absent)
    std::string ifNoneMatch;     // the If-None-Match header ("" when absent)
    // Who sent it: the peer's address, or the client named by X-Forwarded-For when the peer is a
    // trusted proxy (see TrustedProxies::ClientOf).
    std::string clientAddress;
};

// The reply the handler fills in.
struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string extraHeaders;  // whole header lines, each ending in "\r\n" (e.g. "Allow: POST\r\n")
    // The body when it is shared with other replies (a cached file); sent instead of `body`.
    std::shared_ptr<const std::string> sharedBody;
    // The Content-Length of a reply to HEAD whose body was never made (SIZE_MAX: the body's size).
    std::size_t bodyLengthForHead = SIZE_MAX;
};

// A request and the reply the handler fills in.
struct HttpExchange {
    HttpRequest request;
    HttpResponse response;
};

// Called on a worker thread with every request that became complete in one turn of its event loop
// (one or more, over any of its connections, each connection's in order), so the handler can serve
// them together (the Redis store sends their commands in one round trip). May be called on many
// threads at once.
using HttpHandler = std::function<void(std::vector<HttpExchange>&)>;
// Fills the reply for a request the server refuses itself (400, 408, 411, 413, 431, 500, 503, 505).
using HttpErrorFiller = std::function<void(int status, HttpResponse&)>;

struct HttpServerConfig {
    std::string host = "127.0.0.1";
    int port = 8787;  // 0: a free port, see HttpServer::Port()
    int threads = 1;
    int maxConnections = 10'000;
    int maxConnectionsPerAddress = 256;  // per IPv4 address or IPv6 /64; trusted proxies have no cap
    int requestTimeoutSeconds = 10;
    int idleTimeoutSeconds = 60;
    int writeTimeoutSeconds = 10;
    HttpLimits limits;
    TrustedProxies trustedProxies;
};

class HttpServer {
public:
    HttpServer(HttpServerConfig config, HttpHandler handler, HttpErrorFiller errorFiller, Metrics& metrics);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening socket and starts the workers; false with `error` when it cannot (a port
    // in use: "cannot listen on HOST:PORT: address already in use").
    bool Start(std::string& error);
    // The port served (the one picked when the config asked for 0).
    int Port() const { return port_; }
    // Stops accepting, answers the requests already read, under way or still arriving on open
    // connections with "Connection: close", closes connections that stay idle for a second, and
    // returns once every connection is closed or `seconds` have passed (then the rest are cut).
    // The number cut.
    int Drain(int seconds);
    // Stops the workers and closes every connection; returns when all threads have ended.
    void Stop();

    // The standard reason phrase of an HTTP status code ("Not Found").
    static const char* ReasonPhrase(int status);

private:
    class Worker;
    // Takes a place for a new connection from `key`; false when that address has its share.
    bool TakeAddressSlot(const std::string& key);
    void ReleaseAddressSlot(const std::string& key);

    HttpServerConfig config_;
    HttpHandler handler_;
    HttpErrorFiller errorFiller_;
    Metrics& metrics_;
    int port_ = 0;
    int listenFd_ = -1;
    std::atomic<int> open_{0};
    std::mutex addressMutex_;
    std::unordered_map<std::string, int> perAddress_;  // open connections by CountingKey()
    std::atomic<bool> draining_{false};
    std::atomic<std::int64_t> drainDeadlineMs_{0};
    std::atomic<int> drainAcknowledged_{0};  // workers that took the listening socket out of their loop
    std::atomic<int> cutConnections_{0};
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
};

}  // namespace pegora_server
