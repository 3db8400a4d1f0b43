// SdlWindow on SDL's dummy video driver: SDL events pushed in come out as platform input events.
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/MemoryLog.h"
#include "platform/Services.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDevice.h"

namespace {

using namespace platform;

// Gives each test a fresh window with an empty event queue. Tests push raw SDL events, then call
// poll once to get their translation in order.
class SdlWindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver when video starts, so this has to come before the window is
        // opened.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        platform::services().log = &log;
        sdl::SdlWindowOptions o;
        o.width = 270;
        o.height = 480;
        o.vsync = false;
        std::string error;
        window = sdl::SdlWindow::open(o, error);
        // A fatal failure here leaves SetUp at once, so the null window is not used below, and the
        // test body is skipped.
        ASSERT_NE(window, nullptr) << error;
        std::vector<InputEvent> drain;
        // Opening a window can queue events of its own. They are thrown away here so that the
        // tests can count exactly what they pushed.
        window->pollEvents(drain);
    }
    void TearDown() override {
        // The window is destroyed while the log is still installed, and the global pointer is
        // cleared before the log itself goes.
        window.reset();
        platform::services().log = nullptr;
    }
    // Takes the event by value, so a test can change its copy and push it again. SDL_PushEvent
    // returns 1 when the event was queued, and 0 or a negative number when it was filtered or
    // failed.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        // Only the keycode is filled in and the scancode stays zero, so the translation has to
        // work from the keycode.
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    std::vector<InputEvent> poll() {
        std::vector<InputEvent> out;
        window->pollEvents(out);
        return out;
    }

    MemoryLog log;
    std::unique_ptr<sdl::SdlWindow> window;
};

TEST_F(SdlWindowEvents, WheelTurnsComeWithThePointerPosition) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 200;
    push(motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1.0f;
    // The position is the same as in the motion event before it, so the expected 100, 200 holds
    // whether the window reads it from the wheel event or remembers the pointer.
    wheel.wheel.mouseX = 100;
    wheel.wheel.mouseY = 200;
    push(wheel);
    // Both the whole and the precise amount are cleared, and the horizontal ones were zero from
    // the start, so no turn is left to report.
    wheel.wheel.y = 0;
    wheel.wheel.preciseY = 0;  // a horizontal-only turn of zero: nothing
    push(wheel);
    std::vector<WheelEvent> wheels;
    for (auto& e : poll())
        if (auto* w = std::get_if<WheelEvent>(&e)) wheels.push_back(*w);
    // Fatal on purpose: the lines below index the list and would read past its end if it were
    // empty.
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_FLOAT_EQ(wheels[0].dy, -1.0f);
    EXPECT_FLOAT_EQ(wheels[0].dx, 0.0f);
    // Window coordinates scaled to drawable pixels (the same on the dummy driver).
    EXPECT_FLOAT_EQ(wheels[0].x, 100.0f);
    EXPECT_FLOAT_EQ(wheels[0].y, 200.0f);
}

TEST_F(SdlWindowEvents, LeftMouseDragIsFingerZeroInOrder) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 5;
    motion.motion.y = 5;
    push(motion);  // no button held: not a touch
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    motion.motion.x = 30;
    motion.motion.y = 40;
    push(motion);
    // Comes in the middle of the drag, so it also shows that another button neither ends the touch
    // nor starts a second one.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));  // other buttons are ignored
    push(mouseButton(SDL_MOUSEBUTTONUP, 31, 41));
    auto events = poll();
    std::vector<TouchEvent> touches;
    for (auto& e : events)
        if (auto* t = std::get_if<TouchEvent>(&e)) touches.push_back(*t);
    // Six events go in and three touches come out: press, move and release. The motion before the
    // press and the right button add nothing.
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_FLOAT_EQ(touches[0].x, 10);
    EXPECT_FLOAT_EQ(touches[0].y, 20);
    EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(touches[1].x, 30);
    EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
}

