// The epoll event loops, connection limits, reply order and draining of the HTTP server.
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

#include "server/Log.h"
#include "server/OutputQueue.h"

namespace pegora_server {

namespace {

// The steady clock does not jump when the system time is changed. Its values have meaning only as
// differences between two calls.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The status line, headers and (except for a HEAD request) the body of a reply.
void AppendResponse(OutputQueue& out, const HttpResponse& r, bool close, bool head = false) {
    const std::size_t length = head && r.bodyLengthForHead != SIZE_MAX ? r.bodyLengthForHead
                               : r.sharedBody                        ? r.sharedBody->size()
                                                                     : r.body.size();
    std::string text;
    text.reserve(128 + r.extraHeaders.size() + (head || r.sharedBody ? 0 : r.body.size()));
    text += "HTTP/1.1 ";
    text += std::to_string(r.status);
    text += ' ';
    text += HttpServer::ReasonPhrase(r.status);
    text += "\r\nContent-Type: ";
    text += r.contentType;
    text += "\r\n";
    if (r.status != 304) {  // a 304 has no body, and its length would be that of the 200
        text += "Content-Length: ";
        text += std::to_string(length);
        text += "\r\n";
    }
    text += r.extraHeaders;
    if (close) text += "Connection: close\r\n";
    text += "\r\n";
    if (!head && !r.sharedBody) text += r.body;
    out.Append(text);
    if (!head && r.sharedBody) out.AppendShared(r.sharedBody);
}

// "address already in use" rather than "Address already in use": it follows a colon in a sentence.
std::string LowerFirst(const char* text) {
    std::string s(text);
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] + 32);
    return s;
}

constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::size_t kMaxPendingOutput = 64 * 1024;  // replies waiting: no more requests are read
constexpr std::size_t kKeptBufferBytes = 64 * 1024;   // a larger input buffer is given back once empty
// Pipelined requests of one connection taken into one batch: their replies are queued before the
// output cap is looked at again, so this bounds what one batch can queue.
constexpr int kMaxPipelinedPerBatch = 4;
constexpr int kTickMs = 250;                          // how often time-outs are looked at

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
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Unknown";
    }
}

bool HttpServer::TakeAddressSlot(const std::string& key) {
    std::lock_guard lock(addressMutex_);
    int& n = perAddress_[key];
    if (n >= config_.maxConnectionsPerAddress) {
        if (n == 0) perAddress_.erase(key);
        return false;
    }
    ++n;
    return true;
}

void HttpServer::ReleaseAddressSlot(const std::string& key) {
    std::lock_guard lock(addressMutex_);
    auto it = perAddress_.find(key);
    if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

class HttpServer::Worker {
public:
    Worker(HttpServer& owner, int listenFd) : owner_(owner), listenFd_(listenFd) {}
    ~Worker() {
        for (auto& [fd, conn] : conns_) {
            ::close(fd);
            ReleaseSlots(conn);
        }
        if (epoll_ >= 0) ::close(epoll_);
        if (wake_ >= 0) ::close(wake_);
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
        // Every worker waits on the one listening socket; EPOLLEXCLUSIVE wakes one of the idle
        // ones per new connection instead of all of them.
        ev.events = EPOLLIN | EPOLLEXCLUSIVE;
        ev.data.fd = listenFd_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listenFd_, &ev);
        ev.events = EPOLLIN;
        ev.data.fd = wake_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
        return true;
    }

    // The eventfd is never read, so it stays readable once written. A call made before Run begins
    // is therefore not lost: the first wait returns at once.
    void Wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
    }

    // Set by Stop (ends the loop at once) or seen through the owner's draining flag.
    void RequestStop() {
        stopping_ = true;
        Wake();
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
                    std::uint64_t count = 0;
                    [[maybe_unused]] const auto r = ::read(wake_, &count, sizeof count);
                } else if (fd == listenFd_) {
                    if (!draining_) Accept();
                } else {
                    auto it = conns_.find(fd);
                    if (it == conns_.end()) continue;
                    HandleEvents(it->second, events[i].events);
                }
            }
            RunBatches();
            if (owner_.draining_.load() && !draining_) BeginDrain();
            const std::int64_t now = NowMs();
            if (now >= nextTick) {
                CheckTimeouts(now);
                nextTick = now + kTickMs;
            }
            if (draining_ && FinishDrain(now)) break;
        }
    }

