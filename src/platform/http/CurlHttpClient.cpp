// libcurl transfers on a worker thread; finished exchanges are queued for the main thread's poll().
#include "platform/http/CurlHttpClient.h"

#include "platform/http/CurlApi.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

// A header value must stay on one line; anything else could smuggle extra headers into the request.
bool isSafeHeaderValue(const std::string& value) {
    for (char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

}  // namespace

struct CurlHttpClient::Impl final : WaitSource {
    // One transfer owned by the worker thread from start to completion.
    struct Transfer {
        std::uint64_t id = 0;
        HttpRequest request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string reply;
        bool tooLarge = false;
        std::size_t maxReplyBytes = 0;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    struct Completion {
        std::uint64_t id;
        HttpResponse response;
    };

    Options options;
    // Set by the worker once it has opened libcurl; null before, and for good when it cannot be
    // opened (loadFailed, loadError says why). Written under mutex, read by the worker freely.
    const CurlApi* curl = nullptr;
    std::string loadError;
    bool loadFailed = false;
    bool started = false;  // main thread only

    // Main thread only: handlers of requests not yet delivered, by request id.
    std::map<std::uint64_t, HttpCallback> handlers;
    std::uint64_t nextId = 1;

    // Shared with the worker, guarded by mutex.
    std::mutex mutex;
    std::deque<std::pair<std::uint64_t, HttpRequest>> incoming;
    std::vector<Completion> completed;
    bool stopping = false;
    std::function<void()> waker;  // called after completions are queued (see setCompletionWaker)

    // Calls the waker, if any, under the lock: once setCompletionWaker has replaced it, the old
    // one is never called again (its window may be gone). Wakers take no lock the main thread
    // holds while it calls into this client.
    void wakeMainThread() {
        std::lock_guard lock(mutex);
        if (waker) waker();
    }

    CURLM* multi = nullptr;
    std::thread worker;

    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (t->reply.size() + n > t->maxReplyBytes) {
            t->tooLarge = true;
            return 0;  // aborts the transfer with CURLE_WRITE_ERROR
        }
        t->reply.append(data, n);
        return n;
    }

    // Sets up the easy handle; returns an error text when the request cannot be sent at all.
    std::string start(Transfer& t) {
        if (!isSafeHeaderValue(t.request.contentType)) return "invalid Content-Type header value";
        t.easy = curl->easy_init();
        if (!t.easy) return "cannot create a transfer";
        t.maxReplyBytes = options.maxReplyBytes;
        curl->easy_setopt(t.easy, CURLOPT_URL, t.request.url.c_str());
        // Only plain and TLS HTTP, also on redirects of a misconfigured server (no file://, no smb://).
        if (curl->easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK)
            return "the installed libcurl cannot restrict protocols";
        curl->easy_setopt(t.easy, CURLOPT_POST, 1L);
        // The body goes with its length (Content-Length), never chunked.
        curl->easy_setopt(t.easy, CURLOPT_POSTFIELDS, t.request.body.data());
        curl->easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
        t.headers = curl->slist_append(t.headers, ("Content-Type: " + t.request.contentType).c_str());
        t.headers = curl->slist_append(t.headers, "Expect:");  // no 100-continue round trip
        curl->easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
        curl->easy_setopt(t.easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl->easy_setopt(t.easy, CURLOPT_SSL_VERIFYHOST, 2L);
        const long limit = t.request.timeoutMs > 0 ? std::min(t.request.timeoutMs, options.timeoutMs) : options.timeoutMs;
        curl->easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, limit);
        curl->easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        curl->easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);  // signals are process-wide; threads must not use them
        // Polls go out every second: keep the connection open between them (the multi handle's
        // connection cache hands it to the next transfer) and notice a dead peer.
        curl->easy_setopt(t.easy, CURLOPT_TCP_KEEPALIVE, 1L);
        curl->easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &Impl::onData);
        curl->easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
        curl->easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorText);
        curl->easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
        if (curl->multi_add_handle(multi, t.easy) != CURLM_OK) return "cannot start the transfer";
        return "";
    }

    HttpResponse finish(Transfer& t, CURLcode code) {
        HttpResponse r;
        long status = 0;
        curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        r.body = std::move(t.reply);
        if (t.tooLarge) {
            r.error = "reply larger than " + std::to_string(t.maxReplyBytes) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = t.errorText[0] ? std::string(t.errorText) : std::string(curl->easy_strerror(code));
        } else if (status >= 400) {
            r.error = "HTTP status " + std::to_string(status);
        }
        return r;
    }

    void release(Transfer& t) {
        if (t.easy) curl->easy_cleanup(t.easy);
        if (t.headers) curl->slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    // Fails every queued request with the load error (the worker cannot serve any).
    void failAll(std::deque<std::pair<std::uint64_t, HttpRequest>>& requests) {
        for (auto& [id, request] : requests) {
            HttpResponse r;
            r.error = loadError;
            completed.push_back({id, std::move(r)});
        }
        requests.clear();
    }

    // Opens libcurl on this thread, so the first request (sent while the first screen is being
    // built) never makes the main thread wait for the HTTP and TLS libraries to load.
    bool openLibrary() {
        std::string error;
        const CurlApi* api = CurlApi::load(error);
        CURLM* m = api ? api->multi_init() : nullptr;
        if (m) api->multi_setopt(m, CURLMOPT_MAXCONNECTS, 8L);  // a poll and a draft may be in flight at once
        std::lock_guard lock(mutex);
        if (!m) {
            loadError = api ? "cannot create the transfer set" : error;
            loadFailed = true;
            failAll(incoming);
            return false;
        }
        curl = api;
        multi = m;
        return true;
    }

    using Queue = std::deque<std::pair<std::uint64_t, HttpRequest>>;
    using Active = std::map<std::uint64_t, std::unique_ptr<Transfer>>;

    // Starts the requests taken from the queue; a request that cannot start completes at once.
    void startTransfers(Queue& fresh, Active& active) {
        for (auto& [id, request] : fresh) {
            auto t = std::make_unique<Transfer>();
            t->id = id;
            t->request = std::move(request);
            std::string err = start(*t);
            if (!err.empty()) {
                if (t->easy) curl->multi_remove_handle(multi, t->easy);
                release(*t);
                HttpResponse r;
                r.error = std::move(err);
                std::lock_guard lock(mutex);
                completed.push_back({id, std::move(r)});
                continue;
            }
            active.emplace(id, std::move(t));
        }
        fresh.clear();
    }

    // Moves the transfers as far as their sockets allow and queues the finished ones; true when
    // one finished.
    bool harvest(Active& active) {
        int running = 0;
        curl->multi_perform(multi, &running);
        bool finished = false;
        int left = 0;
        while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            HttpResponse r = finish(*t, msg->data.result);
            curl->multi_remove_handle(multi, t->easy);
            release(*t);
            const std::uint64_t id = t->id;
            active.erase(id);
            std::lock_guard lock(mutex);
            completed.push_back({id, std::move(r)});
            finished = true;
        }
        return finished;
    }

    void dropAll(Active& active) {
        for (auto& [id, t] : active) {
            curl->multi_remove_handle(multi, t->easy);
            release(*t);
        }
        active.clear();
    }

    void run() {
        if (!openLibrary()) {
            wakeMainThread();  // the requests queued meanwhile failed
            return;
        }
        Active active;
        for (;;) {
            Queue fresh;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                fresh.swap(incoming);
            }
            startTransfers(fresh, active);
            bool delivered = false;
            {
                std::lock_guard lock(mutex);
                delivered = !completed.empty();
            }
            if (harvest(active)) delivered = true;
            if (delivered) wakeMainThread();
            // Sleeps until socket activity, a curl timer, or curl_multi_wakeup from post()/stop.
            // With no transfer in flight nothing but a wake-up can bring work: no periodic wake.
            curl->multi_poll(multi, nullptr, 0, active.empty() ? 3600 * 1000 : 1000, nullptr);
        }
        dropAll(active);
    }

    // ---- On the main loop (after runOnLoop) ----
    bool onLoop = false;
    Active loopActive;   // main thread only
    std::thread loader;  // opens libcurl off the main thread, then ends
    bool loaderDone = false;  // guarded by mutex: the loader has finished (curl set, or loadFailed)

    void startLoader() {
        if (started) return;
        started = true;
        loader = std::thread([this] {
            openLibrary();
            {
                std::lock_guard lock(mutex);
                loaderDone = true;
            }
            wakeMainThread();  // the requests queued meanwhile start (or fail) at the next poll
        });
    }

    // Whether libcurl is open for the main loop; joins the loader once it has finished.
    bool loopReady() {
        if (!onLoop) return false;
        if (loader.joinable()) {
            std::lock_guard lock(mutex);
            if (!loaderDone) return false;
        }
        if (loader.joinable()) loader.join();
        return curl != nullptr;
    }

    double collectWaitFds(std::vector<WaitFd>& fds) override { return collectFds(fds); }

    // One step of the loop's transfers: starts the queued requests and reads what arrived.
    void stepOnLoop() {
        if (!loopReady()) return;
        Queue fresh;
        {
            std::lock_guard lock(mutex);
            fresh.swap(incoming);
        }
        startTransfers(fresh, loopActive);
        if (!loopActive.empty()) harvest(loopActive);
    }

    // What the loop's next wait watches for the transfers in flight, and curl's own deadline.
    double collectFds(std::vector<WaitFd>& fds) {
        {
            std::lock_guard lock(mutex);
            if (!completed.empty()) return 0;  // delivered by the frame that follows at once
        }
        if (!loopReady() || loopActive.empty()) return -1;
        fd_set readable, writable, failed;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        int maxFd = -1;
        curl->multi_fdset(multi, &readable, &writable, &failed, &maxFd);
        for (int fd = 0; fd <= maxFd; ++fd) {
            const bool r = FD_ISSET(fd, &readable), w = FD_ISSET(fd, &writable);
            if (r || w) fds.push_back(WaitFd{fd, r, w});
        }
        long ms = -1;
        curl->multi_timeout(multi, &ms);
        // No socket to watch yet (a name being resolved): curl asks to be called again shortly.
        if (maxFd < 0) ms = ms < 0 ? 100 : std::min(ms, 100L);
        return ms < 0 ? -1.0 : static_cast<double>(ms) / 1000.0;
    }

    // Starts the worker on the first request (main thread), so a run that never talks to the
    // server never loads the HTTP and TLS libraries.
    void ensureStarted() {
        if (onLoop) return startLoader();
        if (started) return;
        started = true;
        worker = std::thread([this] { run(); });
    }
};

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : impl_(std::make_unique<Impl>()) { impl_->options = options; }

