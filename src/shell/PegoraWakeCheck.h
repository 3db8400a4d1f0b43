// The check a screen makes once when it wakes: every part it needs is there, or it switches off.
#pragma once

#include <string>
#include <string_view>

#include "platform/Services.h"

// Collects what a screen controller finds missing when it wakes (hub parts, layout references),
// logging each as an error under the controller's name. A screen with anything missing logs that
// it is switched off and disables itself; after a complete check it uses references only.
class PegoraWakeCheck {
public:
    explicit PegoraWakeCheck(std::string_view who) : who_(who) {}

    // Notes `what` as missing (logged) unless present.
    void need(bool present, std::string_view what) {
        if (present) return;
        platform::log().error(who_ + ": " + std::string(what) + " is missing");
        complete_ = false;
    }
    // Everything needed was there.
    bool complete() const { return complete_; }
    // Logs that the screen named `screen` is switched off (its controller disables itself).
    void reportSwitchedOff(std::string_view screen) const {
        platform::log().error(who_ + ": the " + std::string(screen) + " screen is switched off");
    }

private:
    std::string who_;
    bool complete_ = true;
};
