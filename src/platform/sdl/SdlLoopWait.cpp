// SdlLoopWait: one poll() on the X11 display connection, an eventfd for wake() and a wait
// source's sockets.
#include "platform/sdl/SdlLoopWait.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
// Defined only for X11 builds outside Emscripten; elsewhere #if reads the undefined name as 0 and
// the stubs at the end are compiled.
#define PEGORA_LOOP_WAIT 1
#endif

namespace platform::sdl {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds for poll(): rounded up (waking a little late is harmless, early costs a wake-up).
int pollMs(double seconds) {
    if (seconds < 0) return -1;
    // The one-day cap keeps the result within int (at most 86,400,000); 0.0101 s is 10.1 ms and
    // becomes 11.
    return static_cast<int>(std::ceil(std::min(seconds, 24.0 * 3600.0) * 1000.0));
}

double secondsUntil(Clock::time_point end) {
    return std::chrono::duration<double>(end - Clock::now()).count();
}

}  // namespace

#if PEGORA_LOOP_WAIT

std::unique_ptr<SdlLoopWait> SdlLoopWait::open(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return nullptr;
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) return nullptr;
    // Only wakeFd passes to the new object, whose destructor closes it; the display connection
    // stays SDL's.
    return std::unique_ptr<SdlLoopWait>(new SdlLoopWait(ConnectionNumber(info.info.x11.display), wakeFd));
}

SdlLoopWait::~SdlLoopWait() { ::close(wakeFd_); }

bool SdlLoopWait::inputQueued() {
    SDL_PumpEvents();  // reads everything the display has sent, so poll() sees only what is new
    // Two ranges leave out SDL_POLLSENTINEL, a marker SDL queues for its own polling; counting it
    // would end waits without input.
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) > 0 ||
           SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_POLLSENTINEL + 1, SDL_LASTEVENT) > 0;
}

void SdlLoopWait::drainWake() {
    // One read takes the whole count and resets it to 0, so several wake() calls merge into one
    // wake-up.
    eventfd_t count = 0;
    (void)::eventfd_read(wakeFd_, &count);
}

void SdlLoopWait::wake() { (void)::eventfd_write(wakeFd_, 1); }

WaitEnd SdlLoopWait::waitIdle(double timeoutSeconds) {
    const bool bounded = timeoutSeconds >= 0;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                           bounded ? std::min(timeoutSeconds, 24.0 * 3600.0) : 0.0));
    for (;;) {
        // Events SDL has already read no longer make the descriptor readable, so poll() would
        // sleep over them without this check.
        if (inputQueued()) return WaitEnd::Event;
        fds_.clear();
        // The order matters: the checks after poll() take slot 0 as the display, slot 1 as the
        // wake descriptor and the rest as the source's.
        fds_.push_back({displayFd_, true, false});
        fds_.push_back({wakeFd_, true, false});
        const double due = source_ ? source_->collectWaitFds(fds_) : -1.0;
        double left = bounded ? std::max(0.0, secondsUntil(end)) : -1.0;
        // With 5 s left and the source due in 2 s, poll() gets 2000 ms and its expiry is reported
        // as Woken, not Timeout.
        const bool sourceFirst = due >= 0 && (left < 0 || due < left);
        if (sourceFirst) left = due;
        std::vector<pollfd> polled;
        polled.reserve(fds_.size());
        for (const WaitFd& f : fds_)
            polled.push_back({f.fd, static_cast<short>((f.read ? POLLIN : 0) | (f.write ? POLLOUT : 0)), 0});
        const int n = ::poll(polled.data(), static_cast<nfds_t>(polled.size()), pollMs(left));
        if (n < 0) return errno == EINTR ? WaitEnd::Woken : WaitEnd::Event;
        if (n == 0) return sourceFirst ? WaitEnd::Woken : WaitEnd::Timeout;
        bool woken = false;
        if (polled[1].revents != 0) {
            drainWake();
            woken = true;
        }
        for (std::size_t i = 2; i < polled.size(); ++i)
            if (polled[i].revents != 0) woken = true;
        // Input outranks a wake that arrived with it; that wake is already drained, so the caller
        // sees only Event.
        if (polled[0].revents != 0 && inputQueued()) return WaitEnd::Event;
        if (woken) return WaitEnd::Woken;
        // The display sent nothing that becomes an event (a reply, a property change): wait on.
        if (bounded && secondsUntil(end) <= 0) return WaitEnd::Timeout;
    }
}

bool SdlLoopWait::pause(double seconds) {
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::min(seconds, 10.0)));
    for (;;) {
        if (inputQueued()) return true;
        const double left = secondsUntil(end);
        if (left <= 0) return false;
        // Only the display is watched, so a wake() during the pause stays counted in the eventfd
        // and ends the next waitIdle().
        pollfd display{displayFd_, POLLIN, 0};
        const int n = ::poll(&display, 1, pollMs(left));
        if (n == 0) return false;
    }
}

#else

// Callers always get null here, so the members below serve only to complete the class.
std::unique_ptr<SdlLoopWait> SdlLoopWait::open(SDL_Window*) { return nullptr; }
SdlLoopWait::~SdlLoopWait() = default;
bool SdlLoopWait::inputQueued() { return false; }
void SdlLoopWait::drainWake() {}
void SdlLoopWait::wake() {}
WaitEnd SdlLoopWait::waitIdle(double) { return WaitEnd::Event; }
bool SdlLoopWait::pause(double) { return false; }

#endif

}  // namespace platform::sdl
