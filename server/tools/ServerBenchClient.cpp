// pegora-server-bench-client: puts a match server into a known state for the benchmarks in bench/.
//
//   populate --port P --matches M --waiting W   M running matches (players 0..2M-1) and W players
//                                               waiting alone (players 2M..2M+W-1)
//   churn --port P --matches M [--offset N]     M matches made and played to a win (players from N)
//   drafts --port P --matches M                 prints, for the player on turn in each of the M
//                                               running matches of populate, "<index> <draft> <draft>":
//                                               two different valid drafts of his match
//
// Players are "<prefix>-<index>" padded to 50 characters (bench/server_load.lua builds the same).
// Each match gets its own private code, so the pairs are known whatever the order of arrival.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "multiplayer/protocol/PegoraServerMobileCommandWrapper.h"
#include "multiplayer/protocol/PegoraServerPalette.h"
#include "multiplayer/protocol/PegoraServerRawResponseHeader.h"
#include "multiplayer/protocol/PegoraServerRawResponseInnerCheckOngoingMatchStatus.h"

namespace {

using Commands = PegoraServerCommands;

// Index 7 with prefix bench gives "bench-7-" and 42 times x. A prefix too long for 50 characters
// is not cut.
std::string Token(const std::string& prefix, long index) {
    std::string t = prefix + "-" + std::to_string(index) + "-";
    while (t.size() < 50) t += 'x';
    return t;
}

// One keep-alive connection posting commands and reading their reply headers.
class Connection {
public:
    explicit Connection(int port) : port_(port) { Open(); }
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }

    // The reply header, or one with status "" when the exchange failed.
    PegoraServerRawResponseHeader Send(std::string_view command, const std::string& params) {
        const std::string body = PegoraServerMobileCommandWrapper(command, params).SerializeDataToJson();
        const std::string request = "POST /drovikapi/PegoraAPI HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body;
        // The second attempt uses a fresh socket, which covers a kept-alive connection the server
        // has closed meanwhile. A command whose reply got lost is posted again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd_ < 0) Open();
            std::string reply;
            if (fd_ >= 0 && Write(request) && Read(reply)) {
                try {
                    return PegoraServerRawResponseHeader::BuildFromRawBytes(reply);
                } catch (const PegoraServerMessageError&) {
                    // A reply that arrived but cannot be parsed is not retried; the connection
                    // stays open for the next command.
                    return {};
                }
            }
            // After a failed write or read the stream position is unknown, so the socket is
            // dropped rather than reused.
            if (fd_ >= 0) ::close(fd_);
            fd_ = -1;
        }
        return {};
    }

