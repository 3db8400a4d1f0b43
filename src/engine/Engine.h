// The engine's main loop: owns scenes, input, time, delayed calls, layout, events and drawing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/DrawList.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "platform/InputEvents.h"
#include "platform/Window.h"

namespace engine {

class Component;
class View;
struct DrawContext;

// The running engine. Exactly one exists at a time (Engine::current()); views, components, Time,
// Input and the scene shortcuts use it. It draws into and reads events from one platform window.
//
// runFrame() does, in order: poll the window's events → input state → event system (presses,
// clicks, drags, typed text) → start() of new components → update() of every active component →
// due delayed calls → deferred destroys → a pending screen switch → layout of dirty groups → draw,
// only when something changed since the last draw (a visual change, input, resize or expose).
// An idle frame allocates nothing.
//
// run() repeats runFrame, never more often than the target frame rate, until quit is requested
// (here, by a QuitEvent, or by the installed platform::Device). Events arriving between two frames
// are gathered by the window and handled together, in order, by the next frame. After a quiet
// frame (see frameWasQuiet) the loop does not wake at the frame rate: it blocks until input
// arrives or the next moment something is due (a delayed call, or a frame asked for with
// scheduleFrame), so an idle screen costs no wake-ups.
class Engine {
public:
    explicit Engine(platform::Window& window);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine, or nullptr.
    static Engine* current();
    // The running engine; a programmer error (reported, then abort) when there is none.
    static Engine& instance();

    platform::Window& window() { return window_; }
    // What the engine and its graphics draw into: the window's renderer behind the frame recorder
    // (drawing calls are recorded, everything else goes straight through).
    platform::Renderer& renderer() { return recorder_; }
    // The recorder itself: the last drawn frame's calls and regions (for tests and benchmarks).
    const DrawRecorder& recorder() const { return recorder_; }
    const std::vector<PixelRect>& lastRegions() const { return regions_; }
    SceneManager& scenes() { return scenes_; }
    EventSystem& eventSystem() { return events_; }
    InputState& input() { return input_; }
    const InputState& input() const { return input_; }

    // Runs one frame (see above).
    void runFrame();
    // Runs frames at the target rate until quit is requested.
    void run();
    // For a loop driven from outside (a browser's callbacks) instead of run(): called right after
    // runFrame() with the real time the frame started, it returns the seconds from now until the
    // next frame is due with run()'s pacing (0: at once), or a negative value when only input (or
    // a requested frame) should wake the loop. After a quiet frame it plans the wait as run() does,
    // so a frame woken at a due moment counts the whole wait.
    double planNextFrame(double frameStart);
    // Asks run() to stop after the current frame.
    void requestQuit() { quit_ = true; }
    bool quitRequested() const;

    // Whether the last frame was quiet: no input arrived or was held, no component started, no
    // delayed call ran, nothing was destroyed or laid out, no screen was loaded, nothing was left
    // to draw, no update read the clock (Time) without covering that read by scheduleFrame, and
    // nobody asked for the next frame (requestFrame). Only then can the next frame wait for input
    // or a due time. A frame that only drew what its updates changed is quiet.
    bool frameWasQuiet() const { return !active_; }
    // Seconds (game time) until the next delayed call or scheduled frame is due; negative when
    // nothing is scheduled. What run() waits for after a quiet frame, besides input.
    double idleTimeout() const;
    // Lets the next frame count a planned wait of up to the given seconds in full (what run() does
    // after a quiet frame), for a driver that runs frames itself after waiting for idleTimeout().
    void allowPlannedWait(double seconds) { waitAllowance_ = std::max(0.0, seconds); }
    // Asks for the next frame at the frame rate (something changes without input or a visible
    // change this frame, e.g. a transfer in flight).
    void requestFrame() { active_ = true; }
    // Asks for a frame within the given seconds of game time. Called from an update(), it also
    // covers the clock reads that update made before the call: a component that counts time
    // towards a known moment (a clock's next second) then wakes the loop only at that moment.
    void scheduleFrame(double seconds);
    // Records a read of the clock (Time::...); during an update it keeps the loop running.
    void noteTimeRead() { componentReadTime_ = true; }
    // Work run at the start of every frame, after the window's events and before any update: the
    // platform's completions (network replies), so every update of the frame sees them.
    void setFrameStartHook(std::function<void()> hook) { frameStartHook_ = std::move(hook); }

    // Marks the output as needing a redraw at the end of this frame.
    void requestRedraw() { redraw_ = true; }
    // Whether a redraw is pending.
    bool redrawRequested() const { return redraw_; }
    // Queues a layout pass (set by layout changes; cheap when nothing is dirty).
    void requestLayout() { layoutPending_ = true; }
    // Number of frames drawn so far (whole or in part; a redraw that changed no pixel is none).
    std::uint64_t drawCount() const { return drawCount_; }
    // Output pixels the last drawn frame redrew (the whole output for a full frame).
    long long lastDrawnPixels() const { return lastDrawnPixels_; }
    // Subtrees the draw passes have skipped so far because they lie wholly outside the clip.
    std::uint64_t skippedDrawViews() const { return skippedViews_; }
    // Whether the last drawn frame redrew only the changed regions.
    bool lastDrawWasPartial() const { return lastDrawPartial_; }
    // Whether a frame may redraw only its changed regions (when the renderer keeps its frame);
    // on by default. Off, every drawn frame is drawn whole.
    void setPartialRedraw(bool on) { partialRedraw_ = on; }
    // Draws the whole current picture again at once, without running a frame (to compare a
    // partially drawn frame with a full one).
    void drawWholeFrameNow();
    // Runs the layout pass now (also done by runFrame); for code that needs rectangles at once.
    void layoutNow();