CurlHttpClient::~CurlHttpClient() {
    if (impl_->onLoop) {
        if (impl_->loader.joinable()) impl_->loader.join();  // opening the library cannot be cut short
        if (!impl_->curl) return;
        impl_->dropAll(impl_->loopActive);
        impl_->curl->multi_cleanup(impl_->multi);
        return;
    }
    if (!impl_->worker.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        if (impl_->curl) impl_->curl->multi_wakeup(impl_->multi);
    }
    // A worker still opening the library sees `stopping` when it enters its loop.
    impl_->worker.join();
    if (impl_->curl) impl_->curl->multi_cleanup(impl_->multi);
}

void CurlHttpClient::post(HttpRequest request, HttpCallback done) {
    const std::uint64_t id = impl_->nextId++;
    impl_->handlers.emplace(id, std::move(done));
    impl_->ensureStarted();
    queue(id, std::move(request));
    if (!impl_->onLoop) return;
    // On the loop the request goes out now, in this frame: the game wakes again only for its reply.
    // One that finished at once (or failed) is delivered by the next frame: the loop's next wait
    // ends at once for it (collectWaitFds), without a sleep and a wake-up.
    impl_->stepOnLoop();
}

void CurlHttpClient::queue(std::uint64_t id, HttpRequest request) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->loadFailed) {
        // No transport at all: the request fails like a transfer would, delivered at the next poll.
        HttpResponse r;
        r.error = impl_->loadError;
        impl_->completed.push_back({id, std::move(r)});
        if (impl_->waker) impl_->waker();  // delivered by the next frame's poll, which must come
        return;
    }
    impl_->incoming.emplace_back(id, std::move(request));
    if (impl_->onLoop) return;  // sent below, or by the first poll once the library is open
    // Before the library is open the worker takes the queue as soon as it is; after, it sleeps in
    // curl's poll and must be woken.
    if (impl_->curl) impl_->curl->multi_wakeup(impl_->multi);
}

void CurlHttpClient::poll() {
    impl_->stepOnLoop();
    std::vector<Impl::Completion> ready;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->completed.empty()) return;  // the usual frame: no allocation, no work
        ready.swap(impl_->completed);
    }
    for (auto& c : ready) {
        auto it = impl_->handlers.find(c.id);
        if (it == impl_->handlers.end()) continue;
        HttpCallback done = std::move(it->second);
        impl_->handlers.erase(it);
        if (done) done(c.response);
    }
}

bool CurlHttpClient::setCompletionWaker(std::function<void()> wake) {
    std::lock_guard lock(impl_->mutex);
    impl_->waker = std::move(wake);
    return true;
}

WaitSource* CurlHttpClient::runOnLoop() {
    if (impl_->started) return nullptr;  // the worker already runs the transfers
    impl_->onLoop = true;
    return impl_.get();
}

int CurlHttpClient::pendingCount() const { return static_cast<int>(impl_->handlers.size()); }

}  // namespace platform
