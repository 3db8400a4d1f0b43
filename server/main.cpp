// pegora-server: reads its options, opens its store, serves HTTP until SIGTERM or SIGINT (then
// drains), reopening its log file on SIGHUP.
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "server/ApiService.h"
#include "server/HttpServer.h"
#include "server/JoinLimiter.h"
#include "server/Log.h"
#include "server/MemoryStore.h"
#include "server/Options.h"
#include "server/RedisStore.h"
#include "server/StaticFiles.h"
#include "server/SystemdNotify.h"

// Start-up goes in an order later steps rely on: options first, then the log level and file, so
// that main's own log lines land in the right place, and the signal mask before the store, the
// server and the housekeeping thread are made. Requests reach ApiService in batches through the
// server's callback, and ApiService works on the one store the options chose. After that the main
// thread waits for signals while a second thread runs the store's housekeeping. On SIGINT or
// SIGTERM the server drains and stops before that thread is joined. Bad options exit with 2, a
// failed server start with 1.
extern char** environ;

using namespace pegora_server;

namespace {

// The CPUs this process may run on (taskset, cgroup cpusets), not all the machine has.
int AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Under "taskset -c 0-3" on a 16-CPU machine this gives 4. The call can fail, for instance
    // when the kernel's mask is larger than cpu_set_t.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<std::string> EnvironmentNames() {
    std::vector<std::string> names;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string entry(*e);
        // Cuts at the first '=', so "A=b=c" gives "A"; an entry without '=' is kept whole, because
        // substr takes npos as "to the end".
        names.push_back(entry.substr(0, entry.find('=')));
    }
    return names;
}