    // Output size in pixels.
    Vec2 screenSize() const;
    // Colour the output is cleared to before drawing.
    Color clearColor() const { return clearColor_; }
    void setClearColor(Color c);

    // Time state (read through engine::Time).
    double gameTime() const { return gameTime_; }
    float deltaTime() const { return deltaTime_; }
    double realTime() const;
    std::uint64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFps_; }
    void setTargetFrameRate(int fps);
    float maximumDeltaTime() const { return maxDelta_; }
    void setMaximumDeltaTime(float s);

    // Records a change that can alter which components update, or in which order: a view or
    // component added, removed, moved, shown, hidden, enabled, disabled, started or queued for
    // destruction. The update list is collected again on the next frame after one.
    void noteTreeChanged() { ++treeVersion_; }

private:
    friend class Component;
    friend class View;
    friend class SceneManager;
    friend class AwakeHold;
    friend View& instantiate(const View& templ, View* parent);

    // Bookkeeping of views, components and scenes (friends above); not for screens.
    void scheduleCall(Component& owner, std::function<void()> fn, float seconds);
    void cancelCalls(const Component& owner);
    bool hasCalls(const Component& owner) const;
    void queueStart(Component& c);
    void queueDestroy(View& v);
    void queueDestroy(Component& c);
    void queueAwake(Component& c);
    // Whether the awake of new components is being held back (a builder or a copy is running).
    bool holdingAwakes() const { return awakeHold_ > 0; }
    void holdAwakes() { ++awakeHold_; }
    void releaseAwakes();
    // Runs onDisable/onDestroy of a subtree's components, drops their calls and clears every
    // anchor in it, without deleting anything (the caller deletes).
    void tearDown(View& v);
    // Whether the draw pass is running (no tree changes allowed).
    bool drawing() const { return drawing_; }

    struct Call {
        double due;
        std::uint64_t seq;
        std::shared_ptr<detail::Anchor> owner;
        std::function<void()> fn;
    };
    void handleWindowEvents();
    // The pause of run() until the next frame is due (clock seconds); false when the window was
    // closed meanwhile (quit is then requested).
    bool pauseUntil(double until);
    void runStarts();
    void runUpdates();
    void runCalls();
    void runDestroys();
    void draw();
    void recordViews();
    // Draws a view's subtree; false when part of it was not walked (its reach stays unknown).
    bool drawView(View& v, DrawContext& ctx);
    void collectUpdatables(View& v);

    platform::Window& window_;
    SceneManager scenes_;
    EventSystem events_;
    InputState input_;
    std::vector<platform::InputEvent> events_buffer_;
    std::vector<Call> calls_;
    std::vector<Call> dueCalls_;
    std::vector<std::shared_ptr<detail::Anchor>> pendingStarts_;
    std::vector<std::shared_ptr<detail::Anchor>> pendingAwakes_;
    std::vector<std::shared_ptr<detail::Anchor>> startScratch_;
    // Active, enabled, started components in update order, as of updateListVersion_. While
    // treeVersion_ equals it nothing that decides membership changed, so neither the list nor the
    // per-component checks need redoing.
    std::vector<Component*> updateList_;
    std::uint64_t treeVersion_ = 0;
    std::uint64_t updateListVersion_ = ~std::uint64_t{0};
    std::vector<std::shared_ptr<detail::Anchor>> destroyViews_;
    std::vector<std::shared_ptr<detail::Anchor>> destroyComponents_;
    std::vector<const View*> drawRoots_;
    std::uint64_t skippedViews_ = 0;  // subtrees the draw pass skipped, wholly outside the clip
    DrawRecorder recorder_;
    std::vector<PixelRect> regions_;
    std::vector<platform::RectF> regionRects_;
    long long lastDrawnPixels_ = 0;
    bool lastDrawPartial_ = false;
    bool partialRedraw_ = true;
    bool wholeFrameDue_ = true;  // nothing drawn yet, output resized or exposed, clear colour changed
    Color clearColor_{0, 0, 0, 1};
    double startReal_ = 0;
    double lastFrameReal_ = 0;
    double gameTime_ = 0;
    float deltaTime_ = 0;
    float maxDelta_ = 1.0f / 3.0f;
    std::uint64_t frameCount_ = 0;
    std::uint64_t drawCount_ = 0;
    std::uint64_t callSeq_ = 0;
    int targetFps_ = 60;
    int awakeHold_ = 0;
    int lastWidth_ = -1, lastHeight_ = -1;
    bool redraw_ = true;
    bool layoutPending_ = true;
    // Pacing state: whether this frame did anything (see frameWasQuiet), whether the update
    // running now read the clock, the game time a frame was scheduled for (+inf for none), and
    // how long a frame after a planned wait may count (0: only maximumDeltaTime).
    bool active_ = true;
    bool componentReadTime_ = false;
    double wakeAt_ = std::numeric_limits<double>::infinity();
    double waitAllowance_ = 0;
    bool quit_ = false;
    bool drawing_ = false;
    // Frames run at once in a row after wakes for the loop's own work, without the pacing pause.
    static constexpr int kUnpacedFramesInARow = 2;
    int unpacedFrames_ = 0;
    std::function<void()> frameStartHook_;
};

// While one exists, the awake of components made meanwhile waits; they all run when the last hold
// ends. A builder of objects outside a screen (made outside a scene load) takes one so that every
// awake sees the references the builder wires.
class AwakeHold {
public:
    explicit AwakeHold(Engine& engine) : engine_(engine) { engine_.holdAwakes(); }
    ~AwakeHold() { engine_.releaseAwakes(); }
    AwakeHold(const AwakeHold&) = delete;
    AwakeHold& operator=(const AwakeHold&) = delete;

private:
    Engine& engine_;
};

}  // namespace engine
