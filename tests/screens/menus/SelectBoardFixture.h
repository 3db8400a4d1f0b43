// Fixture of the board selection tests: a headless engine whose screen size can change (to turn
// the phone), the persistent objects, the real "SelectBoardScene" layout, and real touches.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/View.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/MemoryTextResources.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/RecordingAudio.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "screens/menus/BoardToastControl.h"
#include "screens/menus/SelectBoardScene.h"
#include "screens/menus/SelectBoardSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraLanguageType.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraScreenType.h"
#include "support/HeadlessGameBoot.h"
#include "support/SizedWindow.h"

namespace select_board_test {

using engine::Vec2;

inline constexpr float kFrame = 1.0f / 60.0f;

using test_support::SizedWindow;

// Services in memory, an engine on a 540x960 screen (half the 1080x1920 layout), the persistent
// objects and stand-in screens for the menu and the match, and the board grid screen itself.
// Runs at 60 frames per second and taps by injected touch events: its own frame() and tap().
class SelectBoardTest : public test_support::HeadlessGameTest<SizedWindow> {
protected:
    // Board lines "<id>;EASY;<pins>;0;<code>" for boards 1..count (4 pins, 5 on every third board).
    static std::string catalogue(const std::string& diffCode, int count) {
        std::string text;
        for (int id = 1; id <= count; ++id) {
            const bool five = id % 3 == 0;
            text += std::to_string(id) + ";" + diffCode + ";" + (five ? "5;0;ABCDE" : "4;0;ABCD") + "\n";
        }
        return text;
    }

    // Par lines for the boards of catalogue(): par 4 for the 4-pin boards, 5 for the 5-pin ones.
    static std::string parCatalogue(const std::string& diffCode, int count) {
        std::string text;
        for (int id = 1; id <= count; ++id) {
            const bool five = id % 3 == 0;
            text += std::to_string(id) + ";" + diffCode + ";" + (five ? "ABCDE;5" : "ABCD;4") + "\n";
        }
        return text;
    }

    void SetUp() override { setUpWith(540, 960, 960, 960); }

    void setUpWith(int w, int h, int imageW, int imageH) {
        installServices(&store, &resources, &audio);
        resources.set("EASYBOARDDATA", catalogue("EASY", 30));
        resources.set("HARDBOARDDATA", catalogue("HARD", 24));
        resources.set("MEDIUMBOARDDATA", catalogue("MEDIUM", 24));
        resources.set("INSANEBOARDDATA", catalogue("INSANE", 24));
        PegoraStaticBoardRawData::ClearBoardDataCache();
        const platform::sdl::SdlRenderer::Config config = test_support::headlessRendererConfig();
        window = std::make_unique<SizedWindow>(imageW, imageH, w, h, config);
        eng = std::make_unique<engine::Engine>(*window);
        audio.setTimeSource([this] { return eng->gameTime(); });
        RegisterSelectBoardScene(eng->scenes());
        for (PegoraScreenType t : {MENU_SCREEN, MATCH_SCREEN, HOW_TO_PLAY, MULTIPLAYER_SCREEN, JOINING_MATCH})
            eng->scenes().registerScene(std::string(PegoraScreenName(t)), [] {});
        BuildPegoraPersistentObjects();
        frame();
        ASSERT_NE(hub(), nullptr);
        hub()->SetSelectedDiff(PegoraDifficultyType::EASY);
    }

    PegoraGameManager* hub() const { return PegoraGameManager::pegoraGame; }
    PegoraPrefsManager& prefs() const { return *hub()->prefsManager; }
    PegoraSaveGameManager& records() const { return *hub()->saveGameManager; }

    // Loads the board grid and runs its first frame; `screen` is its controller afterwards.
    void openScreen() {
        eng->scenes().loadScene(PegoraScreenName(SELECTBOARD_SCREEN));
        frame();
        screen = findScreen();
        ASSERT_NE(screen, nullptr);
        frame();
    }
    static SelectBoardSceneManager* findScreen() {
        for (const auto& root : engine::Engine::instance().scenes().sceneRoots())
            if (auto* s = root->getComponentInChildren<SelectBoardSceneManager>()) return s;
        return nullptr;
    }
    std::string activeScene() const { return eng->scenes().activeSceneName(); }

    void frame(float dt = kFrame) {
        window->advance(dt);
        eng->runFrame();
    }
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) frame();
    }

    static Vec2 center(const engine::View* v) {
        const engine::Rect r = v->rect().screenRect();
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    // A finger down and up on the point, one frame each; the click is handled in the second.
    void tap(Vec2 at) {
        window->inject(platform::TouchEvent{0, platform::TouchPhase::Began, at.x, at.y});
        frame();
        window->inject(platform::TouchEvent{0, platform::TouchPhase::Ended, at.x, at.y});
        frame();
    }
    void tapView(const engine::View* v) {
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->activeInHierarchy()) << v->name() << " is hidden";
        tap(center(v));
    }
    void pressBack() { window->inject(platform::KeyEvent{platform::Key::Back, true, false}); }
    void releaseBack() { window->inject(platform::KeyEvent{platform::Key::Back, false, false}); }

    // Board numbers of the tiles on show, in order.
    std::vector<int> shownBoards() const {
        std::vector<int> ids;
        for (engine::View* tile : screen->Toasts)
            if (tile)
                if (auto* c = tile->getComponent<BoardToastControl>()) ids.push_back(c->BoardId);
        return ids;
    }
    // The tile of a board on show, or nullptr.
    BoardToastControl* tile(int boardId) const {
        for (engine::View* t : screen->Toasts)
            if (t)
                if (auto* c = t->getComponent<BoardToastControl>(); c && c->BoardId == boardId) return c;
        return nullptr;
    }
    static bool shown(const engine::Component* c) { return c && c->view().activeInHierarchy(); }
    static bool shown(const engine::View* v) { return v && v->activeInHierarchy(); }
    static std::string text(const engine::Label* l) { return l ? l->text() : "<none>"; }

    // How often a clip was played since the last clear.
    int plays(const std::string& clip) const {
        int n = 0;
        for (const auto& p : audio.plays())
            if (p.clip == clip) ++n;
        return n;
    }

    // Records a won board with its best values, as the end of a match does.
    void finishBoard(int boardId, int seconds, int rounds) {
        records().SetBoardAsFinished(*hub()->selectedDiff, boardId);
        records().UpdateBestBoardTimeInSecIfNeeded(*hub()->selectedDiff, boardId, seconds);
        records().UpdateBestBoardScoreRoundsIfNeeded(*hub()->selectedDiff, boardId, rounds);
    }
    // Records a game in progress on a board (one stored round), as leaving a match does.
    void leaveInProgress(int boardId, int seconds) {
        records().SetCurrentBoardTimeInSec(*hub()->selectedDiff, boardId, seconds);
        records().SetCurrentBoardRoundCount(*hub()->selectedDiff, boardId, 1);
        records().SetCurrentBoardStr(*hub()->selectedDiff, boardId, 0, "ABCD");
    }

    platform::MemoryPreferenceStore store;
    platform::MemoryTextResources resources;
    platform::headless::RecordingAudio audio;
    SelectBoardSceneManager* screen = nullptr;
};

}  // namespace select_board_test