private:
    struct Conn {
        int fd = -1;
        std::uint64_t id = 0;           // tells a connection from a later one with the same fd
        IpAddress peer;
        std::string addressKey;         // "" when the peer counts against no per-address share
        int pendingReplies = 0;         // requests in the batch not yet answered
        std::string in;
        OutputQueue out;
        std::int64_t lastActivity = 0;
        std::int64_t requestStart = 0;  // the time-out of the request being read runs from here; 0: none
        std::int64_t lastWrite = 0;     // last time the client took reply bytes (or replies were queued)
        bool sawRequestBytes = false;   // any byte of the request now being read arrived
        bool closeAfterWrite = false;
        bool readShut = false;          // the client closed its side
        bool continueSent = false;
        std::uint32_t watched = 0;      // the epoll events asked for
    };

    void Accept() {
        // One connection per wake-up: with several workers waiting, the next one is woken for the
        // next connection, so a burst of connections spreads over the workers.
        for (int taken = 0; taken < 4; ++taken) {
            sockaddr_storage from{};
            socklen_t fromLen = sizeof from;
            const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&from), &fromLen,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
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
            IpAddress peer;
            IpAddress::FromSockaddr(from, peer);
            if (owner_.open_.fetch_add(1) >= owner_.config_.maxConnections) {
                owner_.open_.fetch_sub(1);
                owner_.metrics_.CountRefusedConnection(Metrics::Refusal::TOTAL);
                RefuseOverCap(fd);
                continue;
            }
            std::string key;
            if (!owner_.config_.trustedProxies.Contains(peer)) {
                key = peer.CountingKey();
                if (!owner_.TakeAddressSlot(key)) {
                    owner_.open_.fetch_sub(1);
                    owner_.metrics_.CountRefusedConnection(Metrics::Refusal::ADDRESS);
                    RefuseOverCap(fd);
                    continue;
                }
            }
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            Conn& c = conns_[fd];
            c.fd = fd;
            c.id = ++lastConnId_;
            c.peer = peer;
            c.addressKey = std::move(key);
            c.lastActivity = NowMs();
            c.requestStart = c.lastActivity;  // the first request's time runs from accept
            epoll_event ev{};
            ev.events = c.watched = EPOLLIN | EPOLLRDHUP;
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
            owner_.metrics_.CountRefusedConnection(Metrics::Refusal::TOTAL);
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
        OutputQueue out;
        AppendResponse(out, r, true);
        [[maybe_unused]] const auto n = out.SendTo(fd);  // all of it, or what fits: the socket is new
        ::close(fd);
    }

    void ReleaseSlots(const Conn& c) {
        if (!c.addressKey.empty()) owner_.ReleaseAddressSlot(c.addressKey);
    }

    void Close(Conn& c) {
        const int fd = c.fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
        ReleaseSlots(c);
        conns_.erase(fd);
        owner_.open_.fetch_sub(1);
        owner_.metrics_.ConnectionClosed();
    }

    std::size_t PendingOutput(const Conn& c) const { return c.out.Size(); }
    std::size_t InputCap() const {
        return owner_.config_.limits.maxHeaderBytes + owner_.config_.limits.maxBodyBytes + kReadChunk;
    }

    // Asks epoll for what the connection can use now: input while there is room for it and the
    // client reads its replies; output while replies wait.
    void UpdateInterest(Conn& c) {
        const bool read = !c.readShut && !c.closeAfterWrite && c.in.size() < InputCap() &&
                          PendingOutput(c) <= kMaxPendingOutput;
        const std::uint32_t want = (read ? EPOLLIN | EPOLLRDHUP : 0u) | (PendingOutput(c) > 0 ? EPOLLOUT : 0u);
        if (want == c.watched) return;
        c.watched = want;
        epoll_event ev{};
        ev.events = want;
        ev.data.fd = c.fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
    }

    void HandleEvents(Conn& c, std::uint32_t events) {
        // The connection is broken, so unread input and unsent replies are dropped with it.
        if (events & (EPOLLERR | EPOLLHUP)) {
            Close(c);
            return;
        }
        if (events & EPOLLIN) {
            if (!ReadAll(c)) return;  // closed
            Process(c);
        }
        // Also serves EPOLLOUT. After a read it sends what Process queued directly, such as a 100
        // Continue; replies to complete requests follow from RunBatch.
        Flush(c);
    }

    // Reads what is available, up to the input cap; false when the connection was closed.
    bool ReadAll(Conn& c) {
        char buf[kReadChunk];
        while (c.in.size() < InputCap()) {
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                const std::int64_t now = NowMs();
                if (c.in.empty() && c.requestStart == 0) c.requestStart = now;  // the next request begins
                c.sawRequestBytes = true;
                c.in.append(buf, static_cast<std::size_t>(n));
                c.lastActivity = now;
                // A short read took all there was: epoll says when more comes, no recv() to see EAGAIN.
                if (static_cast<std::size_t>(n) < sizeof buf) return true;
                continue;
            }
            if (n == 0) {
                // The client closed its side: answer what is complete, then close.
                c.readShut = true;
                c.closeAfterWrite = true;
                Process(c);
                if (PendingOutput(c) == 0 && c.pendingReplies == 0) {
                    Close(c);
                    return false;
                }
                return true;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            Close(c);
            return false;
        }
        return true;
    }

    // Queues the server's own refusal (400, 408, 413, ...) and ends the connection after it.
    void Refuse(Conn& c, int status) {
        HttpResponse r;
        r.status = status;
        owner_.errorFiller_(status, r);
        if (PendingOutput(c) == 0) c.lastWrite = NowMs();  // the write time-out runs from here
        AppendResponse(c.out, r, true);
        owner_.metrics_.CountRequest(RequestKind::OTHER, Metrics::Status::HTTP, status, 0);
        c.closeAfterWrite = true;
        c.in.clear();
        c.requestStart = 0;
    }

    // Takes every complete request of the input buffer, in order, into the batch. Anything the
    // server writes itself (a refusal, "100 Continue") waits until the replies of the requests
    // before it are queued, so the client gets its replies in the order of its requests.
    void Process(Conn& c) {
        std::size_t consumed = 0;
        bool tookRequest = false;
        const HttpLimits& limits = owner_.config_.limits;
        for (;;) {
            if (PendingOutput(c) > kMaxPendingOutput || c.pendingReplies >= kMaxPipelinedPerBatch) break;
            std::string_view buf(c.in);
            buf.remove_prefix(consumed);
            while (buf.size() >= 2 && buf[0] == '\r' && buf[1] == '\n') {  // stray blank lines between requests
                buf.remove_prefix(2);
                consumed += 2;
            }
            if (buf.empty()) break;
            HttpHead head;
            int status = 0;
            const HttpParse pr = ParseHttpHead(buf, limits, head, status);
            if (pr == HttpParse::ERROR) {
                if (c.pendingReplies > 0) break;  // after the replies before it
                c.in.erase(0, consumed);
                consumed = 0;
                Refuse(c, status);
                return;
            }
            if (pr == HttpParse::NEED_MORE) break;
            if (buf.size() < head.headBytes + head.contentLength) {
                if (head.expectContinue && !c.continueSent) {
                    if (c.pendingReplies > 0) break;  // after the replies before it
                    if (PendingOutput(c) == 0) c.lastWrite = NowMs();
                    c.out.Append("HTTP/1.1 100 Continue\r\n\r\n");
                    c.continueSent = true;
                }
                break;
            }
            // Answered with the other requests of this turn of the loop (RunBatches).
            HttpExchange& exchange = batch_.emplace_back();
            exchange.request.method = head.method;
            exchange.request.target = head.target;
            exchange.request.body = buf.substr(head.headBytes, head.contentLength);
            exchange.request.acceptEncoding = head.acceptEncoding;
            exchange.request.ifNoneMatch = head.ifNoneMatch;
            exchange.request.clientAddress = owner_.config_.trustedProxies.ClientOf(c.peer, head.forwardedFor);
            const bool close = !head.keepAlive || c.closeAfterWrite;
            batchTargets_.push_back({c.fd, c.id, close});
            ++c.pendingReplies;
            consumed += head.headBytes + head.contentLength;
            c.continueSent = false;
            tookRequest = true;
            if (close) {
                c.closeAfterWrite = true;
                consumed = c.in.size();  // nothing after a closing request is answered
                break;
            }
        }
        if (consumed > 0) c.in.erase(0, consumed);
        if (tookRequest) {
            // The next request's time runs from its first byte; none yet means the connection idles.
            c.requestStart = c.in.empty() ? 0 : NowMs();
            c.sawRequestBytes = !c.in.empty();
        }
        if (c.in.empty() && c.in.capacity() > kKeptBufferBytes) std::string().swap(c.in);
    }

    // Sends what is queued; closes the connection once a closing reply is out.
    void Flush(Conn& c) {
        while (!c.out.Empty()) {
            const ssize_t n = c.out.SendTo(c.fd);
            if (n > 0) {
                c.lastWrite = NowMs();
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                UpdateInterest(c);
                return;
            }
            Close(c);
            return;
        }
        if (c.pendingReplies > 0) {  // its replies come with the batch
            UpdateInterest(c);
            return;
        }
        if (c.closeAfterWrite) {
            Close(c);
            return;
        }
        // Requests held back while the output was full are taken now.
        if (!c.in.empty()) {
            const std::size_t before = c.in.size();
            Process(c);
            if (c.in.size() != before || PendingOutput(c) > 0) {
                Flush(c);
                return;
            }
        }
        UpdateInterest(c);
    }

    // Hands the requests completed in this turn of the loop to the handler, queues each reply on
    // its connection (in order), then takes the requests that waited behind them, until none is left.
    void RunBatches() {
        while (!batch_.empty()) {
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
            std::vector<HttpExchange> done;
            std::vector<Target> targets;
            done.swap(batch_);
            targets.swap(batchTargets_);
            std::vector<int> touched;
            const std::int64_t now = NowMs();
            for (std::size_t i = 0; i < done.size(); ++i) {
                const Target& t = targets[i];
                auto it = conns_.find(t.fd);
                if (it == conns_.end() || it->second.id != t.id) continue;  // closed meanwhile
                Conn& c = it->second;
                --c.pendingReplies;
                // While draining, the last reply of what was read tells the client to go elsewhere.
                const bool close = t.close || (draining_ && c.pendingReplies == 0 && c.in.empty());
                if (close) c.closeAfterWrite = true;
                if (PendingOutput(c) == 0) c.lastWrite = now;
                AppendResponse(c.out, done[i].response, close, done[i].request.method == "HEAD");
                if (c.pendingReplies == 0) touched.push_back(t.fd);
            }
            for (const int fd : touched) {
                auto it = conns_.find(fd);
                if (it == conns_.end()) continue;
                Process(it->second);  // what waited behind these replies
                Flush(it->second);
            }
        }
    }

    void CheckTimeouts(std::int64_t now) {
        const std::int64_t requestMs = static_cast<std::int64_t>(owner_.config_.requestTimeoutSeconds) * 1000;
        const std::int64_t idleMs = static_cast<std::int64_t>(owner_.config_.idleTimeoutSeconds) * 1000;
        // While draining, a connection that stays idle this long after the drain began is closed.
        constexpr std::int64_t kDrainIdleMs = 1000;
        const std::int64_t writeMs = static_cast<std::int64_t>(owner_.config_.writeTimeoutSeconds) * 1000;
        std::vector<int> slow, silent, idle, stuck;
        for (auto& [fd, c] : conns_) {
            if (c.pendingReplies > 0) continue;
            if (PendingOutput(c) > 0) {
                if (now - c.lastWrite >= writeMs) stuck.push_back(fd);
            } else if (c.requestStart != 0) {
                if (now - c.requestStart >= requestMs && !c.closeAfterWrite) (c.sawRequestBytes ? slow : silent).push_back(fd);
            } else if (now - c.lastActivity >= idleMs ||
                       (draining_ && now - std::max(c.lastActivity, drainStart_) >= kDrainIdleMs)) {
                idle.push_back(fd);
            }
        }
        for (const int fd : slow) {
            Conn& c = conns_.at(fd);
            Refuse(c, 408);
            Flush(c);
        }
        // A connection that never sent a byte of a request gets no reply: a browser's spare
        // connection must not read a 408 as the answer to the request it sends next.
        for (const int fd : silent) Close(conns_.at(fd));
        for (const int fd : idle) Close(conns_.at(fd));
        for (const int fd : stuck) {
            PEGORA_LOG(DEBUG, "closing a connection whose client took no reply bytes for " +
                                  std::to_string(owner_.config_.writeTimeoutSeconds) + " s");
            Close(conns_.at(fd));
        }
    }

    // Stops accepting. Connections stay open a moment longer: a request that arrives on one is
    // answered, with "Connection: close", instead of meeting a closed socket (a proxy does not
    // retry a POST), and the connections left idle are closed by CheckTimeouts.
    void BeginDrain() {
        draining_ = true;
        drainStart_ = NowMs();
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listenFd_, nullptr);
        owner_.drainAcknowledged_.fetch_add(1);
    }

    // True when this worker is done: every connection closed, or the drain time is over (then the
    // rest are cut and counted).
    bool FinishDrain(std::int64_t now) {
        if (conns_.empty()) return true;
        if (now < owner_.drainDeadlineMs_.load()) return false;
        owner_.cutConnections_.fetch_add(static_cast<int>(conns_.size()));
        std::vector<int> fds;
        for (auto& [fd, c] : conns_) fds.push_back(fd);
        for (const int fd : fds) Close(conns_.at(fd));
        return true;
    }

    // Where each reply of the batch goes.
    struct Target {
        int fd;
        std::uint64_t id;
        // Decided when the request was parsed, so the reply carries "Connection: close" if that
        // request was the last one.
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
    std::atomic<bool> stopping_{false};
    bool draining_ = false;
    std::int64_t drainStart_ = 0;
    std::unordered_map<int, Conn> conns_;
};