// The keys of keyboard play: number row and keypad digits, arrows, Space and the page keys.
TEST_F(SdlWindowEvents, PlayKeysAreTranslated) {
    const std::pair<SDL_Keycode, Key> table[] = {
        {SDLK_1, Key::Digit1},    {SDLK_KP_1, Key::Digit1}, {SDLK_0, Key::Digit0},      {SDLK_KP_0, Key::Digit0},
        {SDLK_9, Key::Digit9},    {SDLK_UP, Key::Up},       {SDLK_DOWN, Key::Down},     {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right}, {SDLK_TAB, Key::Tab},     {SDLK_SPACE, Key::Space},   {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter}, {SDLK_DELETE, Key::Delete}, {SDLK_PAGEUP, Key::PageUp},
        {SDLK_PAGEDOWN, Key::PageDown}, {SDLK_LSHIFT, Key::Shift}, {SDLK_RSHIFT, Key::Shift},
    };
    // One press for each row, in table order, so the key at index i must belong to row i. The size
    // check below has to hold before that pairing means anything.
    for (const auto& [code, expected] : table) push(key(SDL_KEYDOWN, code));
    std::vector<KeyEvent> keys;
    for (auto& e : poll())
        if (auto* k = std::get_if<KeyEvent>(&e)) keys.push_back(*k);
    ASSERT_EQ(keys.size(), std::size(table));
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].key, table[i].second) << i;
}

TEST_F(SdlWindowEvents, KeysTextAndQuitAreTranslated) {
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    // The Android back key gives the same Key::Back as Escape, and the repeat mark must pass
    // through.
    push(key(SDL_KEYDOWN, SDLK_AC_BACK, true));
    push(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    // A letter still gives a key event, as Key::Other. Its text is not taken from the key but
    // comes separately as a text event.
    push(key(SDL_KEYDOWN, SDLK_a));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed array inside the event. The two UTF-8 bytes of this letter and
    // the closing zero fit easily.
    std::strcpy(text.text.text, "ã");
    push(text);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    auto events = poll();
    std::vector<KeyEvent> keys;
    std::string typed;
    bool quitSeen = false;
    for (auto& e : events) {
        if (auto* k = std::get_if<KeyEvent>(&e)) keys.push_back(*k);
        if (auto* t = std::get_if<TextEvent>(&e)) typed += t->utf8;
        if (std::holds_alternative<QuitEvent>(e)) quitSeen = true;
    }
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].key, Key::Back);
    EXPECT_TRUE(keys[0].down);
    EXPECT_EQ(keys[1].key, Key::Back);
    EXPECT_FALSE(keys[1].down);
    EXPECT_EQ(keys[2].key, Key::Back);
    EXPECT_TRUE(keys[2].repeat);
    EXPECT_EQ(keys[3].key, Key::Backspace);
    EXPECT_EQ(keys[4].key, Key::Other);
    EXPECT_EQ(typed, "ã");
    EXPECT_TRUE(quitSeen);
}

