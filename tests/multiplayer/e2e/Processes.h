// Child processes for the end-to-end flows: a real pegora-server on a free loopback port, and
// headless game processes driven line by line through --automation.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

using Json = nlohmann::json;

// A child with its stdin and stdout on pipes and stderr into a file. Killed (SIGKILL) and reaped by
// the destructor if still running, so a failing test leaves no process behind.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::string& stderrPath) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0) ::dup2(err, 2);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        kill();
        if (stdin_ >= 0) ::close(stdin_);
        if (stdout_ >= 0) ::close(stdout_);
    }

    bool writeLine(const std::string& line) {
        const std::string data = line + "\n";
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(stdin_, data.data() + done, data.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    // The next line of stdout, or none when nothing came within timeoutSec (or the child ended).
    std::optional<std::string> readLine(double timeoutSec) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSec);
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[65536];
            const ssize_t n = ::read(stdout_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Closes stdin and waits up to timeoutSec for the exit; the exit status, or -1 if it was killed.
    int finish(double timeoutSec) {
        if (stdin_ >= 0) ::close(stdin_), stdin_ = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSec);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill();
        return -1;
    }
    // SIGKILL and reap (a player whose app is killed).
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool running() const { return pid_ > 0; }
    // Sends a signal (SIGSTOP, SIGCONT) to the running child.
    void signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string buffer_;
};

// pegora-server on 127.0.0.1 with a port the system picked; stopped by the destructor.
class ServerProcess {
public:
    // listen: "127.0.0.1:0" lets the system pick the port.
    ServerProcess(const std::string& binary, const std::string& dir, std::vector<std::string> extra = {},
                  const std::string& listen = "127.0.0.1:0") {
        std::vector<std::string> argv{binary, "--listen", listen, "--threads", "2", "--log-level", "warn"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        process_ = std::make_unique<ChildProcess>(argv, dir + "/server.log");
        // First line: "pegora-server listening on 127.0.0.1:<port>".
        const auto line = process_->readLine(10);
        if (!line) throw std::runtime_error("pegora-server did not start");
        const auto colon = line->rfind(':');
        port_ = std::stoi(line->substr(colon + 1));
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/drovikapi/PegoraAPI"; }
    int port() const { return port_; }
    void stop() { process_.reset(); }
    // Stops the server where it is (SIGSTOP): its port stays open, so requests wait unanswered
    // instead of failing; resume() lets it answer them.
    void pause() { process_->signal(SIGSTOP); }
    void resume() { process_->signal(SIGCONT); }

private:
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

// One player: a headless game with its own data folder, driven by automation commands.
class App {
public:
    App(const std::string& binary, const std::string& dataDir, const std::string& serverUrl,
        const std::string& lang = "en")
        : dataDir_(dataDir) {
        std::filesystem::create_directories(dataDir);
        process_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{binary, "--automation", "--data-dir", dataDir, "--server-url", serverUrl, "--lang",
                                     lang, "--size", "540x960"},
            dataDir + "/stderr.txt");
    }

    // Sends a command without waiting (the answer is read by receive()).
    void send(const Json& cmd) {
        if (!process_->writeLine(cmd.dump())) throw std::runtime_error("the game's stdin is closed");
    }
    Json receive(double timeoutSec = 120) {
        const auto line = process_->readLine(timeoutSec);
        if (!line) throw std::runtime_error("no answer from the game (see " + dataDir_ + "/stderr.txt)");
        return Json::parse(*line);
    }
    Json run(const Json& cmd, double timeoutSec = 120) {
        send(cmd);
        return receive(timeoutSec);
    }

    Json tap(const std::string& name) { return run({{"cmd", "tap"}, {"name", name}}); }
    Json advance(double seconds) { return run({{"cmd", "advance"}, {"seconds", seconds}}); }
    Json waitScreen(const std::string& screen, double seconds = 20) {
        return run({{"cmd", "wait"}, {"screen", screen}, {"seconds", seconds}}, seconds + 30);
    }
    Json waitText(const std::string& text, double seconds = 20) {
        return run({{"cmd", "wait"}, {"text", text}, {"seconds", seconds}}, seconds + 30);
    }
    std::string screen() { return run({{"cmd", "screen"}})["screen"]; }
    Json tree() { return run({{"cmd", "tree"}})["views"]; }
    Json prefs() { return run({{"cmd", "prefs"}})["prefs"]; }
    Json sounds() { return run({{"cmd", "sounds"}})["sounds"]; }
    Json screenshot(const std::string& path) { return run({{"cmd", "screenshot"}, {"path", path}}); }
    // The text of the first active view of that name, or "" when none.
    std::string textOf(const std::string& name) {
        for (const auto& v : tree())
            if (v["name"] == name && v["text"].is_string()) return v["text"];
        return "";
    }
    bool hasView(const std::string& name) {
        for (const auto& v : tree())
            if (v["name"] == name) return true;
        return false;
    }
    void quit() {
        send({{"cmd", "quit"}});
        process_->finish(10);
    }
    void kill() { process_->kill(); }
    const std::string& dataDir() const { return dataDir_; }

private:
    std::string dataDir_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace e2e
