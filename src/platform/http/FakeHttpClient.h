// Scripted HttpClient for tests: records requests, completes them when the test says so.
#pragma once

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace platform {

// Nothing leaves the process. A test inspects requests(), then completes a request with
// reply()/fail(); the completion is delivered at the next poll(), like the real client's.
class FakeHttpClient final : public HttpClient {
public:
    // Every request posted so far, in posting order.
    const std::vector<HttpRequest>& requests() const { return requests_; }

    void post(HttpRequest request, HttpCallback done) override {
        requests_.push_back(request);
        inFlight_.push_back({requests_.size() - 1, std::move(done)});
    }

    // Completes the oldest request still in flight (or the one with the given posting index) with
    // a reply; delivered at the next poll().
    void reply(int status, std::string body) { complete(oldest(), make(status, std::move(body), "")); }
    void replyTo(std::size_t requestIndex, int status, std::string body) {
        complete(find(requestIndex), make(status, std::move(body), ""));
    }
    // Completes the oldest request in flight with a transfer failure.
    void fail(std::string error) { complete(oldest(), make(0, "", std::move(error))); }

    void poll() override {
        auto ready = std::move(ready_);
        ready_.clear();
        for (auto& [done, response] : ready)
            if (done) done(response);
    }

    int pendingCount() const override { return static_cast<int>(inFlight_.size() + ready_.size()); }
    // Forgets the requests posted so far and drops those in flight (their handlers never run).
    void reset() {
        requests_.clear();
        inFlight_.clear();
        ready_.clear();
    }
    // Requests posted and not completed yet (completed ones waiting for poll() not counted).
    int inFlightCount() const { return static_cast<int>(inFlight_.size()); }
    // Posting index of the i-th request still in flight, oldest first.
    std::size_t inFlightIndex(std::size_t i) const { return inFlight_.at(i).index; }

private:
    struct InFlight {
        std::size_t index;
        HttpCallback done;
    };

    static HttpResponse make(int status, std::string body, std::string error) {
        HttpResponse r;
        r.status = status;
        r.body = std::move(body);
        r.error = !error.empty() ? std::move(error) : status >= 400 ? "HTTP status " + std::to_string(status) : "";
        return r;
    }
    std::size_t oldest() const {
        if (inFlight_.empty()) throw std::logic_error("FakeHttpClient: no request in flight");
        return 0;
    }
    std::size_t find(std::size_t requestIndex) const {
        for (std::size_t i = 0; i < inFlight_.size(); ++i)
            if (inFlight_[i].index == requestIndex) return i;
        throw std::logic_error("FakeHttpClient: request " + std::to_string(requestIndex) + " not in flight");
    }
    void complete(std::size_t slot, HttpResponse response) {
        ready_.emplace_back(std::move(inFlight_[slot].done), std::move(response));
        inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(slot));
    }

    std::vector<HttpRequest> requests_;
    std::deque<InFlight> inFlight_;
    std::vector<std::pair<HttpCallback, HttpResponse>> ready_;
};

}  // namespace platform
