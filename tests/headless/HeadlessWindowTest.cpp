// Headless window pieces: the virtual clock, injected input order, recorded sounds.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/RecordingAudio.h"

namespace {

using namespace platform;
using platform::headless::HeadlessWindow;

// Half a second slept plus a quarter advanced gives 0.75. The negative step, the NaN and the
// infinity each add nothing, so bad input cannot turn the time back or spoil it for later reads.
TEST(VirtualFrameClock, MovesOnlyWhenToldAndNeverBackwards) {
    headless::VirtualFrameClock c;
    EXPECT_EQ(c.nowSeconds(), 0);
    c.sleepFor(0.5);
    c.advance(0.25);
    c.advance(-3);
    c.sleepFor(std::numeric_limits<double>::quiet_NaN());
    c.sleepFor(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(c.nowSeconds(), 0.75);
}

TEST(HeadlessWindow, DeliversInjectedEventsOnceInInjectionOrder) {
    HeadlessWindow win(64, 48, {});
    EXPECT_EQ(win.renderer().outputWidth(), 64);
    EXPECT_EQ(win.renderer().outputHeight(), 48);
    win.inject(TouchEvent{0, TouchPhase::Began, 1, 2});
    win.inject(KeyEvent{Key::Back, true});
    win.inject(TextEvent{"é"});
    win.inject(TouchEvent{0, TouchPhase::Ended, 3, 4});
    std::vector<InputEvent> got;
    win.pollEvents(got);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(std::get<TouchEvent>(got[0]).phase, TouchPhase::Began);
    EXPECT_EQ(std::get<KeyEvent>(got[1]).key, Key::Back);
    EXPECT_EQ(std::get<TextEvent>(got[2]).utf8, "é");
    EXPECT_EQ(std::get<TouchEvent>(got[3]).x, 3);
    // Emptied before the second poll so that anything found afterwards must have been delivered
    // again, not left over from the first poll.
    got.clear();
    win.pollEvents(got);
    EXPECT_TRUE(got.empty());
}

TEST(HeadlessWindow, RefusesImpossibleSizes) {
    EXPECT_THROW(HeadlessWindow(0, 10, {}), std::runtime_error);
    EXPECT_THROW(HeadlessWindow(10, -1, {}), std::runtime_error);
    // Width has an upper limit too, refused with the same exception as zero and negative sizes.
    EXPECT_THROW(HeadlessWindow(100000, 10, {}), std::runtime_error);
}

TEST(RecordingAudio, RecordsClipTimeAndSourceOfEachPlay) {
    double now = 1.5;
    headless::RecordingAudio audio([&] { return now; });
    auto a = audio.createSource();
    auto b = audio.createSource();
    // A play without a clip still makes an entry, with an empty name, which is why four plays are
    // expected below.
    a->play();  // no clip yet
    a->setClip("btnpress");
    a->play();
    // The lambda holds this variable by reference, so later plays are stamped 2 while the entry
    // already recorded keeps 1.5.
    now = 2;
    b->setClip("setpin");
    b->play();
    a->play();
    ASSERT_EQ(audio.plays().size(), 4u);
    EXPECT_EQ(audio.plays()[0].clip, "");
    EXPECT_EQ(audio.plays()[1].clip, "btnpress");
    EXPECT_EQ(audio.plays()[1].time, 1.5);
    EXPECT_EQ(audio.plays()[2].clip, "setpin");
    EXPECT_EQ(audio.plays()[2].source, 2);
    EXPECT_EQ(audio.plays()[3].time, 2);
    EXPECT_EQ(a->clip(), "btnpress");
}

}  // namespace
