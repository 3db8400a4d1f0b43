// The main loop's pacing: at most the target frame rate whatever the input rate, one frame's events
// handled together and in order, no wake-ups while nothing is due, planned waits counted in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "FakeBackend.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/View.h"

using namespace engine;

namespace {

// A clock and window pair on virtual time with input scripted at given times. pollEvents hands
// over what has arrived by now; waitForEvent ends at the next arrival or the time-out; a wait
// with nothing left to arrive and no time-out ends the run (it would block for ever).
class ScriptedWindow : public platform::Window, public platform::FrameClock {
public:
    struct Timed {
        double at;
        platform::InputEvent event;
    };
    enginetest::FakeRenderer fake;
    std::deque<Timed> script;
    double now = 0;
    std::vector<double> waits;  // time-outs asked of waitForEvent (negative: none)
    int wakeUps = 0;            // returns from sleeps and waits
    std::deque<double> wakes;   // times the loop's own work (a reply) ends a wait, without input

    double nowSeconds() const override { return now; }
    void sleepFor(double s) override {
        ++wakeUps;
        if (s > 0) now += s;
    }
    platform::WaitEnd waitForEvent(double timeout) override {
        ++wakeUps;
        waits.push_back(timeout);
        const double arrival = script.empty() ? std::numeric_limits<double>::infinity() : script.front().at;
        const double woken = wakes.empty() ? std::numeric_limits<double>::infinity() : wakes.front();
        if (woken < arrival && (timeout < 0 || woken <= now + timeout)) {
            now = std::max(now, woken);
            wakes.pop_front();
            return platform::WaitEnd::Woken;
        }
        if (timeout < 0 && script.empty()) {
            script.push_back({now, platform::QuitEvent{}});
            return platform::WaitEnd::Event;
        }
        const double end = timeout < 0 ? arrival : std::min(arrival, now + timeout);
        now = std::max(now, end);
        return end == arrival ? platform::WaitEnd::Event : platform::WaitEnd::Timeout;
    }
    bool pauseFor(double s) override {
        ++wakeUps;
        const double end = now + std::max(0.0, s);
        if (!script.empty() && script.front().at < end) {
            now = std::max(now, script.front().at);
            return true;
        }
        now = end;
        return false;
    }
    void pollEvents(std::vector<platform::InputEvent>& out) override {
        while (!script.empty() && script.front().at <= now) {
            out.push_back(script.front().event);
            script.pop_front();
        }
    }
    platform::Renderer& renderer() override { return fake; }
    platform::FrameClock& clock() override { return *this; }
    void setTextInputActive(bool) override {}
    bool closeRequested() override {
        return std::any_of(script.begin(), script.end(), [this](const Timed& t) {
            return t.at <= now && std::holds_alternative<platform::QuitEvent>(t.event);
        });
    }
    void at(double t, platform::InputEvent e) { script.push_back({t, std::move(e)}); }
};

// Records, per frame, the real start time, the game time and the first touch seen.
class FrameLog : public Component {
public:
    struct Entry {
        double real;
        float game;
        int touches;
        Vec2 position;
        engine::TouchPhase phase;
    };
    std::vector<Entry> frames;
    platform::FrameClock* clock = nullptr;
    void update() override {
        Entry e{clock->nowSeconds(), 0, Input::touchCount(), {}, engine::TouchPhase::Stationary};
        if (e.touches > 0) {
            e.position = Input::getTouch(0).position;
            e.phase = Input::getTouch(0).phase;
        }
        frames.push_back(e);
    }
};

class PacingTest : public ::testing::Test {
protected:
    ScriptedWindow window;
    Engine engine{window};
    FrameLog* log = nullptr;

