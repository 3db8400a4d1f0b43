// Test support: runs pegora-server (and redis-server) as real child processes on loopback, speaks
// HTTP to them over plain sockets, and plays the protocol through the message library.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/protocol/PegoraServerRawResponseHeader.h"
#include "multiplayer/protocol/PegoraServerRawResponseInnerCheckOngoingMatchStatus.h"

namespace server_test {

// A child process killed with the test process (PR_SET_PDEATHSIG) and stopped by the destructor.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] with the arguments; stderr goes to logPath, and stdout to a pipe read by
    // ReadLine (captureStdout) or to logPath as well.
    bool Start(const std::vector<std::string>& argv, const std::string& logPath, bool captureStdout = true);
    // Open-file limit (soft and hard) of children started after this; 0 leaves the limit alone.
    void SetMaxFiles(int maxFiles) { maxFiles_ = maxFiles; }
    // An environment variable of children started after this, beside the test's own.
    void SetEnv(const std::string& name, const std::string& value) { env_.emplace_back(name, value); }
    // Sends `signal` to the child.
    void Signal(int signal);
    // The exit code once the child has ended (128 + the signal when a signal ended it), or nullopt
    // when it still runs after `timeout`.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout);
    // The next line of the child's stdout, or nullopt after `timeout` or at end of output.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL after `grace`; returns the exit status (-1 when killed or not running).
    int Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));
    // SIGKILL at once (a crash, as far as the child is concerned).
    void Kill();
    bool Running() const { return pid_ > 0; }
    int Pid() const { return pid_; }

private:
    int pid_ = -1;
    int out_ = -1;
    int maxFiles_ = 0;
    std::vector<std::pair<std::string, std::string>> env_;
    std::string pending_;
};

// A temporary folder removed with everything in it by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Path of a program found on PATH or in /usr/sbin and /usr/bin; "" when absent.
std::string FindProgram(const std::string& name);

// A loopback port free right now (bound and released).
int FreePort();

// Text of a whole file ("" when missing).
std::string ReadFile(const std::string& path);

// One pegora-server on 127.0.0.1 with a free port, logging to a file in its own temp dir.
class ServerProcess {
public:
    // Starts with the given extra options; fails the current test (and returns false) on error.
    bool Start(const std::vector<std::string>& options = {});
    void Stop() { process_.Stop(); }
    int Port() const { return port_; }
    // Everything the server logged so far.
    std::string Log() const { return ReadFile(logPath_); }
    ChildProcess& Process() { return process_; }

private:
    TempDir dir_;
    std::string logPath_;
    ChildProcess process_;
    int port_ = 0;
};

// One redis-server on a free loopback port with its own temp dir (append-only file, fsync always).
class RedisProcess {
public:
    // False (test not failed) when redis-server is not installed; see Available().
    bool Start();
    // Restart on the same port and data dir (the append-only file brings the data back).
    bool Restart();
    void Stop() { process_.Stop(); }
    void Kill() { process_.Kill(); }
    int Port() const { return port_; }
    int Pid() const { return process_.Pid(); }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_) + "/0"; }
    static bool Available() { return !FindProgram("redis-server").empty(); }

private:
    bool Launch();
    TempDir dir_;
    ChildProcess process_;
    int port_ = 0;
};

// One HTTP response as read off the socket.
struct HttpReply {
    int status = 0;  // 0: no response (connection closed or timed out)
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// A keep-alive HTTP/1.1 client connection to 127.0.0.1:port.
class HttpConnection {
public:
    // Connects from `source` (another loopback address, such as "127.0.0.2", plays a second
    // client machine); "" lets the system choose.
    explicit HttpConnection(int port, const std::string& source = "");
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;
    bool Connected() const { return fd_ >= 0; }
    // Shuts both directions down (a send blocked in another thread returns with an error).
    void Shutdown();
    // Sends raw bytes as they are.
    bool SendRaw(const std::string& bytes);
    // Reads one response (status line, headers, Content-Length body); status 0 on close/time-out.
    HttpReply ReadReply(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // Reads the status line and headers of a reply to HEAD (no body follows).
    void ReadReplyHeadOnly(HttpReply& reply, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // Everything the peer sends until it closes or `timeout` passes.
    std::string ReadAll(std::chrono::milliseconds timeout);
    // True when the server closed the connection within `timeout` (reads and drops any data).
    bool WaitClosed(std::chrono::milliseconds timeout);
    // POST with Content-Length and the JSON content type, then the reply.
    HttpReply Post(const std::string& path, const std::string& body);
    HttpReply Get(const std::string& path);

private:
    HttpReply ReadReplyImpl(std::chrono::milliseconds timeout, bool withBody);
    int fd_ = -1;
    std::string buffer_;
};

// One request on a new connection.
HttpReply PostOnce(int port, const std::string& path, const std::string& body);
HttpReply GetOnce(int port, const std::string& path);

// One inline Redis command (e.g. "KEYS pegora:*") on a new connection; the raw RESP reply.
std::string RedisCommand(int port, const std::string& command);

// A player speaking the protocol through the message library, on its own keep-alive connection.
class Player {
public:
    Player(int port, std::string token) : port_(port), token_(std::move(token)) {}
    const std::string& Token() const { return token_; }

    // The reply header of each command (status "" and HTTP status in LastHttpStatus() when none).
    PegoraServerRawResponseHeader Join(int privateCode = 0, bool isRematch = false);
    PegoraServerRawResponseHeader Cancel();
    PegoraServerRawResponseHeader Draft(const std::string& draft, bool finished);
    PegoraServerRawResponseHeader Exit();
    PegoraServerRawResponseHeader CheckHeader();
    // The match report of a check (fails the test when the check is not OK).
    PegoraServerRawResponseInnerCheckOngoingMatchStatus Check();
    int LastHttpStatus() const { return lastHttp_; }
    void SetPort(int port) {
        port_ = port;
        connection_.reset();
    }

private:
    PegoraServerRawResponseHeader Send(std::string_view command, const std::string& params);
    int port_;
    std::string token_;
    int lastHttp_ = 0;
    std::unique_ptr<HttpConnection> connection_;
};

// A 50-character token like the app's device identifiers, unique per `seed`.
std::string MakeToken(const std::string& seed);

// Polls `done` every 50 ms until it holds or `timeout` passes; returns its last value.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

}  // namespace server_test
