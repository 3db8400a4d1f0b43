// pegora-server: reads its options, opens its store, serves HTTP until SIGINT or SIGTERM.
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
#include "server/Log.h"
#include "server/MemoryStore.h"
#include "server/Options.h"
#include "server/RedisStore.h"
#include "server/StaticFiles.h"

using namespace pegora_server;

int main(int argc, char** argv) {
    // Each connection is a descriptor: take the whole open-file limit the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    const OptionsResult parsed = ParseOptions(argc, argv, [](const char* name) { return std::getenv(name); });
    if (parsed.kind == OptionsResult::Kind::HELP) {
        std::fputs(parsed.message.c_str(), stdout);
        return 0;
    }
    if (parsed.kind == OptionsResult::Kind::ERROR) {
        std::fprintf(stderr, "pegora-server: %s\n", parsed.message.c_str());
        return 2;
    }
    const ServerOptions& options = parsed.options;
    Log::SetLevel(options.logLevel);
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(options.maxConnections) + 64 > files.rlim_cur)
        PEGORA_LOG(WARN, "--max-connections " + std::to_string(options.maxConnections) + " is above the open-file limit " +
                             std::to_string(files.rlim_cur) + ": connections beyond the limit are answered 503");

    // SIGINT/SIGTERM are taken by sigwait below; every thread started later inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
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

    Metrics metrics;
    ApiService api(*store, metrics);
    std::unique_ptr<StaticFiles> webFiles;
    if (!options.webRoot.empty()) {
        webFiles = std::make_unique<StaticFiles>(options.webRoot);
        std::string webError;
        if (!webFiles->Open(webError)) {
            std::fprintf(stderr, "pegora-server: %s\n", webError.c_str());
            return 2;
        }
        api.SetWebFiles(webFiles.get());
    }
    HttpServerConfig http;
    http.host = options.listenHost;
    http.port = options.listenPort;
    http.threads = options.threads > 0 ? options.threads
                                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    http.maxConnections = options.maxConnections;
    http.requestTimeoutSeconds = options.requestTimeoutSeconds;
    http.idleTimeoutSeconds = options.idleTimeoutSeconds;
    HttpServer server(
        http, [&api](std::vector<HttpExchange>& batch) { api.HandleBatch(batch); },
        [&api](int status, HttpResponse& rs) { api.FillHttpError(status, rs); }, metrics);
    std::string error;
    if (!server.Start(error)) {
        PEGORA_LOG(ERROR, error);
        return 1;
    }

    // Clean-up of the store once a second, on its own thread.
    std::mutex stopMutex;
    std::condition_variable stopCv;
    bool stopping = false;
    std::thread housekeeping([&] {
        std::unique_lock lock(stopMutex);
        while (!stopCv.wait_for(lock, std::chrono::seconds(1), [&] { return stopping; })) {
            lock.unlock();
            store->Housekeeping();
            lock.lock();
        }
    });

    const std::string address = (http.host.find(':') != std::string::npos ? "[" + http.host + "]" : http.host) + ":" +
                                std::to_string(server.Port());
    // The first line on stdout names the address served (scripts and tests read it).
    std::printf("pegora-server listening on %s\n", address.c_str());
    std::fflush(stdout);
    PEGORA_LOG(INFO, "serving on " + address + " with " + std::to_string(http.threads) + " threads, " + storeName +
                         " store, turns of " + std::to_string(options.match.turnSeconds) + " s, at most " +
                         std::to_string(options.match.maxTurns) + " turns");

    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    PEGORA_LOG(INFO, std::string("stopping on ") + (signalNumber == SIGINT ? "SIGINT" : "SIGTERM"));
    server.Stop();
    {
        std::lock_guard lock(stopMutex);
        stopping = true;
    }
    stopCv.notify_all();
    housekeeping.join();
    return 0;
}