// The shared error form of the project's programs: what is wrong, then where to read more.
int UsageError(const std::string& what) {
    std::fprintf(stderr, "pegora-server: %s\nTry 'pegora-server --help' for more information.\n", what.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Each connection is a descriptor: take the whole open-file limit the system allows.
    rlimit files{};
    // Raises the soft limit to the hard one, for example from 1024 to 524288. A failing setrlimit
    // is not fatal: the limit is read again below and compared with --max-connections.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    const OptionsResult parsed =
        ParseOptions(argc, argv, [](const char* name) { return std::getenv(name); }, EnvironmentNames());
    if (parsed.kind == OptionsResult::Kind::HELP || parsed.kind == OptionsResult::Kind::VERSION) {
        // Adds a newline only when the message lacks one; the empty() test comes first because
        // back() on an empty string is undefined.
        std::printf("%s%s", parsed.message.c_str(), parsed.message.empty() || parsed.message.back() != '\n' ? "\n" : "");
        return 0;
    }
    if (parsed.kind == OptionsResult::Kind::ERROR) return UsageError(parsed.message);
    const ServerOptions& options = parsed.options;
    Log::SetLevel(options.logLevel);
    // Opened before the parser's warnings are logged, so they go into the file too.
    if (!options.logFile.empty()) {
        std::string error;
        if (!Log::OpenFile(options.logFile, error)) return UsageError(error);
    }
    for (const std::string& warning : parsed.warnings) PEGORA_LOG(WARN, warning);

    HttpServerConfig http;
    for (const std::string& proxy : options.trustedProxies) {
        std::string error;
        if (!http.trustedProxies.Add(proxy, error)) return UsageError(error);
    }
    std::unique_ptr<StaticFiles> webFiles;
    if (!options.webRoot.empty()) {
        webFiles = std::make_unique<StaticFiles>(options.webRoot);
        std::string error;
        // Checked before anything listens, so a wrong folder ends the start with exit code 2.
        if (!webFiles->Open(error)) return UsageError(error);
    }
    // Keeps 64 descriptors spare for what is not a connection: with a limit of 1024, 960
    // connections pass and 961 warn.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(options.maxConnections) + 64 > files.rlim_cur)
        PEGORA_LOG(WARN, "--max-connections " + std::to_string(options.maxConnections) + " is above the open-file limit " +
                             std::to_string(files.rlim_cur) + ": connections beyond the limit are answered 503");

    // The signals are taken by sigwait below; every thread started later inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // Must come before any thread is made: a thread without this mask could receive SIGTERM and
    // its default action would end the process without a drain.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the peer has closed then fails with EPIPE instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<MatchStore> store;
    std::string storeName;
    if (options.useRedis) {
        store = std::make_unique<RedisStore>(options.redis, options.match, options.storeTimeoutMs);
        storeName = "redis " + options.redis.host + ":" + std::to_string(options.redis.port) + "/" +
                    std::to_string(options.redis.db);
        if (!store->Healthy())
            PEGORA_LOG(WARN, "redis at " + options.redis.host + ":" + std::to_string(options.redis.port) +
                                 " does not answer yet; commands answer STORE_UNAVAILABLE until it does");
    } else {
        store = std::make_unique<MemoryStore>(options.match);
        storeName = "memory";
    }

    // Metrics, api and the join limiter are declared before the server, so they are destroyed
    // after it; its callbacks hold references to api. ApiService gets plain pointers to the web
    // files and the limiter, which main keeps owning.
    Metrics metrics;
    ApiService api(*store, metrics);
    if (webFiles) api.SetWebFiles(webFiles.get());
    JoinLimiter joinLimiter(options.joins);
    api.SetJoinLimiter(&joinLimiter);
    http.host = options.listenHost;
    http.port = options.listenPort;
    http.threads = options.threads > 0 ? options.threads : AllowedCpus();
    http.maxConnections = options.maxConnections;
    http.maxConnectionsPerAddress = options.EffectivePerAddress();
    http.requestTimeoutSeconds = options.requestTimeoutSeconds;
    http.idleTimeoutSeconds = options.idleTimeoutSeconds;
    http.writeTimeoutSeconds = options.writeTimeoutSeconds;
    HttpServer server(
        http, [&api](std::vector<HttpExchange>& batch) { api.HandleBatch(batch); },
        [&api](int status, HttpResponse& rs) { api.FillHttpError(status, rs); }, metrics);
    std::string error;
    // The error is repeated on stderr when the log goes to a file, so whoever started the program
    // sees it as well.
    if (!server.Start(error)) {
        PEGORA_LOG(ERROR, error);
        if (!Log::FilePath().empty()) std::fprintf(stderr, "pegora-server: %s\n", error.c_str());
        return 1;
    }

    // Clean-up of the store once a second, on its own thread.
    std::mutex stopMutex;
    std::condition_variable stopCv;
    bool stopping = false;
    std::thread housekeeping([&] {
        std::unique_lock lock(stopMutex);
        while (!stopCv.wait_for(lock, std::chrono::seconds(1), [&] { return stopping; })) {
            // The lock is dropped during the store's work, so the shutdown code can set `stopping`
            // without waiting for a slow store call.
            lock.unlock();
            store->Housekeeping();
            lock.lock();
        }
    });

    // An IPv6 host is put in brackets to keep its colons apart from the port: "::1" with port 8080
    // becomes "[::1]:8080".
    const std::string address = (http.host.find(':') != std::string::npos ? "[" + http.host + "]" : http.host) + ":" +
                                std::to_string(server.Port());
    PEGORA_LOG(INFO, "serving on " + address + " with " + std::to_string(http.threads) +
                         (http.threads == 1 ? " worker thread, " : " worker threads, ") + storeName +
                         " store, turns of " + std::to_string(options.match.turnSeconds) + " s, at most " +
                         std::to_string(options.match.maxTurns) + " turns" +
                         (webFiles ? ", web files from " + options.webRoot : std::string()));
    // The first line on stdout names the address served (scripts and tests read it).
    std::printf("pegora-server listening on %s\n", address.c_str());
    // A piped stdout is buffered, so without the flush a waiting script would not see the line
    // while the server runs.
    std::fflush(stdout);
    NotifyReady("serving on " + address);

    int signalNumber = 0;
    for (;;) {
        sigwait(&signals, &signalNumber);
        if (signalNumber != SIGHUP) break;
        // systemd expects READY=1 after RELOADING=1, so the loop sends it again whether or not the
        // reopening worked.
        NotifyReloading();
        std::string reopenError;
        if (Log::FilePath().empty()) PEGORA_LOG(INFO, "SIGHUP: the log goes to stderr, nothing to reopen");
        else if (Log::Reopen(reopenError)) PEGORA_LOG(INFO, "SIGHUP: log file " + Log::FilePath() + " reopened");
        else PEGORA_LOG(ERROR, "SIGHUP: " + reopenError + "; the log stays in the old file");
        NotifyReady("serving on " + address);
    }
    NotifyStopping();
    PEGORA_LOG(INFO, std::string("stopping on ") + (signalNumber == SIGINT ? "SIGINT" : "SIGTERM") +
                         ": no new connections; the requests already read are answered within " +
                         std::to_string(options.drainSeconds) + " s");
    const int cut = server.Drain(options.drainSeconds);
    if (cut > 0) PEGORA_LOG(WARN, "drain time over, connections cut: " + std::to_string(cut));
    server.Stop();
    {
        std::lock_guard lock(stopMutex);
        // Set under the mutex so that the change cannot fall between the waiting thread's test and
        // its sleep, which would lose the wake-up.
        stopping = true;
    }
    stopCv.notify_all();
    // Needed before the mutex, the condition variable and the store go out of scope; destroying a
    // joinable std::thread would also terminate the program.
    housekeeping.join();
    PEGORA_LOG(INFO, "stopped");
    return 0;
}
