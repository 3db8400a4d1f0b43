// Child processes, loopback HTTP and the protocol player used by the server tests.
#include "ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "multiplayer/protocol/PegoraServerMobileCommandWrapper.h"

namespace server_test {

using namespace std::chrono;

// ---- processes ------------------------------------------------------------------------------

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& logPath, bool captureStdout) {
    int pipeFds[2];
    // The pipe carries the child's standard output. Close-on-exec keeps both original ends out of
    // the new program; the copy made by dup2 does not inherit that flag and stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    // Taken before the fork, so that the child has a value to compare its parent with.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
        // If the test died before prctl took effect, no death signal would ever come. The child
        // has then been given another parent, which this comparison notices.
        if (::getppid() != parent) ::_exit(127);
        ::setpgid(0, 0);
        // Sets the soft and the hard limit alike, so that an ordinary process cannot raise it
        // again. Zero or less keeps the inherited limit.
        if (maxFiles_ > 0) {
            const rlimit files{static_cast<rlim_t>(maxFiles_), static_cast<rlim_t>(maxFiles_)};
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
        // Runs in the child, so the test's own environment stays as it was; the 1 lets a value
        // replace an inherited one.
        for (const auto& [name, value] : env_) ::setenv(name.c_str(), value.c_str(), 1);
        // Appending keeps the earlier lines when a process is started again on the same log, as
        // RedisProcess does.
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // Standard error goes to the log. Standard output goes to the pipe, or joins the log when
        // `captureStdout` is false and the log could be opened.
        if (log >= 0) ::dup2(log, STDERR_FILENO);
        ::dup2(captureStdout || log < 0 ? pipeFds[1] : log, STDOUT_FILENO);
        // execv wants an array of pointers ended by a null. They point into `argv`, which lives on
        // in the child's copy of the memory until exec replaces it.
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // True means only that the fork worked. A program that cannot be executed shows as exit code
    // 127 and as an end of output, which ReadLine can see because the parent has closed its own
    // copy of the write end.
    pid_ = pid;
    out_ = pipeFds[0];
    return true;
}

// Serves lines from `pending_` first and reads more only when no newline is left there, so one
// read may feed several calls. Empty means a timeout, an error or the end of output alike, and
// text without a closing newline stays in `pending_`.
std::optional<std::string> ChildProcess::ReadLine(milliseconds timeout) {
    const auto deadline = steady_clock::now() + timeout;
    for (;;) {
        const auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return line;
        }
        // Measured against one fixed deadline, so output arriving in small pieces cannot stretch
        // the wait. The buffer is searched before this check, so a line already there is returned
        // even with a timeout of zero.
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0 || out_ < 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        // After a timeout or an interrupted poll the loop goes round, and the deadline check above
        // decides whether to give up.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

// Asks with SIGTERM, waits up to `grace`, then uses SIGKILL. Returns the exit code, or -1 when the
// process was not running, died by a signal or had to be killed.
int ChildProcess::Stop(milliseconds grace) {
    if (pid_ <= 0) {  // never started, or ended and reaped by WaitExit
        if (out_ >= 0) ::close(out_);
        out_ = -1;
        return -1;
    }
    ::kill(pid_, SIGTERM);
    const auto deadline = steady_clock::now() + grace;
    int status = 0;
    int result = -1;
    for (;;) {
        // WNOHANG makes waitpid return at once while the child still runs, so the loop can watch
        // the deadline.
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    ::kill(-pid_, SIGKILL);  // anything it started that is still around (it led its own group)
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    pid_ = -1;
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    pending_.clear();
    return result;
}

void ChildProcess::Signal(int signal) {
    // The check matters beyond a missing child: kill with 0 would reach the test's own process
    // group, and with -1 every process it may signal.
    if (pid_ > 0) ::kill(pid_, signal);
}

// Waits without sending a signal to the child. Unlike Stop it tells a death by signal apart, as
// 128 plus its number: SIGTERM, 15, gives 143. Empty means not running or still alive at the
// deadline. `out_` and `pending_` are left alone, so output written before the end can still be
// read; Stop closes the pipe later.
std::optional<int> ChildProcess::WaitExit(milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ::kill(-pid_, SIGKILL);
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(milliseconds(5));
    }
}

// Ends the child without grace. The group and the process are both signalled, because a child just
// forked may not have made its own group yet, and then only the second kill reaches it.
void ChildProcess::Kill() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    pending_.clear();
}

TempDir::TempDir() {
    // mkdtemp replaces the X characters in place, which is why it needs a string it can write to.
    // `path_` is set only if the directory was made.
    std::string pattern = (std::filesystem::temp_directory_path() / "pegora-server-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

// Gives the first executable match, or "" when there is none. PATH is searched in its own order;
// the fixed directories come after it because the sbin ones are often not in an ordinary user's
// PATH.
std::string FindProgram(const std::string& name) {
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream ss(path);
        std::string d;
        while (std::getline(ss, d, ':')) dirs.push_back(d);
    }
    dirs.insert(dirs.end(), {"/usr/sbin", "/usr/bin", "/usr/local/bin", "/usr/local/sbin"});
    for (const auto& d : dirs) {
        const std::string p = d + "/" + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// Binds to port 0, lets the kernel choose, reads the choice back and closes the socket. The port
// is not reserved after that, so another process may take it first; RedisProcess::Start therefore
// tries several.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A file that is missing or cannot be opened reads as "", so callers may poll for one that is
// still to be created.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool ServerProcess::Start(const std::vector<std::string>& options) {
    logPath_ = dir_.Path() + "/server.log";
    // Port 0 leaves the choice to the kernel, so servers running side by side do not collide. The
    // caller's options are appended after these defaults.
    std::vector<std::string> argv = {PEGORA_SERVER_BINARY, "--listen", "127.0.0.1:0", "--threads", "2"};
    argv.insert(argv.end(), options.begin(), options.end());
    if (!process_.Start(argv, logPath_)) {
        ADD_FAILURE() << "cannot start " << PEGORA_SERVER_BINARY;
        return false;
    }
    const auto line = process_.ReadLine(seconds(10));
    const std::string prefix = "pegora-server listening on 127.0.0.1:";
    if (!line || line->rfind(prefix, 0) != 0) {
        ADD_FAILURE() << "pegora-server did not start; its log:\n" << Log();
        return false;
    }
    port_ = std::stoi(line->substr(prefix.size()));
    return true;
}

bool RedisProcess::Start() {
    // Without the program no test failure is recorded, unlike below, so the caller can tell a
    // missing Redis from a broken one.
    if (!Available()) return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A new port for each attempt, as the last one may have been taken between FreePort and
        // the launch.
        port_ = FreePort();
        if (Launch()) return true;
    }
    ADD_FAILURE() << "redis-server did not start; its log:\n" << ReadFile(dir_.Path() + "/redis.log");
    return false;
}

// Keeps the port and the data directory, so clients find the same address and Redis loads its
// append-only file again.
bool RedisProcess::Restart() {
    process_.Stop();
    for (int attempt = 0; attempt < 50; ++attempt) {  // the port may take a moment to be free again
        if (Launch()) return true;
        std::this_thread::sleep_for(milliseconds(100));
    }
    ADD_FAILURE() << "redis-server did not restart; its log:\n" << ReadFile(dir_.Path() + "/redis.log");
    return false;
}

bool RedisProcess::Launch() {
    // Every write is synced to the append-only file before it is answered, so data outlives a
    // stop; the empty `--save` turns snapshots off. Staying in the foreground keeps Redis the
    // direct child whose process id is held.
    const std::vector<std::string> argv = {
        FindProgram("redis-server"), "--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir", dir_.Path(),
        "--appendonly", "yes", "--appendfsync", "always", "--save", "", "--daemonize", "no",
        "--protected-mode", "yes"};
    // Standard output goes to the log, since nobody reads the pipe here and a full pipe would
    // block Redis.
    if (!process_.Start(argv, dir_.Path() + "/redis.log", false)) return false;
    // Ready once it answers PING.
    const auto deadline = steady_clock::now() + seconds(5);
    while (steady_clock::now() < deadline) {
        // A new socket for each try, because a socket is not reliably reusable after a failed
        // connect.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            const char ping[] = "PING\r\n";
            ::send(fd, ping, sizeof ping - 1, MSG_NOSIGNAL);
            char buf[64] = {};
            pollfd p{fd, POLLIN, 0};
            // Only a PONG counts. An open port is not enough: Redis accepts connections while it
            // is still loading its data and then answers with an error.
            if (::poll(&p, 1, 500) > 0 && ::recv(fd, buf, sizeof buf - 1, 0) > 0 && std::strncmp(buf, "+PONG", 5) == 0) {
                ::close(fd);
                return true;
            }
        }
        ::close(fd);
        int status = 0;
        // Notices an early exit at once, instead of trying a dead process for the full 5 seconds.
        if (::waitpid(process_.Pid(), &status, WNOHANG) == process_.Pid()) break;  // exited (port taken)
        std::this_thread::sleep_for(milliseconds(20));
    }
    // Also closes the pipe and clears the process id, so that the next Launch can start over.
    process_.Kill();
    return false;
}

// ---- HTTP -----------------------------------------------------------------------------------

HttpConnection::HttpConnection(int port, const std::string& source) {
    // Any failure in here leaves `fd_` at -1. The other methods check for that, so a refused
    // connection shows as a failed send or an empty reply and not as an exception.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!source.empty()) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // Sends small writes at once, so the pieces of a split request are not held back until earlier
    // ones are acknowledged.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

HttpConnection::~HttpConnection() {
    if (fd_ >= 0) ::close(fd_);
}

// Ends both directions but keeps the descriptor until the destructor, so its number cannot be
// reused while a read elsewhere is being woken by this.
void HttpConnection::Shutdown() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error, where SIGPIPE would end the whole test program.
bool HttpConnection::SendRaw(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return fd_ >= 0;
}

// For replies whose Content-Length describes a body that is not sent, as with HEAD; waiting for
// that body would run into the timeout.
void HttpConnection::ReadReplyHeadOnly(HttpReply& reply, milliseconds timeout) {
    reply = ReadReplyImpl(timeout, false);
}

HttpReply HttpConnection::ReadReply(milliseconds timeout) { return ReadReplyImpl(timeout, true); }

// Bytes collect in `buffer_` and are removed only once a whole reply is there, so the start of a
// following reply is kept for the next call. The status is set last: 0 tells the caller that no
// complete reply came, even if some headers are already filled in.
HttpReply HttpConnection::ReadReplyImpl(milliseconds timeout, bool withBody) {
    HttpReply reply;
    const auto deadline = steady_clock::now() + timeout;
    auto fill = [&]() {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0 || fd_ < 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char buf[16384];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) return false;
        buffer_.append(buf, static_cast<std::size_t>(n));
        return true;
    };
    std::size_t headEnd;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
        if (!fill()) return reply;
    std::istringstream head(buffer_.substr(0, headEnd));
    std::string line;
    std::getline(head, line);
    // "HTTP/1.1 200" has 12 characters and its code begins at index 9; a shorter line holds no
    // status.
    if (line.size() < 12) return reply;
    const int status = std::atoi(line.c_str() + 9);
    while (std::getline(head, line)) {
        // getline splits at the line feed and leaves the carriage return behind.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // Names are stored in lower case, so tests look up "retry-after" however the server spells
        // it. If a header comes twice, the later value stays.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        reply.headers[name] = value;
    }
    const std::size_t length =
        withBody && reply.headers.count("content-length") ? std::stoul(reply.headers["content-length"]) : 0;
    // With the head ending at 80 and a length of 15, 80 + 4 + 15 = 99 bytes are needed, the 4
    // being the blank line's own bytes. Without a Content-Length the body counts as empty.
    while (buffer_.size() < headEnd + 4 + length)
        if (!fill()) return reply;
    reply.body = buffer_.substr(headEnd + 4, length);
    buffer_.erase(0, headEnd + 4 + length);
    reply.status = status;
    return reply;
}

// Begins with what earlier reads left over, then reads until the peer closes or time runs out, and
// returns what it has in either case.
std::string HttpConnection::ReadAll(milliseconds timeout) {
    const auto deadline = steady_clock::now() + timeout;
    std::string all = std::move(buffer_);
    // A moved-from string has no guaranteed content, so it is emptied explicitly.
    buffer_.clear();
    while (fd_ >= 0) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[16384];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) break;
        all.append(buf, static_cast<std::size_t>(n));
    }
    return all;
}

