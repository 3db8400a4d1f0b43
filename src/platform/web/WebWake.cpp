// The one wake-up handler of the browser loop.
#include "platform/web/WebWake.h"

#include <utility>

namespace platform::web {
namespace {
std::function<void()>& handler() {
    static std::function<void()> h;
    return h;
}
}  // namespace

void setWakeHandler(std::function<void()> h) { handler() = std::move(h); }

void wakeLoop() {
    if (handler()) handler()();
}

}  // namespace platform::web
