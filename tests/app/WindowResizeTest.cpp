// The main menu, the how-to-play pages and a dialog in a real SDL window (dummy video driver) resized at run
// time to odd sizes: every button stays inside the window, buttons do not overlap, and a touch at
// a button's centre still reaches that button through the raycast.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Introspection.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "platform/FixedClock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemoryDevice.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/MemoryTextResources.h"
#include "platform/ScriptedRandom.h"
#include "platform/Services.h"
#include "platform/sdl/SdlWindow.h"
#include "screens/menus/MenuScenes.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraPersistentLayout.h"

namespace {

// Checks layout and touch together on live screens while the window changes size. The fixture
// points the global services at in-memory objects, opens the window and builds the engine with the
// persistent objects and menu scenes on it. For each screen the test walks through a list of
// sizes: resize changes the window and runs frames so the layout can follow, then
// expectButtonsUsable measures the named buttons and casts a ray at their centres. The services
// belong to the whole process, so they are saved first and put back last.
struct Size {
    int w, h;
};

class WindowResize : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before SDL starts its video part, which reads it then. The dummy driver
        // needs no display, and the last argument overwrites a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        saved = platform::services();
        // A reference to the live services, not a copy. They are filled before the window and
        // engine are made, so both start with the fixture's objects.
        auto& s = platform::services();
        s.log = &log;
        s.prefs = &store;
        s.clock = &clock;
        s.random = &random;
        s.files = &files;
        s.device = &device;
        s.resources = &resources;
        s.engineAnalytics = &engineAnalytics;
        s.eventAnalytics = &eventAnalytics;
        platform::sdl::SdlWindowOptions o;
        o.width = 540;
        o.height = 960;
        o.vsync = false;
        o.renderer.assetDir = PEGORA_SOURCE_ASSET_DIR;
        o.renderer.fontDir = PEGORA_FONT_DIR;
        std::string error;
        window = platform::sdl::SdlWindow::open(o, error);
        // A fatal failure here leaves SetUp before *window is used and also keeps the test body
        // from running.
        ASSERT_NE(window, nullptr) << error;
        eng = std::make_unique<engine::Engine>(*window);
        BuildPegoraPersistentObjects();
        RegisterMenuScenes(eng->scenes());
    }
    void TearDown() override {
        // The engine was built on the window and goes first; the services come back last, so both
        // are destroyed with the fixture's objects still in place.
        eng.reset();
        window.reset();
        platform::services() = saved;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng->runFrame();
    }
    // Resizes the window as a user dragging its border would, then lets the engine see it.
    void resize(Size s) {
        SDL_SetWindowSize(window->sdlWindow(), s.w, s.h);
        frames(3);
    }

    // The active buttons of the screen: inside the output, apart from each other, and each one the
    // target of a press at its centre.
    void expectButtonsUsable(const std::vector<const char*>& names) {
        // Read on each call because the output changes with each resize.
        const float w = static_cast<float>(window->renderer().outputWidth());
        const float h = static_cast<float>(window->renderer().outputHeight());
        std::vector<engine::Rect> rects;
        for (const char* name : names) {
            SCOPED_TRACE(name);
            engine::View* v = engine::findActiveView(name);
            // An ASSERT leaves only this helper, so after a missing button the test still goes on
            // to the next size.
            ASSERT_NE(v, nullptr);
            const engine::Rect r = v->rect().screenRect();
            EXPECT_GT(r.w, 0);
            EXPECT_GT(r.h, 0);
            // Half a unit of slack absorbs rounding in the scaled layout: in a window 301 wide, a
            // right edge at 301.4 passes and one at 301.6 fails.
            EXPECT_GE(r.x, -0.5f);
            EXPECT_GE(r.y, -0.5f);
            EXPECT_LE(r.x + r.w, w + 0.5f);
            EXPECT_LE(r.y + r.h, h + 0.5f);
            for (const engine::Rect& o : rects) {
                // One true comparison is enough, as two rectangles are apart once one ends before
                // the other begins on either axis. The slack lets a button ending at 100.4 sit
                // beside one starting at 100.
                const bool apart = r.x + r.w <= o.x + 0.5f || o.x + o.w <= r.x + 0.5f || r.y + r.h <= o.y + 0.5f ||
                                   o.y + o.h <= r.y + 0.5f;
                EXPECT_TRUE(apart) << "overlaps an earlier button";
            }
            // Added after the comparisons, so a button is not compared with itself and each pair
            // is tested once.
            rects.push_back(r);
            std::vector<engine::RaycastHit> hits;
            eng->eventSystem().raycastAll({r.x + r.w / 2, r.y + r.h / 2}, hits);
            ASSERT_FALSE(hits.empty());
            // The front hit may be a child of the button, such as its label, so the walk goes up
            // through the parents. It ends at null when the hit lies outside the button.
            const engine::View* hit = hits.front().view;
            while (hit != nullptr && hit != v) hit = hit->parent();
            EXPECT_EQ(hit, v) << "the topmost graphic at the centre belongs to another view";
        }
    }

    platform::Services saved;
    platform::MemoryLog log;
    platform::MemoryPreferenceStore store;
    // A fixed time keeps whatever depends on the date the same from run to run.
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    platform::ScriptedRandom random;
    platform::MemoryFileSystem files;
    platform::MemoryDevice device;
    platform::MemoryTextResources resources;
    platform::MemoryEngineAnalytics engineAnalytics;
    platform::MemoryEventAnalytics eventAnalytics;
    std::unique_ptr<platform::sdl::SdlWindow> window;
    std::unique_ptr<engine::Engine> eng;
};

TEST_F(WindowResize, MenuHowToPlayAndDialogStayUsableAtOddSizes) {
    // The shapes swing from very tall to very wide, with odd numbers among them, and each resize
    // starts from the size before it. The list ends at 540x960, the size the window was opened
    // with, so the next screen starts from there.
    const std::vector<Size> sizes{{301, 1333}, {1000, 300}, {541, 961}, {97, 173}, {1080, 1920}, {540, 960}};
    const std::vector<const char*> menuButtons{"EasyBtn", "MediumBtn", "HardBtn", "InsaneBtn", "HowToPlayBtn",
                                               "MultiplayerBtn"};
    const std::vector<const char*> pageButtons{"CloseBtn", "PrevPageBtn", "NextPageBtn"};
    eng->scenes().loadScene("MenuScene");
    frames(2);
    ASSERT_EQ(engine::activeSceneName(), "MenuScene");
    for (const Size s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        resize(s);
        // Makes sure the window really took the size asked for; otherwise the button checks would
        // be judging another one.
        ASSERT_EQ(window->renderer().outputWidth(), s.w);
        ASSERT_EQ(window->renderer().outputHeight(), s.h);
        expectButtonsUsable(menuButtons);
    }
    eng->scenes().loadScene("HowToPlay");
    frames(2);
    ASSERT_EQ(engine::activeSceneName(), "HowToPlay");
    for (const Size s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        resize(s);
        expectButtonsUsable(pageButtons);
    }
    // The dialog box on the overlay keeps both its buttons usable too.
    PegoraMessageManager& messages = *PegoraGameManager::pegoraGame->messageManager;
    // The dialog opens while HowToPlay is still the loaded scene, so the raycast also shows that
    // the page behind does not take the press.
    messages.InitializeTwoButtonsDialog("Rate the game", "Rate with 5*?", "YES", "NO");
    messages.ShowDialog();
    for (const Size s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        resize(s);
        expectButtonsUsable({"negativeBtn", "positiveBtn"});
    }
}

}  // namespace
