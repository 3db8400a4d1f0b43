// A small HTTP/1.1 server of our own: epoll, one event loop per worker thread, keep-alive.
//
// Each worker has its own listening socket on the same port (SO_REUSEPORT), so the kernel spreads
// new connections over the workers and no lock is shared on the request path. The requests
// completed in one turn of a worker's event loop go to the handler together. Limits: header block
// 8 KiB (431), body 16 KiB (413), a request must be complete within the request time-out (else 408
// and close), idle keep-alive connections close after the idle time-out, and connections over the
// cap are answered 503 and closed at once. Chunked request bodies are not taken (411).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/Metrics.h"

namespace pegora_server {

// One complete request.
struct HttpRequest {
    std::string method;
    std::string target;  // the path with any query
    std::string body;
    std::string acceptEncoding;  // the Accept-Encoding header ("" when absent)
    std::string ifNoneMatch;     // the If-None-Match header ("" when absent)
};

// The reply the handler fills in.
struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string extraHeaders;  // whole header lines, each ending in "\r\n" (e.g. "Allow: POST\r\n")
    // The Content-Length of a reply to HEAD whose body was never made (SIZE_MAX: body.size()).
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
// Fills the reply for a request the server refuses itself (400, 408, 411, 413, 431, 503, 505).
using HttpErrorFiller = std::function<void(int status, HttpResponse&)>;

struct HttpServerConfig {
    std::string host = "127.0.0.1";
    int port = 8787;  // 0: a free port, see HttpServer::Port()
    int threads = 1;
    int maxConnections = 10'000;
    int requestTimeoutSeconds = 10;
    int idleTimeoutSeconds = 60;
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxBodyBytes = 16 * 1024;
};

class HttpServer {
public:
    HttpServer(HttpServerConfig config, HttpHandler handler, HttpErrorFiller errorFiller, Metrics& metrics);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening sockets and starts the workers; false with `error` when it cannot.
    bool Start(std::string& error);
    // The port served (the one picked when the config asked for 0).
    int Port() const { return port_; }
    // Stops the workers and closes every connection; returns when all threads have ended.
    void Stop();

    // The standard reason phrase of an HTTP status code ("Not Found").
    static const char* ReasonPhrase(int status);

private:
    class Worker;
    HttpServerConfig config_;
    HttpHandler handler_;
    HttpErrorFiller errorFiller_;
    Metrics& metrics_;
    int port_ = 0;
    std::atomic<int> open_{0};
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
};

}  // namespace pegora_server
