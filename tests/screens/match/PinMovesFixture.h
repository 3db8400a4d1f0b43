// Fixture of the pin-move and touch-reader tests: a headless engine with the persistent objects,
// a small match layout wired like the real one, and real touches through the window.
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
#include "platform/FixedClock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemoryDevice.h"
#include "platform/MemoryFileSystem.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/MemoryTextResources.h"
#include "platform/ScriptedRandom.h"
#include "platform/Services.h"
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
#include "screens/match/MatchSceneManager.h"
#include "screens/match/RoundHintPinControl.h"
#include "screens/match/RoundPinControl.h"
#include "screens/match/ScrollPositionControl.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraScreenType.h"

namespace pin_moves_test {

using engine::Vec2;
using C = PegoraGuessColorType;

inline constexpr float kFrame = 1.0f / 60.0f;

// A pin-like view: an image that takes raycasts, with the hole and pin images under it.
inline engine::View& makePinView(const std::string& name, engine::View* parent, engine::Ref<engine::View>& hole,
                                 engine::Ref<engine::View>& pin) {
    engine::View& v = engine::View::create(name, parent);
    v.rect().setSize({100, 100});
    v.addComponent<engine::Image>().setColor({0.2f, 0.2f, 0.3f, 1});
    engine::View& h = engine::View::create("PinHole", &v);
    h.rect().stretch();
    h.addComponent<engine::Image>().setRaycastTarget(false);
    engine::View& p = engine::View::create("Pin", &v);
    p.rect().stretch();
    p.addComponent<engine::Image>().setRaycastTarget(false);
    hole = &h;
    pin = &p;
    return v;
}

// The match layout the tests play on: the round list (scroll area, rows stacked from the top),
// the available row at the bottom, the solution row, the moving-pin template, and an overlay
// canvas tagged "UI" whose blocker covers the available row when shown.
inline void buildTestMatchScene() {
    engine::View& canvasView = engine::View::create("MatchCanvas");
    canvasView.addComponent<engine::Canvas>().setReferenceResolution({1080, 1920});
    canvasView.addComponent<engine::Image>().setColor({0.1f, 0.1f, 0.2f, 1});

    engine::View& templates = engine::View::create("Templates", &canvasView);
    templates.setActive(false);

    // Available pin template.
    engine::View& availView = engine::View::create("AvailablePin", &templates);
    availView.rect().setSize({100, 100});
    availView.addComponent<engine::Image>().setColor({0.3f, 0.3f, 0.4f, 1});
    auto& avail = availView.addComponent<AvailablePinControl>();
    {
        engine::View& h = engine::View::create("PinHole", &availView);
        h.rect().stretch();
        h.addComponent<engine::Image>().setRaycastTarget(false);
        engine::View& p = engine::View::create("Pin", &availView);
        p.rect().stretch();
        p.addComponent<engine::Image>().setRaycastTarget(false);
        avail.PinHole = &h;
        avail.Pin = &p;
    }

    // Round row template: background band (takes raycasts), holes area, hint area, shade.
    engine::View& rowView = engine::View::create("RoundRow", &templates);
    rowView.rect().setSize({1000, 180});
    auto& row = rowView.addComponent<MatchRoundControl>();
    engine::View& bkg = engine::View::create("RoundBkg", &rowView);
    bkg.rect().stretch();
    bkg.addComponent<engine::Image>().setColor({0.25f, 0.25f, 0.5f, 1});
    engine::View& pinArea = engine::View::create("PinArea", &bkg);
    pinArea.rect().setAnchors({0, 0}, {0.75f, 1});
    pinArea.rect().setSizeDelta({0, 0});
    auto& pinLayout = pinArea.addComponent<engine::HorizontalLayoutGroup>();
    pinLayout.setSpacing(40);
    pinLayout.setPadding(engine::Padding{100, 0, 0, 0});
    pinLayout.setChildAlignment(engine::Alignment::MiddleLeft);
    engine::View& hintArea = engine::View::create("HintPinArea", &bkg);
    hintArea.rect().setAnchors({0.78f, 0.1f}, {0.98f, 0.9f});
    hintArea.rect().setSizeDelta({0, 0});
    hintArea.rect().setPivot({0, 0});
    engine::View& front = engine::View::create("RoundFront", &rowView);
    front.rect().stretch();
    auto& frontImage = front.addComponent<engine::Image>();
    frontImage.setColor({0, 0, 0, 0.4f});
    frontImage.setRaycastTarget(false);
    front.setActive(false);
    engine::View& holeTemplate = [&]() -> engine::View& {
        engine::Ref<engine::View> h, p;
        engine::View& v = makePinView("GuessPin", &rowView, h, p);
        v.setActive(false);
        auto& hole = v.addComponent<RoundPinControl>();
        hole.PinHole = h.get();
        hole.Pin = p.get();
        return v;
    }();
    engine::View& hintTemplate = engine::View::create("HintPin", &rowView);
    hintTemplate.setActive(false);
    hintTemplate.rect().setAnchors({0, 0}, {0, 0});
    auto& hint = hintTemplate.addComponent<RoundHintPinControl>();
    {
        engine::View& p = engine::View::create("Pin", &hintTemplate);
        p.rect().stretch();
        p.addComponent<engine::Image>().setRaycastTarget(false);
        hint.Pin = &p;
    }
    row.RoundBkg = &bkg;
    row.RoundFront = &front;
    row.PinArea = &pinArea;
    row.HintPinArea = &hintArea;
    row.GuessPinTemplate = holeTemplate.getComponent<RoundPinControl>();
    row.HintPinTemplate = &hint;

    engine::View& solutionPin = engine::View::create("SolutionPin", &templates);
    solutionPin.rect().setSize({80, 80});
    auto& solutionImage = solutionPin.addComponent<engine::Image>();
    DragPinControl& dragTemplate = DragPinControl::BuildTemplate(templates);

    // Round list.
    engine::View& scrollArea = engine::View::create("ScrollArea", &canvasView);
    scrollArea.rect().place({0.5f, 1}, {0.5f, 1}, {0, -300}, {1000, 1100});
    scrollArea.addComponent<engine::Image>().setColor({0.15f, 0.15f, 0.3f, 1});
    scrollArea.addComponent<engine::RectMask>();
    engine::View& grid = engine::View::create("GridListContent", &scrollArea);
    grid.rect().setAnchors({0, 1}, {1, 1});
    grid.rect().setPivot({0.5f, 1});
    grid.rect().setSizeDelta({0, 1100});
    auto& list = grid.addComponent<engine::VerticalLayoutGroup>();
    list.setSpacing(10);
    grid.addComponent<engine::ContentSizeFitter>().setFit(engine::ContentSizeFitter::FitMode::Unconstrained,
                                                          engine::ContentSizeFitter::FitMode::PreferredSize);
    auto& scroll = scrollArea.addComponent<engine::ScrollRect>();
    scroll.setContent(&grid);
    engine::View& barView = engine::View::create("ScrollBar", &canvasView);
    barView.rect().place({1, 1}, {1, 1}, {0, -300}, {30, 1100});
    barView.addComponent<engine::Image>().setColor({0.4f, 0.4f, 0.6f, 1});
    auto& bar = barView.addComponent<engine::Scrollbar>();
    barView.addComponent<ScrollPositionControl>();
    scroll.setVerticalScrollbar(&bar);

    // Solution row and available row.
    engine::View& solutionPanel = engine::View::create("SolutionPinPanel", &canvasView);
    solutionPanel.rect().place({0.5f, 1}, {0.5f, 1}, {0, -120}, {600, 120});
    solutionPanel.addComponent<engine::HorizontalLayoutGroup>().setSpacing(20);
    engine::View& availablePanel = engine::View::create("AvailablePinPanel", &canvasView);
    availablePanel.rect().place({0.5f, 0}, {0.5f, 0}, {0, 200}, {1060, 200});
    auto& availLayout = availablePanel.addComponent<engine::HorizontalLayoutGroup>();
    availLayout.setSpacing(8);
    availLayout.setChildAlignment(engine::Alignment::MiddleCenter);

    // Controller and touch reader.
    engine::View& controller = engine::View::create("MatchController", &canvasView);
    controller.rect().setSize({0, 0});
    auto& input = controller.addComponent<MatchInputHandler>();
    auto& scene = controller.addComponent<MatchSceneManager>();
    scene.InputHandler = &input;
    scene.ScrollAreaContent = &scrollArea;
    scene.GridListContent = &grid;
    scene.GuessListContent = &list;
    scene.ScrollBar = &bar;
    scene.AvailablePinPanel = &availablePanel;
    scene.SolutionPinPanel = &solutionPanel;
    scene.parentCanvas = &canvasView;
    scene.RoundTemplate = &row;
    scene.AvailablePinTemplate = &avail;
    scene.SolutionPinTemplate = &solutionImage;
    scene.DragPinTemplate = &dragTemplate;

    // Overlay canvas over the board, tagged "UI"; its blocker is shown by tests.
    engine::View& overlay = engine::View::create("Overlay");
    overlay.setTag("UI");
    auto& overlayCanvas = overlay.addComponent<engine::Canvas>();
    overlayCanvas.setReferenceResolution({1080, 1920});
    overlayCanvas.setSortingOrder(10);
    engine::View& blocker = engine::View::create("Blocker", &overlay);
    blocker.rect().place({0.5f, 0}, {0.5f, 0}, {0, 150}, {1080, 300});
    blocker.addComponent<engine::Image>().setColor({0, 0, 0, 0.01f});
    blocker.setActive(false);
}

// Services, engine, persistent objects and the layout, with helpers for touches and frames.
class PinMovesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = platform::services();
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
        s.audio = &audio;
        resources.set("EASYBOARDDATA", "1;EASY;4;0;ABCD\n2;EASY;4;0;DCBA\n");
        resources.set("HARDBOARDDATA", "1;HARD;4;0;AABC\n");
        PegoraStaticBoardRawData::ClearBoardDataCache();
        platform::sdl::SdlRenderer::Config config;
        config.assetDir = PEGORA_SOURCE_ASSET_DIR;
        config.fontDir = PEGORA_FONT_DIR;
        window = std::make_unique<platform::headless::HeadlessWindow>(540, 960, config);
        eng = std::make_unique<engine::Engine>(*window);
        audio.setTimeSource([this] { return eng->gameTime(); });
        eng->scenes().registerScene("MatchScene", &buildTestMatchScene);
        for (PegoraScreenType t : {MENU_SCREEN, SELECTBOARD_SCREEN, HOW_TO_PLAY, MULTIPLAYER_SCREEN, JOINING_MATCH})
            eng->scenes().registerScene(std::string(PegoraScreenName(t)), [] {});
        BuildPegoraPersistentObjects();
        frame();
        ASSERT_NE(hub(), nullptr);
    }
    void TearDown() override {
        eng.reset();
        window.reset();
        PegoraStaticBoardRawData::ClearBoardDataCache();
        platform::services() = saved_;
    }

    PegoraGameManager* hub() const { return PegoraGameManager::pegoraGame; }
    PegoraCurrentMatch* match() const { return hub() ? hub()->currentMatch.get() : nullptr; }

    // Starts a board of a level and opens the match screen on it; waits until the screen settled.
    void openBoard(const PegoraDifficultyType& diff, int boardId = 1) {
        hub()->selectedDiff = &diff;
        ASSERT_TRUE(hub()->interMatchManager->startOrResumeMatch(boardId));
        eng->scenes().loadScene("MatchScene");
        frame();
        scene = findScene();
        ASSERT_NE(scene, nullptr);
        run(1.2f);  // new-game animation and first scroll done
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
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) frame();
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
    engine::View* available(const PegoraGuessColorType& c) const { return moves().GetAvailablePinByColor(c); }
    engine::View* hole(int i) const { return moves().GetCurrentRoundGuessPinObject(i); }
    AvailablePinControl& availableControl(const PegoraGuessColorType& c) const {
        return *available(c)->getComponent<AvailablePinControl>();
    }
    RoundPinControl& holeControl(int i) const { return *hole(i)->getComponent<RoundPinControl>(); }
    // The open round's model colour at a hole.
    const PegoraGuessColorType& model(int i) const {
        return *match()->getCurrentRound()->guessColor[static_cast<std::size_t>(i)];
    }
    std::string roundString() const { return match()->getCurrentRound()->GetRoundString(); }

    // A tap: down, one frame, up, one frame, then the screen's next frame handles it.
    void tap(Vec2 at) {
        down(at);
        frame();
        up(at);
        frame();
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
    void setBlockerShown(bool shown) {
        for (const auto& root : eng->scenes().sceneRoots())
            if (engine::View* b = root->find("Blocker")) b->setActive(shown);
        frame();
    }

    platform::MemoryLog log;
    platform::MemoryPreferenceStore store;
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    platform::ScriptedRandom random;
    platform::MemoryFileSystem files;
    platform::MemoryDevice device;
    platform::MemoryTextResources resources;
    platform::MemoryEngineAnalytics engineAnalytics;
    platform::MemoryEventAnalytics eventAnalytics;
    platform::headless::RecordingAudio audio;
    std::unique_ptr<platform::headless::HeadlessWindow> window;
    std::unique_ptr<engine::Engine> eng;
    MatchSceneManager* scene = nullptr;

private:
    platform::Services saved_;
};

}  // namespace pin_moves_test
