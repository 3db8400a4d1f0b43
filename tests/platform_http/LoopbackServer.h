// A tiny HTTP/1.1 server on 127.0.0.1 for client tests: records requests, answers from a script.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// One received request, as the server parsed it.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::vector<std::string> headerLines;  // "Name: value", as sent
    std::string body;

    // Value of the first header with this name (case-insensitive), "" when absent.
    std::string header(const std::string& name) const {
        for (const auto& line : headerLines) {
            auto colon = line.find(':');
            if (colon == std::string::npos || colon != name.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < colon; ++i)
                if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i])))
                    same = false;
            if (!same) continue;
            auto v = line.substr(colon + 1);
            while (!v.empty() && v.front() == ' ') v.erase(v.begin());
            return v;
        }
        return "";
    }
};

// What the server answers; delayMs holds the reply back, hang never answers.
struct ScriptedReply {
    int status = 200;
    std::string body;
    int delayMs = 0;
    bool hang = false;
};

// Listens on an ephemeral loopback port; every connection is served on its own thread. The script
// picks the reply from the request. With keepAlive a connection serves requests until the client
// closes it (as a real server does); without, it closes after one reply. Stopped (and every thread
// joined) by the destructor.
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<ScriptedReply(const ReceivedRequest&)> script, bool keepAlive = false)
        : script_(std::move(script)), keepAlive_(keepAlive) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) throw std::runtime_error("socket failed");
        int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0)
            throw std::runtime_error("bind/listen failed");
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackServer() {
        stop_ = true;
        acceptor_.join();
        for (auto& t : handlers_) t.join();
        ::close(fd_);
    }

    std::string url(const std::string& path = "/drovikapi/PegoraAPI") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Connections accepted so far.
    int connections() const { return accepted_.load(); }

    std::vector<ReceivedRequest> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            ++accepted_;
            handlers_.emplace_back([this, client] { serve(client); });
        }
    }

    // Reads with a short poll so a stopping server never blocks on a silent client.
    bool readMore(int client, std::string& buf) {
        while (!stop_) {
            pollfd p{client, POLLIN, 0};
            int r = ::poll(&p, 1, 20);
            if (r == 0) continue;
            if (r < 0) return false;
            char chunk[4096];
            ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buf.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }

    void serve(int client) {
        std::string buf;
        while (serveOne(client, buf) && keepAlive_) {
        }
        ::close(client);
    }

    // Reads one request from the connection (bytes past it stay in buf) and answers it; false when
    // the connection is done.
    bool serveOne(int client, std::string& buf) {
        std::size_t headerEnd;
        while ((headerEnd = buf.find("\r\n\r\n")) == std::string::npos)
            if (!readMore(client, buf)) return false;
        ReceivedRequest req;
        std::string head = buf.substr(0, headerEnd);
        std::size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        req.method = first.substr(0, first.find(' '));
        req.path = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
        for (std::size_t pos = lineEnd; pos != std::string::npos && pos < head.size();) {
            std::size_t next = head.find("\r\n", pos + 2);
            req.headerLines.push_back(head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2));
            pos = next;
        }
        const std::string lengthText = req.header("Content-Length");
        const std::size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
        while (buf.size() < headerEnd + 4 + length)
            if (!readMore(client, buf)) return false;
        req.body = buf.substr(headerEnd + 4, length);
        buf.erase(0, headerEnd + 4 + length);
        {
            std::lock_guard lock(mutex_);
            received_.push_back(req);
        }
        ScriptedReply reply = script_(req);
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
        while ((reply.hang || std::chrono::steady_clock::now() < until) && !stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!reply.hang) {
            std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nContent-Type: application/json\r\n"
                              "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: " + (keepAlive_ ? "keep-alive" : "close") + "\r\n\r\n" + reply.body;
            ::send(client, out.data(), out.size(), MSG_NOSIGNAL);
        }
        return !reply.hang;
    }

    std::function<ScriptedReply(const ReceivedRequest&)> script_;
    bool keepAlive_ = false;
    std::atomic<int> accepted_{0};
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> handlers_;  // touched only by the acceptor thread until the destructor joins it
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
};