TEST_F(SdlWindowEvents, TouchFingersAreNumberedFromOneInPixels) {
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    // SDL's finger ids are arbitrary, so numbers follow the order of touching: 9001 becomes 1 and
    // 42 becomes 2. The release of 9001 must find its 1 again. Number 0 belongs to the mouse.
    push(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    push(finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f));
    push(finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    auto events = poll();
    ASSERT_EQ(events.size(), 3u);
    // std::get throws if the event is of another kind, so these lines also check that all three
    // are touches.
    auto a = std::get<TouchEvent>(events[0]);
    auto b = std::get<TouchEvent>(events[1]);
    auto c = std::get<TouchEvent>(events[2]);
    EXPECT_EQ(a.fingerId, 1);
    EXPECT_EQ(b.fingerId, 2);
    EXPECT_EQ(c.fingerId, 1);
    EXPECT_EQ(c.phase, TouchPhase::Ended);
    // SDL gives finger positions as fractions of the window. With an output 270 pixels wide, 0.5
    // becomes 135.
    EXPECT_FLOAT_EQ(a.x, 0.5f * window->renderer().outputWidth());
    EXPECT_FLOAT_EQ(a.y, 0.25f * window->renderer().outputHeight());
}

TEST_F(SdlWindowEvents, FrameClockRunsAndAScreenshotOfTheLastFrameWorks) {
    auto& clock = window->clock();
    const double t0 = clock.nowSeconds();
    clock.sleepFor(0.02);
    // Only progress is checked, not the length of the sleep, so a busy machine cannot fail the
    // test.
    EXPECT_GT(clock.nowSeconds(), t0);
    auto& r = window->renderer();
    r.beginFrame({0, 0, 1, 1});
    r.endFrame();  // presented: the back buffer is gone, the kept frame is not
    int w = 0, h = 0;
    auto pixels = window->sdlRenderer().readPixels(w, h);
    ASSERT_EQ(w, r.outputWidth());
    ASSERT_FALSE(pixels.empty());
    // The bytes run red, green, blue, alpha, so index 2 is blue. The cast is needed because a
    // signed char would hold 255 as -1.
    EXPECT_EQ(static_cast<unsigned char>(pixels[2]), 255);  // blue
    EXPECT_EQ(static_cast<unsigned char>(pixels[0]), 0);
}

TEST(SdlDevice, LanguageOverrideAndUrlChecks) {
    MemoryLog log;
    platform::services().log = &log;
    // Built with a null first argument, the device must still answer, with a width of 0. The
    // locale text is cut to its language part, "pt".
    sdl::SdlDevice device(nullptr, {"com.pegora.game", "pt_BR.UTF-8"});
    EXPECT_EQ(device.systemLanguage(), "pt");
    EXPECT_EQ(device.screenWidth(), 0);
    // A scheme that reaches local files and an address with a space in it must both be turned
    // down, with a line in the log.
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(device.openUrl("https://x y"));
    EXPECT_TRUE(log.containsError("URL refused"));
    device.quit();
    // quit only records the request; the process goes on, and whoever runs the main loop has to
    // ask for it.
    EXPECT_TRUE(device.quitRequested());
    platform::services().log = nullptr;
}

TEST(SdlAudio, SilentWithoutDeviceAndMissingClipsAreLoggedOnce) {
    MemoryLog log;
    platform::services().log = &log;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        sdl::SdlAudio audio("/nonexistent/sounds");
        auto a = audio.createSource();
        auto b = audio.createSource();
        a->setClip("btnpress");
        a->play();
        a->play();
        // A name that climbs out of the sound folder must end in an error and silence like a
        // missing clip.
        b->setClip("../secret");
        b->play();
        b->stop();
        EXPECT_EQ(a->clip(), "btnpress");
        auto errors = log.errors();
        // Three plays but two errors: the second play of "btnpress" adds none, and the other name
        // adds its own.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("/nonexistent/sounds/btnpress.wav"), std::string::npos);
    }
    platform::services().log = nullptr;
}

}  // namespace

TEST_F(SdlWindowEvents, APartialFrameRedrawsItsRegionsAndKeepsTheRestOfTheShownFrame) {
    auto& r = window->renderer();
    // A partial frame builds on the picture kept from the last one, so the rest of the test means
    // nothing without it.
    ASSERT_TRUE(r.keepsFrame());
    r.beginFrame({0, 0, 1, 1});
    r.fillRoundedRect({0, 0, 270, 480}, 0, {1, 0, 0, 1});
    r.endFrame();
    r.beginPartialFrame({0, 0, 1, 1}, {RectF{10, 20, 30, 40}});
    r.setClip(RectF{10, 20, 30, 40});
    // The green fill covers the whole window, and only the clip holds it to the region. That makes
    // any leak show up at the outside points.
    r.fillRoundedRect({0, 0, 270, 480}, 0, {0, 1, 0, 1});
    r.setClip(std::nullopt);
    r.endFrame();
    int w = 0, h = 0;
    const std::string px = window->sdlRenderer().readPixels(w, h);
    ASSERT_EQ(w, 270);
    // Four bytes per pixel, row by row: (25, 40) starts at (40 * 270 + 25) * 4 = 43300. Three
    // bytes are taken, leaving alpha out.
    auto at = [&](int x, int y) { return std::string(px, (static_cast<std::size_t>(y) * 270 + static_cast<std::size_t>(x)) * 4, 3); };
    // The point is the middle of the region, which starts at (10, 20) and is 30 wide and 40 high.
    // The explicit length is needed because the expected colour begins with a zero byte.
    EXPECT_EQ(at(25, 40), std::string("\x00\xff\x00", 3)) << "inside the region: redrawn";
    EXPECT_EQ(at(5, 5), std::string("\xff\x00\x00", 3)) << "outside: the last frame stays";
    EXPECT_EQ(at(200, 400), std::string("\xff\x00\x00", 3));
}