// Opens nothing; sockets and threads come with Start. Both callbacks are called from all worker
// threads, possibly at the same moment, so they must allow concurrent calls.
HttpServer::HttpServer(HttpServerConfig config, HttpHandler handler, HttpErrorFiller errorFiller, Metrics& metrics)
    : config_(std::move(config)), handler_(std::move(handler)), errorFiller_(std::move(errorFiller)),
      metrics_(metrics) {}

HttpServer::~HttpServer() { Stop(); }

namespace {

// The one listening socket on host:port (SO_REUSEADDR only, so a port that another process
// serves cannot be bound); -1 with `error` on failure.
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
    const std::string shown = (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + portText;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int one = 1;
        // Lets a restart bind while the old process's connections linger in TIME_WAIT; never
        // lets two listening sockets share the port.
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 4096) == 0) {
            sockaddr_storage bound{};
            socklen_t len = sizeof bound;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
            boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                     : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
            break;
        }
        error = "cannot listen on " + shown + ": " + LowerFirst(std::strerror(errno));
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
}

}  // namespace

bool HttpServer::Start(std::string& error) {
    int bound = 0;
    listenFd_ = Listen(config_.host, config_.port, error, bound);
    if (listenFd_ < 0) return false;
    port_ = bound;
    const int threads = std::max(1, config_.threads);
    for (int i = 0; i < threads; ++i) {
        workers_.push_back(std::make_unique<Worker>(*this, listenFd_));
        if (!workers_.back()->Init(error)) {
            workers_.clear();
            ::close(listenFd_);
            listenFd_ = -1;
            return false;
        }
    }
    for (auto& w : workers_) threads_.emplace_back([worker = w.get()] { worker->Run(); });
    return true;
}

int HttpServer::Drain(int seconds) {
    if (workers_.empty()) return 0;
    drainDeadlineMs_ = NowMs() + static_cast<std::int64_t>(seconds) * 1000;
    draining_ = true;
    for (auto& w : workers_) w->Wake();
    // Each worker takes the listening socket out of its loop; then no accept can run on it.
    while (drainAcknowledged_.load() < static_cast<int>(workers_.size()) && NowMs() < drainDeadlineMs_.load() + 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (drainAcknowledged_.load() == static_cast<int>(workers_.size()) && listenFd_ >= 0) {
        ::close(listenFd_);  // connections still in the backlog are refused, so a client tries elsewhere
        listenFd_ = -1;
    }
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
    return cutConnections_.load();
}

void HttpServer::Stop() {
    for (auto& w : workers_) w->RequestStop();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
    workers_.clear();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

}  // namespace pegora_server
