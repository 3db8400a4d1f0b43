// Shared by the codes-left helper's tests and pictures: the helper of the open match screen, and
// waiting for its count.
#pragma once

#include <chrono>
#include <thread>

#include "engine/Introspection.h"
#include "engine/View.h"
#include "screens/match/CodesLeftHelperControl.h"

namespace match_screen_test {

inline CodesLeftHelperControl& codesLeftHelper() {
    return *engine::findActiveView("MatchCanvas")->getComponent<CodesLeftHelperControl>();
}

// Runs frames until the count shown answers the latest request, at most 5 s. The worker runs on the
// wall clock (about 50 ms at most, more on a loaded machine), the frames on the virtual one.
template <typename Frame>
bool waitForCodesLeftCount(Frame&& frame) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!codesLeftHelper().CountIsCurrent() && std::chrono::steady_clock::now() < until) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return codesLeftHelper().CountIsCurrent();
}

}  // namespace match_screen_test
