// The server's life as a service sees it: start-up errors and version, readiness told to systemd,
// SIGHUP reopening the log file, SIGTERM draining, threads following the CPUs it may use.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "PegoraVersion.h"
#include "ServerProcess.h"
#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "multiplayer/protocol/PegoraServerMobileCommandWrapper.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;

// What a program run to its end printed and returned.
struct Finished {
    // Stays -1 when the program could not be started or had not ended in time; a death by signal
    // arrives from WaitExit as 128 plus the signal number.
    int code = -1;
    std::string out, err;
};

// Runs the server binary to its end. Standard output comes through the pipe and standard error
// through a file in a directory that is removed on return, so that file is read before leaving.
// The variables in `env` must be set before Start, because the child applies them between fork and
// exec.
Finished RunServer(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env = {}) {
    TempDir dir;
    ChildProcess p;
    for (const auto& [name, value] : env) p.SetEnv(name, value);
    std::vector<std::string> argv = {PEGORA_SERVER_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    Finished run;
    if (!p.Start(argv, dir.Path() + "/err")) return run;
    // ReadLine strips the newline, so it is put back here. The loop ends when the output is closed
    // or when no full line comes within 5 seconds, a limit that starts anew for each line.
    for (std::optional<std::string> line; (line = p.ReadLine(5s));) run.out += *line + "\n";
    // The exit is awaited before the error file is read, so that a program which ended by itself
    // has written everything it had to say.
    run.code = p.WaitExit(5s).value_or(-1);
    run.err = ReadFile(dir.Path() + "/err");
    return run;
}

// A datagram socket standing in for systemd's notification socket.
class NotifySocket {
public:
    // The path is bound here, so the object has to exist before the server starts: a datagram sent
    // to a path with no socket behind it is lost.
    explicit NotifySocket(const std::string& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // Cuts a path that is too long for sun_path and still ends it with a null.
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~NotifySocket() { ::close(fd_); }
    // The next message, or "" after `timeout`.
    std::string Next(std::chrono::milliseconds timeout) {
        // A timeout and a poll error both give "". One recv takes exactly one datagram, so two
        // messages sent in a row need two calls and never run together; what exceeds the buffer of
        // 1024 bytes is dropped.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return "";
        char buf[1024];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Gives the whole request as bytes instead of sending it, so that a test can split it.
// Content-Length counts the complete body, which makes the server wait for the part held back.
std::string CheckRequest(const std::string& token) {
    const std::string body =
        PegoraServerMobileCommandWrapper("CmdPegoraCheckOngoingMatchStatus",
                                         PegoraServerParamsCheckOngoingMatchStatus(token).SerializeDataToJson())
            .SerializeDataToJson();
    return "POST /drovikapi/PegoraAPI HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(ServerLifecycleTest, VersionHelpAndBadOptionsInTheSharedForm) {
    const Finished version = RunServer({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("pegora-server ") + PEGORA_VERSION + "\n");
    const Finished help = RunServer({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--web-root"), std::string::npos);
    struct Bad {
        std::vector<std::string> args;
        std::string what;
    };
    const std::vector<Bad> bad = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--turn-seconds", "0"}, "--turn-seconds"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--trusted-proxy", "not-an-address"}, "--trusted-proxy"},
    };
    // Each bad call must exit with 2, print nothing on standard output and keep to the common
    // error form. `rfind(text, 0) == 0` holds only when the string begins with the text.
    for (const Bad& b : bad) {
        const Finished r = RunServer(b.args);
        EXPECT_EQ(r.code, 2) << b.what;
        EXPECT_EQ(r.out, "") << b.what;
        EXPECT_EQ(r.err.rfind("pegora-server: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(b.what), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\nTry 'pegora-server --help' for more information.\n"), std::string::npos) << r.err;
    }
}

TEST(ServerLifecycleTest, UnknownServerVariablesAreWarnedAboutAndThreadsFollowTheAllowedCpus) {
    const std::string taskset = FindProgram("taskset");
    if (taskset.empty()) GTEST_SKIP() << "taskset is not installed";
    TempDir dir;
    ChildProcess p;
    p.SetEnv("PEGORA_SERVER_TURN_SECONDZ", "5");
    p.SetEnv("PEGORA_SERVER_MAX_TURNS", "7");
    // taskset pins the server to CPU 0, from which the single worker thread expected below
    // follows. ServerProcess is not used here because it passes `--threads 2` itself, which would
    // hide the count taken from the CPUs.
    ASSERT_TRUE(p.Start({taskset, "-c", "0", PEGORA_SERVER_BINARY, "--listen", "127.0.0.1:0"}, dir.Path() + "/log"));
    // The first line on standard output shows that start-up is through; stopping earlier could
    // leave the log without the lines looked for below.
    ASSERT_TRUE(p.ReadLine(10s).has_value());
    p.Stop();
    const std::string log = ReadFile(dir.Path() + "/log");
    EXPECT_NE(log.find("WARN the environment variable PEGORA_SERVER_TURN_SECONDZ names no option"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("PEGORA_SERVER_MAX_TURNS"), std::string::npos) << log;  // a known one is no news
    EXPECT_NE(log.find("1 worker thread,"), std::string::npos) << log;
    EXPECT_NE(log.find("at most 7 turns"), std::string::npos) << log;
}

TEST(ServerLifecycleTest, ReadinessReloadAndStopAreToldToSystemd) {
    TempDir dir;
    // Bound before the server starts, or the READY message would have nowhere to go.
    NotifySocket notify(dir.Path() + "/notify");
    ServerProcess server;
    server.Process().SetEnv("NOTIFY_SOCKET", dir.Path() + "/notify");
    ASSERT_TRUE(server.Start());
    const std::string ready = notify.Next(5s);
    EXPECT_EQ(ready.rfind("READY=1\n", 0), 0u) << ready;
    EXPECT_NE(ready.find("STATUS=serving on 127.0.0.1:" + std::to_string(server.Port())), std::string::npos) << ready;
    // One SIGHUP gives two datagrams, read in the order they were sent: first the reload, then
    // readiness again.
    server.Process().Signal(SIGHUP);
    EXPECT_EQ(notify.Next(5s), "RELOADING=1");
    EXPECT_EQ(notify.Next(5s).rfind("READY=1", 0), 0u);
    // Stop returns after the process has ended, yet the last message can still be read, since the
    // datagram waits in this test's own socket.
    EXPECT_EQ(server.Process().Stop(), 0);
    EXPECT_EQ(notify.Next(1s), "STOPPING=1");
}

TEST(ServerLifecycleTest, SighupReopensTheLogFileAndTheServerGoesOn) {
    TempDir dir;
    const std::string log = dir.Path() + "/server.log";
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--log-file", log}));
    EXPECT_NE(ReadFile(log).find("serving on"), std::string::npos);
    // Log rotation: the file is moved away, then the server is told.
    ASSERT_EQ(std::rename(log.c_str(), (log + ".1").c_str()), 0);
    // Until the signal is handled the server goes on writing to the renamed file, as its open
    // descriptor follows the file and not the name.
    server.Process().Signal(SIGHUP);
    // The signal is handled at some later moment, so the new file is polled. ReadFile gives ""
    // while the path does not exist yet, which simply counts as not done.
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(log).find("SIGHUP") != std::string::npos; }, 3s));
    EXPECT_NE(ReadFile(log).find("reopened"), std::string::npos) << ReadFile(log);
    EXPECT_EQ(ReadFile(log + ".1").find("SIGHUP"), std::string::npos);
    EXPECT_EQ(GetOnce(server.Port(), "/healthz").status, 200);
    server.Process().Signal(SIGHUP);  // again, and without a file moved
    EXPECT_EQ(GetOnce(server.Port(), "/healthz").status, 200);
    EXPECT_EQ(server.Process().Stop(), 0);
    EXPECT_NE(ReadFile(log).find("stopped"), std::string::npos);
    EXPECT_EQ(server.Log(), "");  // nothing went to stderr
}

TEST(ServerLifecycleTest, SigtermAnswersWhatWasReadWithConnectionCloseAndStopsAccepting) {
    ServerProcess server;
    // These options come after the defaults of ServerProcess, so `--threads 1` follows its
    // `--threads 2`. With one worker, all four connections below are in the care of the same
    // thread while it drains.
    ASSERT_TRUE(server.Start({"--drain-seconds", "3", "--threads", "1"}));
    const int port = server.Port();
    const std::string request = CheckRequest(MakeToken("drain"));
    HttpConnection idle(port);
    ASSERT_EQ(idle.Get("/healthz").status, 200);
    HttpConnection polling(port);  // a client that sends its next request during the drain
    ASSERT_EQ(polling.Get("/healthz").status, 200);
    HttpConnection halfway(port);
    // All but the last 10 bytes of the body are sent, so by Content-Length the request is still
    // under way when SIGTERM comes.
    ASSERT_TRUE(halfway.SendRaw(request.substr(0, request.size() - 10)));
    HttpConnection never(port);  // starts a request and never ends it
    ASSERT_TRUE(never.SendRaw("GET /healthz HTTP/1.1\r\n"));
    // Gives the server time to read both partial requests, so that it counts them as begun before
    // the signal.
    std::this_thread::sleep_for(100ms);

    const auto stop = std::chrono::steady_clock::now();
    server.Process().Signal(SIGTERM);
    // No new connection is taken; a request on a kept-alive one is answered and told to close.
    EXPECT_TRUE(WaitUntil([&] { return !HttpConnection(port).Connected(); }, 2s));
    // Sent right after the listening socket is seen closed, because a connection that stays idle
    // is itself closed after about a second.
    const HttpReply next = polling.Get("/healthz");
    EXPECT_EQ(next.status, 200);
    EXPECT_EQ(next.headers.count("connection") ? next.headers.at("connection") : "", "close");
    EXPECT_TRUE(polling.WaitClosed(1s));
    // The one that stays idle is closed after a second.
    EXPECT_TRUE(idle.WaitClosed(2s));
    // The request under way is still answered, and told to close.
    ASSERT_TRUE(halfway.SendRaw(request.substr(request.size() - 10)));
    const HttpReply r = halfway.ReadReply(2s);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers.count("connection") ? r.headers.at("connection") : "", "close");
    EXPECT_TRUE(halfway.WaitClosed(2s));
    // The one that never ends its request is cut when the drain time is over, and the server exits.
    const auto code = server.Process().WaitExit(5s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    const auto took = std::chrono::steady_clock::now() - stop;
    // The drain time of 3 seconds is checked with room on both sides: ending before 2.5 seconds
    // would mean that the unfinished request was cut early.
    EXPECT_GE(took, 2500ms);
    EXPECT_LT(took, 4500ms);
    EXPECT_TRUE(never.WaitClosed(100ms));
    EXPECT_NE(server.Log().find("drain time over, connections cut: 1"), std::string::npos) << server.Log();
}

// The drain time of 10 seconds is longer than both the 5 seconds waited for the exit and the 3
// seconds allowed, so a server that sat out its whole drain time would fail here.
TEST(ServerLifecycleTest, SigtermWithNothingUnderWayStopsOnceTheConnectionsAreIdle) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--drain-seconds", "10"}));
    HttpConnection idle(server.Port());
    ASSERT_EQ(idle.Get("/healthz").status, 200);
    const auto stop = std::chrono::steady_clock::now();
    server.Process().Signal(SIGTERM);
    EXPECT_EQ(server.Process().WaitExit(5s).value_or(-1), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - stop, 3s);  // not the whole drain time
    EXPECT_EQ(server.Log().find("connections cut"), std::string::npos) << server.Log();
}

}  // namespace
}  // namespace server_test
