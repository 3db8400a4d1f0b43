// Fixture of the pin-move and touch-reader tests: a headless engine with the persistent objects and
// the real "MatchScene" layout, played through real touches (raycast) and the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayoutGroup.h"
#include "engine/ScrollRect.h"
#include "engine/View.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/MemoryTextResources.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/RecordingAudio.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "screens/match/AvailablePinControl.h"
#include "screens/match/DragPinControl.h"
#include "screens/match/MatchInputHandler.h"
#include "screens/match/MatchPinMoves.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/MatchScene.h"
#include "screens/match/MatchSceneManager.h"
#include "screens/match/RoundHintPinControl.h"
#include "screens/match/RoundPinControl.h"
#include "screens/match/ScrollPositionControl.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraScreenType.h"
#include "support/HeadlessGameBoot.h"

namespace pin_moves_test {

using engine::Vec2;
using C = PegoraGuessColorType;

inline constexpr float kFrame = 1.0f / 60.0f;

// Services, engine, persistent objects and the match screen, with helpers for touches and frames.
// Runs at 60 frames per second and taps by injected touch events: its own frame() and tap().
class PinMovesTest : public test_support::HeadlessGameTest<> {
protected:
    void SetUp() override {
        installServices(&store, &resources, &audio);
        resources.set("EASYBOARDDATA", "1;EASY;4;0;ABCD\n2;EASY;4;0;DCBA\n");
        resources.set("HARDBOARDDATA", "1;HARD;4;0;AABC\n");
        PegoraStaticBoardRawData::ClearBoardDataCache();
        const platform::sdl::SdlRenderer::Config config = test_support::headlessRendererConfig();
        window = std::make_unique<platform::headless::HeadlessWindow>(540, 960, config);
        eng = std::make_unique<engine::Engine>(*window);
        audio.setTimeSource([this] { return eng->gameTime(); });
        RegisterMatchScene(eng->scenes());
        for (PegoraScreenType t : {MENU_SCREEN, SELECTBOARD_SCREEN, HOW_TO_PLAY, MULTIPLAYER_SCREEN, JOINING_MATCH})
            eng->scenes().registerScene(std::string(PegoraScreenName(t)), [] {});
        BuildPegoraPersistentObjects();
        frame();
        ASSERT_NE(hub(), nullptr);
    }

    PegoraGameManager* hub() const { return PegoraGameManager::pegoraGame; }
    PegoraCurrentMatch* match() const { return hub() ? hub()->currentMatch.get() : nullptr; }

    // Starts a board of a level and opens the match screen on it; waits until the screen settled.
    void openBoard(const PegoraDifficultyType& diff, int boardId = 1) {
        hub()->SetSelectedDiff(diff);
        ASSERT_TRUE(hub()->interMatchManager->startOrResumeMatch(boardId));
        eng->scenes().loadScene("MatchScene");
        frame();
        scene = findScene();
        ASSERT_NE(scene, nullptr);
        run(1.2f, 1.0f / 24.0f);  // new-game animation and first scroll done, at the screen's rate
        // The first-time dialog of a level is modal; the tests play on the board behind it.
        if (hub()->messageManager && hub()->messageManager->HasVisibleDialog()) {
            hub()->messageManager->CloseDialog();
            frame();
        }
    }
    static MatchSceneManager* findScene() {
        for (const auto& root : engine::Engine::instance().scenes().sceneRoots())
            if (auto* s = root->getComponentInChildren<MatchSceneManager>()) return s;
        return nullptr;
    }
    MatchInputHandler& input() const { return *scene->InputHandler; }
    MatchPinMoves& moves() const { return scene->PinMoves(); }

    // One frame after the clock moved by dt.
    void frame(float dt = kFrame) {
        window->virtualClock().advance(dt);
        eng->runFrame();
    }
    void run(float seconds, float dt = kFrame) {
        for (float t = 0; t < seconds; t += dt) frame(dt);
    }
    // A point over the board that is neither a pin, nor a row, nor a button: the round list's
    // background below the open row.
    Vec2 boardBackground() const {
        const engine::Rect list = scene->ScrollAreaContent->rect().screenRect();
        return {list.x + list.w * 0.5f, list.y + list.h * 0.85f};
    }

