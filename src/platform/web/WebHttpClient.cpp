// WebHttpClient: requests as emscripten fetches, outcomes queued for the main loop.
#include "platform/web/WebHttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/web/WebWake.h"

namespace platform::web {

// One fetch: its request (the fetch reads the body and headers from here) and its handler.
struct WebHttpClient::Transfer {
    WebHttpClient* owner = nullptr;
    HttpRequest request;
    HttpCallback done;
    emscripten_fetch_t* fetch = nullptr;
};

namespace {

HttpResponse responseOf(const emscripten_fetch_t* fetch, bool ok) {
    HttpResponse r;
    r.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    if (fetch->status >= 400) {
        r.error = "HTTP status " + std::to_string(fetch->status);
    } else if (!ok || fetch->status == 0) {
        // The browser tells no reason (refused, unreachable, timed out, blocked): say what failed.
        r.error = std::string("request failed: ") + (fetch->statusText[0] ? fetch->statusText : "no reply");
        r.status = 0;
    }
    return r;
}

void finished(emscripten_fetch_t* fetch, bool ok) {
    auto* t = static_cast<WebHttpClient::Transfer*>(fetch->userData);
    if (t && t->owner) {
        HttpResponse r = responseOf(fetch, ok);
        t->owner->complete(t, std::move(r));
    }
    emscripten_fetch_close(fetch);
}

void onSuccess(emscripten_fetch_t* fetch) { finished(fetch, true); }
void onError(emscripten_fetch_t* fetch) { finished(fetch, false); }

}  // namespace

WebHttpClient::WebHttpClient() : WebHttpClient(Options{}) {}

WebHttpClient::WebHttpClient(Options options) : options_(options) {}

WebHttpClient::~WebHttpClient() {
    for (auto& [raw, t] : inFlight_) {
        if (t->fetch) {
            t->fetch->userData = nullptr;
            emscripten_fetch_close(t->fetch);
        }
    }
}

void WebHttpClient::post(HttpRequest request, HttpCallback done) {
    auto t = std::make_unique<Transfer>();
    t->owner = this;
    t->request = std::move(request);
    t->done = std::move(done);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    const unsigned long own = t->request.timeoutMs > 0 ? static_cast<unsigned long>(t->request.timeoutMs) : 0;
    attr.timeoutMSecs = own > 0 ? std::min(own, options_.timeoutMs) : options_.timeoutMs;
    const char* headers[] = {"Content-Type", t->request.contentType.c_str(), nullptr};
    attr.requestHeaders = headers;
    attr.requestData = t->request.body.data();
    attr.requestDataSize = t->request.body.size();
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.userData = t.get();
    Transfer* raw = t.get();
    inFlight_.emplace(raw, std::move(t));
    // The fetch copies the method, headers and body when it starts; a completion never runs
    // inside this call (the browser calls back from its event loop).
    raw->fetch = emscripten_fetch(&attr, raw->request.url.c_str());
}

void WebHttpClient::complete(Transfer* transfer, HttpResponse response) {
    auto it = inFlight_.find(transfer);
    if (it == inFlight_.end()) return;
    if (response.body.size() > options_.maxReplyBytes) {
        response.error = "reply larger than " + std::to_string(options_.maxReplyBytes) + " bytes";
        response.body.clear();
    }
    completed_.emplace_back(std::move(it->second->done), std::move(response));
    inFlight_.erase(it);
    wakeLoop();
}

void WebHttpClient::poll() {
    // Handlers may post new requests; those complete in a later poll.
    while (!completed_.empty()) {
        auto [done, response] = std::move(completed_.front());
        completed_.pop_front();
        if (done) done(response);
    }
}

}  // namespace platform::web
