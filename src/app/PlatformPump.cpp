// The platform pumps: HTTP completions and the audio device's release, once per frame.
#include "app/PlatformPump.h"

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "platform/Services.h"
#include "platform/Window.h"

namespace {

// Hands finished HTTP exchanges to their handlers once per frame, on the main thread. It lives on
// a view that survives screen changes, so replies arriving after a screen change are delivered.
// While an exchange is in flight the loop may sleep: the client wakes the window when one
// completes. A client (or a loop) that cannot be woken keeps the loop running while requests are
// pending, so the reply is handled when it lands.
class HttpPump final : public engine::Component {
public:
    // Installs the window's wake-up as the client's completion waker.
    void connect(platform::Window& window) {
        auto* http = platform::services().http;
        woken_ = http && http->setCompletionWaker([&window] { window.wake(); });
    }
    void update() override {
        auto* http = platform::services().http;
        if (!http) return;
        http->poll();
        if (http->pendingCount() > 0 && !woken_) engine::Engine::instance().requestFrame();
    }
    // The window goes after the engine: no completion may wake it any more.
    void onDestroy() override {
        if (auto* http = platform::services().http; http && woken_) http->setCompletionWaker(nullptr);
    }

private:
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
