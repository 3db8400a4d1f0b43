// The epoll event loops, request parsing and limits of the HTTP server.
#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "server/Log.h"

namespace pegora_server {

namespace {

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

bool ContainsTokenNoCase(std::string_view list, std::string_view token) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view item = list.substr(start, end - start);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        if (EqualsNoCase(item, token)) return true;
        start = end + 1;
    }
    return false;
}

// The head of one request, parsed.
struct Head {
    std::string_view method;
    std::string_view target;
    std::size_t headBytes = 0;     // bytes up to and including the blank line
    std::size_t contentLength = 0;
    std::string_view acceptEncoding;
    std::string_view ifNoneMatch;
    bool keepAlive = true;
    bool expectContinue = false;
};

enum class ParseResult { NEED_MORE, COMPLETE, ERROR };

// Parses the head at the start of buf; ERROR sets `status` (400, 411, 413, 431, 505).
ParseResult ParseHead(std::string_view buf, const HttpServerConfig& config, Head& head, int& status) {
    const std::size_t end = buf.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        if (buf.size() > config.maxHeaderBytes) {
            status = 431;
            return ParseResult::ERROR;
        }
        return ParseResult::NEED_MORE;
    }
    head.headBytes = end + 4;
    if (head.headBytes > config.maxHeaderBytes) {
        status = 431;
        return ParseResult::ERROR;
    }
    status = 400;
    std::string_view rest = buf.substr(0, end + 2);
    const std::size_t lineEnd = rest.find("\r\n");
    const std::string_view line = rest.substr(0, lineEnd);
    rest.remove_prefix(lineEnd + 2);
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp1 == std::string_view::npos || sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
        return ParseResult::ERROR;
    head.method = line.substr(0, sp1);
    head.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    if (head.method.empty() || head.target.empty() || (head.target.front() != '/' && head.target != "*"))
        return ParseResult::ERROR;
    for (const char c : head.method)
        if (c < 'A' || c > 'Z') return ParseResult::ERROR;
    bool http10 = false;
    if (version == "HTTP/1.0") {
        http10 = true;
    } else if (version != "HTTP/1.1") {
        if (version.substr(0, 5) == "HTTP/") status = 505;
        return ParseResult::ERROR;
    }
    head.keepAlive = !http10;
    bool haveLength = false;
    while (!rest.empty()) {
        const std::size_t e = rest.find("\r\n");
        const std::string_view header = rest.substr(0, e);
        rest.remove_prefix(e + 2);
        const std::size_t colon = header.find(':');
        if (colon == std::string_view::npos || colon == 0) return ParseResult::ERROR;
        const std::string_view name = header.substr(0, colon);
        if (name.find_first_of(" \t") != std::string_view::npos) return ParseResult::ERROR;
        std::string_view value = header.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (EqualsNoCase(name, "content-length")) {
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string_view::npos)
                return ParseResult::ERROR;
            const std::size_t n = std::stoull(std::string(value));
            if (haveLength && n != head.contentLength) return ParseResult::ERROR;
            haveLength = true;
            head.contentLength = n;
        } else if (EqualsNoCase(name, "transfer-encoding")) {
            status = 411;  // bodies are taken only with their length
            return ParseResult::ERROR;
        } else if (EqualsNoCase(name, "connection")) {
            if (ContainsTokenNoCase(value, "close")) head.keepAlive = false;
            else if (ContainsTokenNoCase(value, "keep-alive")) head.keepAlive = true;
        } else if (EqualsNoCase(name, "expect")) {
            if (EqualsNoCase(value, "100-continue")) head.expectContinue = true;
        } else if (EqualsNoCase(name, "accept-encoding")) {
            head.acceptEncoding = value;
        } else if (EqualsNoCase(name, "if-none-match")) {
            head.ifNoneMatch = value;
        }
    }
    if (head.contentLength > config.maxBodyBytes) {
        status = 413;
        return ParseResult::ERROR;
    }
    return ParseResult::COMPLETE;
}

// The status line, headers and (except for a HEAD request) the body of a reply.
void AppendResponse(std::string& out, const HttpResponse& r, bool close, bool head = false) {
    out += "HTTP/1.1 ";
    out += std::to_string(r.status);
    out += ' ';
    out += HttpServer::ReasonPhrase(r.status);
    out += "\r\nContent-Type: ";
    out += r.contentType;
    out += "\r\n";
    if (r.status != 304) {  // a 304 has no body, and its length would be that of the 200
        out += "Content-Length: ";
        out += std::to_string(head && r.bodyLengthForHead != SIZE_MAX ? r.bodyLengthForHead : r.body.size());
        out += "\r\n";
    }
    out += r.extraHeaders;
    if (close) out += "Connection: close\r\n";
    out += "\r\n";
    if (!head) out += r.body;
}

constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::size_t kMaxPendingOutput = 256 * 1024;  // stop reading a client that does not read
constexpr int kTickMs = 250;                           // how often time-outs are looked at

}  // namespace

const char* HttpServer::ReasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 411: return "Length Required";
        case 413: return "Content Too Large";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Unknown";
    }
}

class HttpServer::Worker {
public:
    Worker(HttpServer& owner, int listenFd) : owner_(owner), listenFd_(listenFd) {}
    ~Worker() {
        for (auto& [fd, conn] : conns_) ::close(fd);
        if (epoll_ >= 0) ::close(epoll_);
        if (wake_ >= 0) ::close(wake_);
        if (listenFd_ >= 0) ::close(listenFd_);
        if (spareFd_ >= 0) ::close(spareFd_);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool Init(std::string& error) {
        spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (epoll_ < 0 || wake_ < 0) {
            error = std::string("epoll/eventfd: ") + std::strerror(errno);
            return false;
        }
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = listenFd_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listenFd_, &ev);
        ev.data.fd = wake_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
        return true;
    }

    void Wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
    }

    void Run() {
        epoll_event events[256];
        std::int64_t nextTick = NowMs() + kTickMs;
        while (!stopping_) {
            const int timeout = static_cast<int>(std::max<std::int64_t>(0, nextTick - NowMs()));
            const int n = ::epoll_wait(epoll_, events, 256, timeout);
            if (n < 0 && errno != EINTR) {
                PEGORA_LOG(ERROR, std::string("epoll_wait: ") + std::strerror(errno));
                break;
            }
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == wake_) {
                    stopping_ = true;
                } else if (fd == listenFd_) {
                    Accept();
                } else {
                    auto it = conns_.find(fd);
                    if (it == conns_.end()) continue;
                    HandleEvents(it->second, events[i].events);
                }
            }
            RunBatch();
            const std::int64_t now = NowMs();
            if (now >= nextTick) {
                CheckTimeouts(now);
                nextTick = now + kTickMs;
            }
        }
    }

