// The platform pumps: HTTP completions and the audio device's release, once per frame.
#include "app/PlatformPump.h"

#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "platform/Services.h"
#include "platform/Window.h"

namespace {

// Hands finished HTTP exchanges to their handlers at the start of every frame, on the main thread,
// so every update of that frame sees the replies. It lives on a view that survives screen changes,
// so replies arriving after a screen change are delivered. Where the window can watch sockets the
// transfers run on the main loop itself (no thread; the loop sleeps on their sockets); otherwise
// the client wakes the window when one completes. A client (or a loop) that cannot be woken keeps
// the loop running while requests are pending, so the reply is handled when it lands.
class HttpPump final : public engine::Component {
public:
    // Moves the client's transfers onto the loop, or installs the window's wake-up as its waker.
    void connect(platform::Window& window) {
        window_ = &window;
        auto* http = platform::services().http;
        if (!http) return;
        woken_ = http->setCompletionWaker([&window] { window.wake(); });
        // The window must watch the sockets before the client hands its transfers to the loop.
        if (window.setWaitSource(&sockets_)) sockets_.client = http->runOnLoop();
    }
    void awake() override {
        engine::Engine::instance().setFrameStartHook([this] { pump(); });
    }
    // The window goes after the engine: no completion may wake it any more.
    void onDestroy() override {
        if (engine::Engine* e = engine::Engine::current()) e->setFrameStartHook(nullptr);
        auto* http = platform::services().http;
        if (http && woken_) http->setCompletionWaker(nullptr);
        if (window_) window_->setWaitSource(nullptr);
    }

private:
    void pump() {
        auto* http = platform::services().http;
        if (!http) return;
        http->poll();
        if (http->pendingCount() > 0 && !woken_) engine::Engine::instance().requestFrame();
    }

    // What the window's waits watch: the client's sockets once it runs on the loop, else nothing.
    struct Sockets final : platform::WaitSource {
        platform::WaitSource* client = nullptr;
        double collectWaitFds(std::vector<platform::WaitFd>& fds) override {
            return client ? client->collectWaitFds(fds) : -1.0;
        }
    };

    platform::Window* window_ = nullptr;
    Sockets sockets_;
    bool woken_ = false;
};

// Lets the audio backend free its device after a few silent seconds; wakes the loop for that once.
class AudioPump final : public engine::Component {
public:
    void update() override {
        auto* audio = platform::services().audio;
        if (!audio) return;
        const double again = audio->releaseWhenSilent();
        if (again >= 0) engine::Engine::instance().scheduleFrame(again);
    }
};

// Lets the preference store tidy its files a moment after the last write (so a quit has nothing
// left to copy); wakes the loop for that once per burst of writes.
class StorePump final : public engine::Component {
public:
    void update() override {
        auto* prefs = platform::services().prefs;
        if (!prefs) return;
        const double again = prefs->tidyWhenIdle();
        if (again >= 0) engine::Engine::instance().scheduleFrame(again);
    }
};

}  // namespace

void installPlatformPump(platform::Window* wakeable) {
    auto& holder = engine::View::create("PlatformServices");
    auto& http = holder.addComponent<HttpPump>();
    if (wakeable) http.connect(*wakeable);
    holder.addComponent<AudioPump>();
    holder.addComponent<StorePump>();
    engine::dontDestroyOnLoad(holder);
}