// Reads and discards data until the peer closes. A reset counts as closed too, and so does a
// connection that was never made.
bool HttpConnection::WaitClosed(milliseconds timeout) {
    const auto deadline = steady_clock::now() + timeout;
    while (fd_ >= 0) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) return true;
    }
    return true;
}

HttpReply HttpConnection::Post(const std::string& path, const std::string& body) {
    // The result of sending is not checked, since a failed send ends in a reply with status 0.
    SendRaw("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body);
    return ReadReply();
}

HttpReply HttpConnection::Get(const std::string& path) {
    SendRaw("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    return ReadReply();
}

HttpReply PostOnce(int port, const std::string& path, const std::string& body) {
    HttpConnection c(port);
    return c.Post(path, body);
}

HttpReply GetOnce(int port, const std::string& path) {
    HttpConnection c(port);
    return c.Get(path);
}

std::string RedisCommand(int port, const std::string& command) {
    HttpConnection c(port);  // a plain TCP connection; Redis takes inline commands
    // QUIT makes Redis close the connection, which ends ReadAll at once instead of after 2
    // seconds. The text returned is the raw protocol, with the answer to QUIT at its end.
    c.SendRaw(command + "\r\nQUIT\r\n");
    return c.ReadAll(std::chrono::milliseconds(2000));
}

// ---- protocol player ------------------------------------------------------------------------

PegoraServerRawResponseHeader Player::Send(std::string_view command, const std::string& params) {
    const PegoraServerMobileCommandWrapper envelope(command, params);
    // At most two tries with the same envelope. If both bring no reply, the caller gets a default
    // header and `lastHttp_` is 0.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection_ || !connection_->Connected()) connection_ = std::make_unique<HttpConnection>(port_);
        const HttpReply reply = connection_->Post("/drovikapi/PegoraAPI", envelope.SerializeDataToJson());
        lastHttp_ = reply.status;
        if (reply.status == 0) {  // the server closed a kept-alive connection: once more on a new one
            connection_.reset();
            continue;
        }
        // Drops the connection the server is about to close, so the next command opens a new one
        // instead of spending its first try on it.
        if (reply.headers.count("connection") && reply.headers.at("connection") == "close") connection_.reset();
        try {
            return PegoraServerRawResponseHeader::BuildFromRawBytes(reply.body);
        } catch (const PegoraServerMessageError& e) {
            ADD_FAILURE() << "unreadable reply to " << command << ": " << e.what() << "\n" << reply.body;
            return {};
        }
    }
    return {};
}

PegoraServerRawResponseHeader Player::Join(int privateCode, bool isRematch) {
    return Send(PegoraServerCommands::SERVER_COMMAND_JOIN_MATCH,
                PegoraServerParamsJoinMatch(token_, privateCode, isRematch).SerializeDataToJson());
}

PegoraServerRawResponseHeader Player::Cancel() {
    return Send(PegoraServerCommands::SERVER_COMMAND_CANCEL_JOIN,
                PegoraServerParamsCancelJoin(token_).SerializeDataToJson());
}

PegoraServerRawResponseHeader Player::Draft(const std::string& draft, bool finished) {
    return Send(PegoraServerCommands::SERVER_COMMAND_SEND_CURRENT_TURN_DRAFT,
                PegoraServerParamsSendCurrentTurnDraft(token_, draft, finished).SerializeDataToJson());
}

PegoraServerRawResponseHeader Player::Exit() {
    return Send(PegoraServerCommands::SERVER_COMMAND_EXIT_LIVE_MATCH,
                PegoraServerParamsExitLiveMatch(token_).SerializeDataToJson());
}

PegoraServerRawResponseHeader Player::CheckHeader() {
    return Send(PegoraServerCommands::SERVER_COMMAND_CHECK_HAS_ONGOING_MATCH,
                PegoraServerParamsCheckOngoingMatchStatus(token_).SerializeDataToJson());
}

// The report is wrapped twice: the header is parsed by Send, and its contentsJSON here. A refusal
// or an unreadable report fails the test but still gives a default report, so a test that expects
// a refusal should use CheckHeader.
PegoraServerRawResponseInnerCheckOngoingMatchStatus Player::Check() {
    const auto header = CheckHeader();
    if (!header.IsOk()) {
        ADD_FAILURE() << "check refused: " << header.status << " " << header.reason << " (HTTP " << lastHttp_ << ")";
        return {};
    }
    try {
        return PegoraServerRawResponseInnerCheckOngoingMatchStatus::BuildFromRawBytes(header.contentsJSON);
    } catch (const PegoraServerMessageError& e) {
        ADD_FAILURE() << "unreadable report: " << e.what();
        return {};
    }
}

std::string MakeToken(const std::string& seed) {
    // Deterministic per seed and per test process, 50 characters like the app's identifiers.
    std::string token = seed + "-" + std::to_string(::getpid()) + "-";
    std::uint64_t h = 1469598103934665603ull;
    // Mixes each character of the seed in, so that different seeds get different filling.
    for (const char c : seed) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // With process id 4242, "walker" gives "walker-4242-", 12 characters, and 38 more are added. A
    // long seed is cut at 50 characters.
    while (token.size() < 50) {
        h = h * 6364136223846793005ull + 1442695040888963407ull;
        // Uses the upper bits because the low bits of such a multiplying generator repeat after
        // few steps. The unsigned overflow above is well defined.
        token += "abcdefghijklmnopqrstuvwxyz0123456789"[(h >> 33) % 36];
    }
    return token.substr(0, 50);
}

// The condition is tested before the clock, so it runs at least once, even with a timeout of zero,
// and once more after the last sleep. It may be called many times and has to bear that.
bool WaitUntil(const std::function<bool()>& done, milliseconds timeout) {
    const auto deadline = steady_clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
}

}  // namespace server_test