private:
    struct Conn {
        int fd = -1;
        std::uint64_t id = 0;           // tells a connection from a later one with the same fd
        int pendingReplies = 0;         // requests in the batch not yet answered
        std::string in;
        std::string out;
        std::size_t outPos = 0;
        std::int64_t lastActivity = 0;
        std::int64_t requestStart = 0;  // first byte of the pending request arrived; 0: none pending
        bool closeAfterWrite = false;
        bool continueSent = false;
        bool watchingWrite = false;
        bool readPaused = false;
    };

    void Accept() {
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR) continue;
                if (errno == EMFILE || errno == ENFILE) {
                    RefuseWithoutFd();
                    return;
                }
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED)
                    PEGORA_LOG(WARN, std::string("accept: ") + std::strerror(errno));
                return;
            }
            if (owner_.open_.fetch_add(1) >= owner_.config_.maxConnections) {
                owner_.open_.fetch_sub(1);
                owner_.metrics_.CountRefusedConnection();
                RefuseOverCap(fd);
                continue;
            }
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            Conn& c = conns_[fd];
            c.fd = fd;
            c.id = ++lastConnId_;
            c.lastActivity = NowMs();
            epoll_event ev{};
            ev.events = EPOLLIN | EPOLLRDHUP;
            ev.data.fd = fd;
            ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
            owner_.metrics_.ConnectionOpened();
        }
    }

    // Out of file descriptors: the waiting connection would keep the listening socket readable and
    // the loop spinning. The spare descriptor kept for this moment is given up to accept it, answer
    // 503 and close it, then taken back. Logged at most once a minute.
    void RefuseWithoutFd() {
        if (spareFd_ >= 0) {
            ::close(spareFd_);
            spareFd_ = -1;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            owner_.metrics_.CountRefusedConnection();
            RefuseOverCap(fd);
        }
        spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const std::int64_t now = NowMs();
        if (now - lastFdWarning_ >= 60'000) {
            lastFdWarning_ = now;
            PEGORA_LOG(WARN, "out of file descriptors (" + std::to_string(owner_.open_.load()) +
                                 " connections open): new connections are answered 503; raise the open-file limit "
                                 "or lower --max-connections");
        }
    }

    void RefuseOverCap(int fd) {
        HttpResponse r;
        r.status = 503;
        owner_.errorFiller_(503, r);
        std::string out;
        AppendResponse(out, r, true);
        [[maybe_unused]] const auto n = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
    }

    void Close(Conn& c) {
        const int fd = c.fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
        conns_.erase(fd);
        owner_.open_.fetch_sub(1);
        owner_.metrics_.ConnectionClosed();
    }

    void HandleEvents(Conn& c, std::uint32_t events) {
        if (events & (EPOLLERR | EPOLLHUP)) {
            Close(c);
            return;
        }
        if (events & EPOLLIN) {
            if (!ReadAll(c)) return;  // closed
            Process(c);
        }
        Flush(c);
    }

    // Reads what is available; false when the connection was closed.
    bool ReadAll(Conn& c) {
        char buf[kReadChunk];
        for (;;) {
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                if (c.in.empty()) c.requestStart = NowMs();
                c.in.append(buf, static_cast<std::size_t>(n));
                c.lastActivity = NowMs();
                // Enough for any request that will be taken; more is read after replies drain it.
                if (c.in.size() > owner_.config_.maxHeaderBytes + owner_.config_.maxBodyBytes + kReadChunk) return true;
                // A short read took all there was: epoll says when more comes, no recv() to see EAGAIN.
                if (static_cast<std::size_t>(n) < sizeof buf) return true;
                continue;
            }
            if (n == 0) {
                // The client closed its side: answer what is complete, then close.
                c.closeAfterWrite = true;
                Process(c);
                if (c.out.size() == c.outPos && c.pendingReplies == 0) {
                    Close(c);
                    return false;
                }
                Watch(c, c.watchingWrite, false);  // nothing more to read
                return true;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            Close(c);
            return false;
        }
    }

    void Refuse(Conn& c, int status) {
        HttpResponse r;
        r.status = status;
        owner_.errorFiller_(status, r);
        AppendResponse(c.out, r, true);
        owner_.metrics_.CountRequest(RequestKind::OTHER, Metrics::Status::HTTP, status, 0);
        c.closeAfterWrite = true;
        c.in.clear();
        c.requestStart = 0;
    }

    // Answers every complete request in the input buffer, in order.
    void Process(Conn& c) {
        std::size_t consumed = 0;
        for (;;) {
            if (c.out.size() - c.outPos > kMaxPendingOutput) break;
            std::string_view buf(c.in);
            buf.remove_prefix(consumed);
            while (buf.size() >= 2 && buf[0] == '\r' && buf[1] == '\n') {  // stray blank lines between requests
                buf.remove_prefix(2);
                consumed += 2;
            }
            if (buf.empty()) break;
            Head head;
            int status = 0;
            const ParseResult pr = ParseHead(buf, owner_.config_, head, status);
            if (pr == ParseResult::ERROR) {
                c.in.erase(0, consumed);
                consumed = 0;
                Refuse(c, status);
                return;
            }
            if (pr == ParseResult::NEED_MORE) break;
            if (buf.size() < head.headBytes + head.contentLength) {
                if (head.expectContinue && !c.continueSent) {
                    c.out += "HTTP/1.1 100 Continue\r\n\r\n";
                    c.continueSent = true;
                }
                break;
            }
            // Answered with the other requests of this turn of the loop (RunBatch).
            HttpExchange& exchange = batch_.emplace_back();
            exchange.request.method = head.method;
            exchange.request.target = head.target;
            exchange.request.body = buf.substr(head.headBytes, head.contentLength);
            exchange.request.acceptEncoding = head.acceptEncoding;
            exchange.request.ifNoneMatch = head.ifNoneMatch;
            const bool close = !head.keepAlive || c.closeAfterWrite;
            batchTargets_.push_back({c.fd, c.id, close});
            ++c.pendingReplies;
            consumed += head.headBytes + head.contentLength;
            c.continueSent = false;
            if (close) {
                c.closeAfterWrite = true;
                consumed = c.in.size();  // nothing after a closing request is answered
                break;
            }
        }
        if (consumed > 0) c.in.erase(0, consumed);
        if (c.in.empty()) c.requestStart = 0;
        else if (consumed > 0 || c.requestStart == 0) c.requestStart = NowMs();  // the next request begins
    }

    void Watch(Conn& c, bool write, bool read) {
        if (c.watchingWrite == write && c.readPaused == !read) return;
        c.watchingWrite = write;
        c.readPaused = !read;
        epoll_event ev{};
        ev.events = (read ? EPOLLIN | EPOLLRDHUP : 0u) | (write ? EPOLLOUT : 0u);
        ev.data.fd = c.fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
    }

    void Flush(Conn& c) {
        while (c.outPos < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
            if (n > 0) {
                c.outPos += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                Watch(c, true, c.out.size() - c.outPos <= kMaxPendingOutput && !c.closeAfterWrite);
                return;
            }
            Close(c);
            return;
        }
        c.out.clear();
        c.outPos = 0;
        if (c.pendingReplies > 0) return;  // its replies come with the batch
        if (c.closeAfterWrite) {
            Close(c);
            return;
        }
        Watch(c, false, true);
        // Requests held back while the output was full are answered now.
        if (!c.in.empty() && c.requestStart != 0) {
            const std::size_t before = c.in.size();
            Process(c);
            if (c.in.size() != before || !c.out.empty()) Flush(c);
        }
    }

    // Hands the requests completed in this turn of the loop to the handler, then queues each reply
    // on its connection (in order) and sends.
    void RunBatch() {
        if (batch_.empty()) return;
        try {
            owner_.handler_(batch_);
        } catch (const std::exception& e) {
            PEGORA_LOG(ERROR, std::string("request handler failed: ") + e.what());
            for (auto& exchange : batch_) {
                exchange.response = HttpResponse{};
                owner_.errorFiller_(500, exchange.response);
                exchange.response.status = 500;
            }
        }
        std::vector<int> touched;
        for (std::size_t i = 0; i < batch_.size(); ++i) {
            const Target& t = batchTargets_[i];
            auto it = conns_.find(t.fd);
            if (it == conns_.end() || it->second.id != t.id) continue;  // closed meanwhile
            Conn& c = it->second;
            AppendResponse(c.out, batch_[i].response, t.close, batch_[i].request.method == "HEAD");
            if (--c.pendingReplies == 0) touched.push_back(t.fd);
        }
        batch_.clear();
        batchTargets_.clear();
        for (const int fd : touched) {
            auto it = conns_.find(fd);
            if (it != conns_.end()) Flush(it->second);
        }
    }

    void CheckTimeouts(std::int64_t now) {
        const std::int64_t requestMs = static_cast<std::int64_t>(owner_.config_.requestTimeoutSeconds) * 1000;
        const std::int64_t idleMs = static_cast<std::int64_t>(owner_.config_.idleTimeoutSeconds) * 1000;
        std::vector<int> slow, idle;
        for (auto& [fd, c] : conns_) {
            if (c.requestStart != 0 && now - c.requestStart >= requestMs && !c.closeAfterWrite) slow.push_back(fd);
            else if (c.requestStart == 0 && c.out.empty() && now - c.lastActivity >= idleMs) idle.push_back(fd);
        }
        for (const int fd : slow) {
            Conn& c = conns_.at(fd);
            Refuse(c, 408);
            Flush(c);
        }
        for (const int fd : idle) {
            auto it = conns_.find(fd);
            if (it != conns_.end()) Close(it->second);
        }
    }

    // Where each reply of the batch goes.
    struct Target {
        int fd;
        std::uint64_t id;
        bool close;
    };

    HttpServer& owner_;
    int listenFd_;
    std::uint64_t lastConnId_ = 0;
    std::vector<HttpExchange> batch_;
    std::vector<Target> batchTargets_;
    int epoll_ = -1;
    int wake_ = -1;
    int spareFd_ = -1;               // given up to refuse a connection when descriptors run out
    std::int64_t lastFdWarning_ = -60'000;
    bool stopping_ = false;
    std::unordered_map<int, Conn> conns_;
};

