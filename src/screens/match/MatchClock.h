// The match screen's clock: whole seconds gathered from frame times, and its label.
#pragma once

#include <string>

#include "engine/Label.h"
#include "rules/PegoraColorText.h"

// What the clock works with: its label (a layout reference of the screen).
struct MatchClockRefs {
    engine::Label& clockLabel;
};

// Gathers frame times into whole seconds and draws the clock's text and colour. Whether the clock
// runs, what a second counts towards and what the label says are the screen's and its mode's.
class MatchClock {
public:
    // Time gathered towards the next second.
    float tempAccumTimerSeconds = 0;

    explicit MatchClock(const MatchClockRefs& refs) : refs_(refs) {}

    // Adds a frame's time; true when a whole second has passed. At most one second counts per
    // frame, a frame bringing the gathered time to 2 s or more drops it (a long stall does not
    // count), a negative total stays 0 and a non-finite time drops it too.
    bool AddFrameTime(float delta);
    void Show(std::string text) { refs_.clockLabel.setText(std::move(text)); }
    void SetColor(const PegoraRgba& color);

private:
    MatchClockRefs refs_;
};