private:
    void Open() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // If socket() failed, fd_ is -1 and connect fails as well, so both failures end here with
        // fd_ at -1, which Send takes as not connected.
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        // Requests are small, and Nagle's algorithm could hold them back and distort the timing.
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Bytes left from the old connection would otherwise be read as the start of the next
        // reply.
        buffer_.clear();
    }
    bool Write(const std::string& data) {
        std::size_t sent = 0;
        // send may take just part of the data, so the loop goes on from what was accepted.
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE.
        while (sent < data.size()) {
            const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Collects bytes in buffer_ until one whole reply is there, hands out its body and keeps what
    // follows for the next call. With the header end found at 80 and a length of 120, it waits for
    // 80 + 4 + 120 = 204 bytes.
    bool Read(std::string& body) {
        for (;;) {
            const auto end = buffer_.find("\r\n\r\n");
            if (end != std::string::npos) {
                const auto cl = buffer_.find("Content-Length: ");
                // A match beyond the header end lies in the body and does not count. Without a
                // length the end of the reply is unknown, so the exchange fails.
                if (cl == std::string::npos || cl > end) return false;
                // 16 is the length of "Content-Length: "; strtoul stops at the carriage return.
                const std::size_t length = std::strtoul(buffer_.c_str() + cl + 16, nullptr, 10);
                if (buffer_.size() >= end + 4 + length) {
                    body = buffer_.substr(end + 4, length);
                    buffer_.erase(0, end + 4 + length);
                    return true;
                }
            }
            char chunk[16384];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            // 0 means the server closed the connection, a negative value an error; either way the
            // reply is incomplete.
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    int port_;
    int fd_ = -1;
    std::string buffer_;
};

struct Args {
    std::string mode;
    int port = 8787;
    long matches = 0;
    long waiting = 0;
    long offset = 0;
    int threads = 8;
    std::string prefix = "bench";
};

// Runs body(i) for i in [0, count) over the threads, each with its own connection.
template <class F>
long Parallel(const Args& args, long count, F body) {
    // Workers draw indices from one shared counter, so an index goes to exactly one thread and
    // faster threads take more. A worker stops on drawing a number at or above count. A failed
    // body is counted and the rest still run.
    std::atomic<long> next{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < args.threads; ++t) {
        threads.emplace_back([&] {
            Connection c(args.port);
            for (long i; (i = next.fetch_add(1)) < count;)
                if (!body(c, i)) ++failed;
        });
    }
    // The joins make the failure count final, and they let the threads capture these locals by
    // reference.
    for (auto& t : threads) t.join();
    return failed;
}

bool Join(Connection& c, const std::string& token, int code) {
    return c.Send(Commands::SERVER_COMMAND_JOIN_MATCH, PegoraServerParamsJoinMatch(token, code, false).SerializeDataToJson())
        .IsOk();
}

PegoraServerRawResponseInnerCheckOngoingMatchStatus Check(Connection& c, const std::string& token) {
    const auto h = c.Send(Commands::SERVER_COMMAND_CHECK_HAS_ONGOING_MATCH,
                          PegoraServerParamsCheckOngoingMatchStatus(token).SerializeDataToJson());
    // An exception leaving a worker thread would terminate the program, so unreadable contents
    // become a default-constructed status.
    try {
        return PegoraServerRawResponseInnerCheckOngoingMatchStatus::BuildFromRawBytes(h.contentsJSON);
    } catch (const PegoraServerMessageError&) {
        return {};
    }
}

// Match k of this run: players offset+2k and offset+2k+1 with a code of their own.
bool MakeMatch(Connection& c, const Args& a, long k) {
    const long first = a.offset + 2 * k;
    // Offset 200 and k = 3 give players 206 and 207 and code 1000 + 100 + 3 = 1103. Runs whose
    // offsets advance by twice the match count so get different codes. The highest code is
    // 1,000,000,999, below the range used for waiting players.
    const int code = 1000 + static_cast<int>((a.offset / 2 + k) % 1'000'000'000);
    // The && chain keeps the order: the second player joins after the first was accepted, and the
    // status is asked once both are in.
    return Join(c, Token(a.prefix, first), code) && Join(c, Token(a.prefix, first + 1), code) &&
           Check(c, Token(a.prefix, first)).matchInfoType == MATCH_INFO_RUNNING;
}

bool WinMatch(Connection& c, const Args& a, long k) {
    if (!MakeMatch(c, a, k)) return false;
    const std::string p1 = Token(a.prefix, a.offset + 2 * k), p2 = Token(a.prefix, a.offset + 2 * k + 1);
    const auto r = Check(c, p1);
    // The status was asked by p1, so localPlayerNumber is the number of p1, and a match with the
    // current turn means p1 moves.
    const std::string& onTurn = r.currentTurnPlayerNumber == r.localPlayerNumber ? p1 : p2;
    // The secret code from the status is sent as the draft, with the last argument true; the match
    // must then show as finished to p2, whichever player sent it.
    const auto h = c.Send(Commands::SERVER_COMMAND_SEND_CURRENT_TURN_DRAFT,
                          PegoraServerParamsSendCurrentTurnDraft(onTurn, r.secretCode, true).SerializeDataToJson());
    return h.IsOk() && Check(c, p2).matchInfoType == MATCH_INFO_FINISHED;
}

// Two different drafts of the match `r` reports: its palette's first colours, then its second ones.
std::pair<std::string, std::string> TwoDrafts(const PegoraServerRawResponseInnerCheckOngoingMatchStatus& r) {
    const int shift = r.availablePinsShift;
    std::string a, b;
    for (std::size_t i = 0; i < r.secretCode.size(); ++i) {
        a += PegoraServerPalette::Colour(shift, 1 + static_cast<int>(i % 3));
        b += PegoraServerPalette::Colour(shift, 4 + static_cast<int>(i % 3));
    }
    return {a, b};
}

int Usage() {
    std::fputs("usage: pegora-server-bench-client populate|churn|drafts --port P --matches M [--waiting W] "
               "[--offset N] [--threads T] [--prefix NAME]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    Args a;
    a.mode = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--port") a.port = std::atoi(value.c_str());
        else if (name == "--matches") a.matches = std::atol(value.c_str());
        else if (name == "--waiting") a.waiting = std::atol(value.c_str());
        else if (name == "--offset") a.offset = std::atol(value.c_str());
        else if (name == "--threads") a.threads = std::max(1, std::atoi(value.c_str()));
        else if (name == "--prefix") a.prefix = value;
        else return Usage();
    }
    long failed = 0;
    if (a.mode == "populate") {
        failed += Parallel(a, a.matches, [&](Connection& c, long k) { return MakeMatch(c, a, k); });
        failed += Parallel(a, a.waiting, [&](Connection& c, long w) {
            const long index = a.offset + 2 * a.matches + w;
            return Join(c, Token(a.prefix, index), 1'500'000'000 + static_cast<int>(w % 500'000'000));
        });
    } else if (a.mode == "drafts") {
        std::mutex out;
        failed += Parallel(a, a.matches, [&](Connection& c, long k) {
            const long first = a.offset + 2 * k;
            const auto r = Check(c, Token(a.prefix, first));
            if (r.matchInfoType != MATCH_INFO_RUNNING) return false;
            const long onTurn = r.currentTurnPlayerNumber == r.localPlayerNumber ? first : first + 1;
            const auto [d1, d2] = TwoDrafts(r);
            std::lock_guard lock(out);
            std::printf("%ld %s %s\n", onTurn, d1.c_str(), d2.c_str());
            return true;
        });
    } else if (a.mode == "churn") {
        failed += Parallel(a, a.matches, [&](Connection& c, long k) { return WinMatch(c, a, k); });
    } else {
        return Usage();
    }
    if (failed > 0) {
        std::fprintf(stderr, "pegora-server-bench-client: %ld operations failed\n", failed);
        return 1;
    }
    return 0;
}