HttpServer::HttpServer(HttpServerConfig config, HttpHandler handler, HttpErrorFiller errorFiller, Metrics& metrics)
    : config_(std::move(config)), handler_(std::move(handler)), errorFiller_(std::move(errorFiller)),
      metrics_(metrics) {}

HttpServer::~HttpServer() { Stop(); }

namespace {

// A listening socket on host:port with SO_REUSEPORT; -1 with `error` on failure.
int Listen(const std::string& host, int port, std::string& error, int& boundPort) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string portText = std::to_string(port);
    const int rc = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), portText.c_str(), &hints, &found);
    if (rc != 0) {
        error = "cannot resolve " + host + ": " + ::gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 4096) == 0) {
            sockaddr_storage bound{};
            socklen_t len = sizeof bound;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
            boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                     : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
            break;
        }
        error = "cannot listen on " + host + ":" + portText + ": " + std::strerror(errno);
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
}

}  // namespace

bool HttpServer::Start(std::string& error) {
    int port = config_.port;
    const int threads = std::max(1, config_.threads);
    for (int i = 0; i < threads; ++i) {
        int bound = 0;
        const int fd = Listen(config_.host, port, error, bound);
        if (fd < 0) {
            workers_.clear();
            return false;
        }
        port = bound;  // the others join the port the first one got
        workers_.push_back(std::make_unique<Worker>(*this, fd));
        if (!workers_.back()->Init(error)) {
            workers_.clear();
            return false;
        }
    }
    port_ = port;
    for (auto& w : workers_) threads_.emplace_back([worker = w.get()] { worker->Run(); });
    return true;
}

void HttpServer::Stop() {
    for (auto& w : workers_) w->Wake();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
    workers_.clear();
}

}  // namespace pegora_server
