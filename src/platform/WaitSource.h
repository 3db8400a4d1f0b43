// Something besides the window whose file descriptors the main loop's waits watch.
#pragma once

#include <vector>

namespace platform {

// One descriptor to watch, and for what.
struct WaitFd {
    int fd = -1;
    bool read = false;
    bool write = false;
};

// Work that runs on the main thread between waits (network transfers driven by the loop itself).
// Before each wait the loop asks it what to watch; whatever becomes ready ends the wait, and the
// next frame serves it.
class WaitSource {
public:
    virtual ~WaitSource() = default;
    // Appends the descriptors the next wait must watch. Returns the seconds after which the source
    // must be served even if none is ready (a time-out of its own), or a negative number for none.
    virtual double collectWaitFds(std::vector<WaitFd>& fds) = 0;
};

}  // namespace platform