    void SetUp() override {
        Time::setTargetFrameRate(24);
        View& v = View::create("Log");
        log = &v.addComponent<FrameLog>();
        log->clock = &window;
    }
    void quitAt(double t) { window.at(t, platform::QuitEvent{}); }
};

TEST_F(PacingTest, AFastPointerGetsAtMostTheTargetRateAndEveryFrameSeesItsEventsInOrder) {
    // A press, 100 moves a second for one second, a release: what a dragging hand sends.
    window.at(0.5, platform::TouchEvent{0, platform::TouchPhase::Began, 100, 100});
    for (int i = 1; i <= 100; ++i)
        window.at(0.5 + i * 0.01, platform::TouchEvent{0, platform::TouchPhase::Moved, 100.0f + i, 100});
    window.at(1.52, platform::TouchEvent{0, platform::TouchPhase::Ended, 200, 100});
    quitAt(3.0);
    engine.run();

    const auto& f = log->frames;
    ASSERT_GT(f.size(), 20u);
    for (std::size_t i = 1; i < f.size(); ++i) EXPECT_GE(f[i].real - f[i - 1].real, 1.0 / 24 - 1e-9) << "frame " << i;
    // The press lands in the frame it arrives in, each later frame shows the newest position of the
    // moves gathered since the last one, and the drag ends where the finger lifted.
    auto began = std::find_if(f.begin(), f.end(), [](const auto& e) { return e.touches > 0; });
    ASSERT_NE(began, f.end());
    EXPECT_EQ(began->phase, engine::TouchPhase::Began);
    EXPECT_EQ(began->position, (Vec2{100, 100}));
    EXPECT_LT(began->real - 0.5, 1.0 / 24 + 1e-9);
    float lastX = 100;
    int moved = 0;
    for (auto it = began + 1; it != f.end() && it->touches > 0; ++it) {
        EXPECT_GE(it->position.x, lastX);
        lastX = it->position.x;
        if (it->phase == engine::TouchPhase::Moved) {
            ++moved;
            const double expectedX = 100 + std::min(100.0, std::floor((it->real - 0.5) / 0.01 + 1e-6));
            EXPECT_NEAR(it->position.x, expectedX, 1.001);  // an arrival at the frame's instant may fall either side
        }
    }
    EXPECT_GE(moved, 20);
    EXPECT_LE(moved, 26);  // about 24 frames for one second of moves, not 100
    EXPECT_EQ(lastX, 200);
}

TEST_F(PacingTest, AnIdleScreenWaitsForInputWithoutATimeOutAndWakesOnlyForIt) {
    View& canvas = View::create("Canvas");
    canvas.addComponent<Canvas>();
    View::create("Panel", &canvas).addComponent<Image>();
    window.at(5.0, platform::KeyEvent{platform::Key::Other, true, false});
    window.at(5.2, platform::KeyEvent{platform::Key::Other, false, false});
    engine.run();  // ends at the first wait with nothing left to arrive

    // A settling frame or two, then one wait for input; the key wakes the loop, which settles again.
    ASSERT_GE(window.waits.size(), 2u);
    EXPECT_LT(window.waits.front(), 0);
    EXPECT_LE(log->frames.size(), 12u);
    EXPECT_LE(window.wakeUps, 20);
    for (double w : window.waits) EXPECT_LT(w, 0) << "no time-out while nothing is scheduled";
}

// Counts whole seconds from frame durations, like a match clock, and asks for a frame only at
// its next second.
class SecondCounter : public Component {
public:
    float gathered = 0;
    int seconds = 0;
    bool scheduled = true;
    void update() override {
        gathered += Time::deltaTime();
        if (gathered >= 1.0f) {
            gathered -= 1.0f;
            ++seconds;
        }
        if (scheduled) Time::scheduleFrame(1.0f - gathered);
    }
};

TEST_F(PacingTest, AClockThatSchedulesItsNextSecondWakesOncePerSecondAndCountsRealSeconds) {
    auto& counter = View::create("Clock").addComponent<SecondCounter>();
    quitAt(10.05);
    engine.run();
    EXPECT_EQ(counter.seconds, 10);
    // Besides the first frames, about one frame per second: each wait is the rest of a second.
    EXPECT_LE(log->frames.size(), 10u * 2 + 4);
    int longWaits = 0;
    for (double w : window.waits) longWaits += w > 0.5 ? 1 : 0;
    EXPECT_GE(longWaits, 8);
}

TEST_F(PacingTest, AComponentReadingTheClockWithoutSchedulingKeepsTheFrameRate) {
    auto& counter = View::create("Clock").addComponent<SecondCounter>();
    counter.scheduled = false;
    quitAt(1.9);
    engine.run();
    EXPECT_EQ(counter.seconds, 1);
    EXPECT_GE(log->frames.size(), 45u);
    EXPECT_LE(log->frames.size(), 47u);
    EXPECT_TRUE(window.waits.empty());
}

TEST_F(PacingTest, ADelayedCallIsTheWaitsTimeOutAndRunsOnTime) {
    struct Delayer : Component {
        float ranAt = -1;
        void start() override {
            invoke([this] { ranAt = Time::time(); }, 2.5f);
        }
    };
    auto& d = View::create("Delayer").addComponent<Delayer>();
    engine.run();  // ends at the wait after the call, when nothing is scheduled any more
    EXPECT_NEAR(d.ranAt, 2.5f, 1.0f / 24);
    ASSERT_GE(window.waits.size(), 2u);
    EXPECT_NEAR(window.waits.front(), 2.5, 0.1);
    EXPECT_LT(window.waits.back(), 0);
    EXPECT_LE(log->frames.size(), 8u);
}

TEST_F(PacingTest, WorkInFlightAsksForFramesAndTheLoopSleepsOnceItIsDone) {
    struct InFlight : Component {
        int left = 30;  // like a transfer that completes after 30 frames
        void update() override {
            if (left > 0 && --left > 0) Engine::instance().requestFrame();
        }
    };
    auto& work = View::create("Work").addComponent<InFlight>();
    engine.run();  // ends at the first wait without a time-out
    EXPECT_EQ(work.left, 0);
    EXPECT_GE(log->frames.size(), 30u);
    EXPECT_LE(log->frames.size(), 34u);
    ASSERT_EQ(window.waits.size(), 1u);
    EXPECT_GE(log->frames.back().real, 29.0 / 24 - 1e-9);  // at the frame rate, not at once
}

// A reply arriving just after a frame wakes the idle loop; its frame runs at once instead of
// sleeping out the frame period first (one wake-up, not two). A burst of them keeps the pacing:
// at most two such frames in a row besides the paced ones.
TEST_F(PacingTest, AWakeForTheLoopsOwnWorkRunsItsFrameAtOnceButABurstStaysPaced) {
    std::vector<double> hookRuns;
    engine.setFrameStartHook([&] { hookRuns.push_back(window.now); });
    window.wakes = {2.001};
    for (int i = 0; i < 40; ++i) window.wakes.push_back(3.0 + i * 0.001);
    quitAt(5.0);
    engine.run();

    const auto& f = log->frames;
    auto at = [&](double t) {
        return std::find_if(f.begin(), f.end(), [t](const auto& e) { return std::abs(e.real - t) < 1e-9; });
    };
    EXPECT_NE(at(2.001), f.end()) << "the lone reply's frame ran when it arrived";
    // The burst: 40 wakes within 40 ms get no more than two extra frames per period.
    const auto inBurst = std::count_if(f.begin(), f.end(), [](const auto& e) { return e.real >= 3.0 && e.real < 3.2; });
    EXPECT_LE(inBurst, 3 * (0.2 * 24 + 1));
    for (std::size_t i = 3; i < f.size(); ++i)
        EXPECT_GE(f[i].real - f[i - 3].real, 1.0 / 24 - 1e-9) << "four frames within one period at frame " << i;
    // The hook runs once at the start of every frame, before its updates.
    ASSERT_EQ(hookRuns.size(), f.size());
    for (std::size_t i = 0; i < f.size(); ++i) EXPECT_EQ(hookRuns[i], f[i].real);
}

// A close of the window ends the run when it arrives, not at the next frame: on a screen that keeps
// frames coming (an animation) the close lands in the pause between two frames.
TEST_F(PacingTest, AWindowCloseEndsTheRunAtOnceInThePauseBetweenFrames) {
    struct Animating : Component {
        void update() override { Engine::instance().requestFrame(); }
    };
    View::create("Animation").addComponent<Animating>();
    const double closedAt = 1.01;  // a quarter of the way into a 41.7 ms pause
    quitAt(closedAt);
    engine.run();
    EXPECT_NEAR(window.now, closedAt, 1e-9) << "the loop slept out the rest of the frame period";
    ASSERT_FALSE(log->frames.empty());
    EXPECT_LT(log->frames.back().real, closedAt) << "no frame runs after the close";
}

TEST(PacingStall, AFrameAfterAnUnplannedStallStillCountsAsOneShortFrame) {
    enginetest::FakeWindow window;
    Engine engine{window};
    window.clockImpl.now += 0.1;
    engine.runFrame();
    window.clockImpl.now += 5.0;  // nothing planned this wait
    engine.runFrame();
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6);
}

}  // namespace