    void touch(platform::TouchPhase phase, Vec2 at, std::int64_t finger = 0) {
        window->inject(platform::TouchEvent{finger, phase, at.x, at.y});
    }
    void down(Vec2 at, std::int64_t finger = 0) { touch(platform::TouchPhase::Began, at, finger); }
    void move(Vec2 at, std::int64_t finger = 0) { touch(platform::TouchPhase::Moved, at, finger); }
    void up(Vec2 at, std::int64_t finger = 0) { touch(platform::TouchPhase::Ended, at, finger); }

    static Vec2 center(const engine::View* v) {
        const engine::Rect r = v->rect().screenRect();
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    engine::View* available(const PegoraGuessColorType& c) const { return scene->BoardViews().GetAvailablePinByColor(c); }
    engine::View* hole(int i) const { return scene->BoardViews().GetCurrentRoundGuessPinObject(i); }
    AvailablePinControl& availableControl(const PegoraGuessColorType& c) const {
        return *available(c)->getComponent<AvailablePinControl>();
    }
    RoundPinControl& holeControl(int i) const { return *hole(i)->getComponent<RoundPinControl>(); }
    // The open round's model colour at a hole.
    const PegoraGuessColorType& model(int i) const {
        return *match()->getCurrentRound()->guessColor[static_cast<std::size_t>(i)];
    }
    std::string roundString() const { return match()->getCurrentRound()->GetRoundString(); }

    // A tap: down, one frame, up, one frame, and one more frame for the screen to handle it.
    void tap(Vec2 at) {
        down(at);
        frame();
        up(at);
        frame();
        frame();  // the screen may run before the reader within a frame
    }
    void tapView(const engine::View* v) { tap(center(v)); }
    // Presses on a point and holds still until the drag has begun and the pin reached the finger.
    void pressAndHold(Vec2 at) {
        down(at);
        frame();
        run(MatchInputHandler::DRAG_CHECK_DELAY + 0.15f);
    }
    // Moves the held finger to a point in a few steps.
    void dragTo(Vec2 to) {
        move(to);
        frame();
        frame();
    }
    // Lifts the finger and lets every moving pin finish.
    void release(Vec2 at) {
        up(at);
        frame();
        run(0.5f);
    }
    // A whole drag from one view to a point.
    void drag(const engine::View* from, Vec2 to) {
        pressAndHold(center(from));
        dragTo(to);
        release(to);
    }

    std::string lastToast() const {
        if (!hub() || !hub()->messageManager || !hub()->messageManager->toastText) return "";
        return hub()->messageManager->toastText->text();
    }
    // Shows or hides an overlay canvas tagged "UI" laid over the available row (made on first use,
    // as a root of the match screen drawn above it).
    void setBlockerShown(bool shown) {
        if (!blocker) {
            engine::View& overlay = engine::View::create("TestOverlay");
            overlay.setTag(MatchInputHandler::BLOCKING_CANVAS_TAG);
            auto& canvas = overlay.addComponent<engine::Canvas>();
            canvas.setSortingOrder(10);
            engine::View& b = engine::View::create("Blocker", &overlay);
            b.addComponent<engine::Image>().setColor({0, 0, 0, 0.05f});
            frame();
            const engine::Rect r = scene->AvailablePinPanel->rect().screenRect();
            const float scale = canvas.scaleFactor();
            b.rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {r.w / scale, r.h / scale});
            b.rect().setPosition({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
            blocker = &b;
        }
        blocker->setActive(shown);
        frame();
    }
    engine::Ref<engine::View> blocker;

    platform::MemoryPreferenceStore store;
    platform::MemoryTextResources resources;
    platform::headless::RecordingAudio audio;
    MatchSceneManager* scene = nullptr;
};

}  // namespace pin_moves_test
