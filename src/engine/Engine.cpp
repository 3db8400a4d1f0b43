// The main loop: frame steps, delayed calls, deferred destruction, layout and the draw pass.
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/LayoutGroup.h"
#include "engine/View.h"
#include "platform/Services.h"

namespace engine {
namespace {
Engine* runningEngine = nullptr;

// The whole pixels a screen rectangle touches, rounded outwards.
PixelRect outerPixels(const Rect& r) {
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.x + r.w)),
            static_cast<int>(std::ceil(r.y + r.h))};
}

int rootSortingOrder(const View& root) {
    const Canvas* c = root.getComponent<Canvas>();
    return c ? c->sortingOrder() : 0;
}
}  // namespace

Engine::Engine(platform::Window& window) : window_(window), recorder_(window.renderer()) {
    if (runningEngine) platform::log().error("engine: a second engine was made; it replaces the first");
    runningEngine = this;
    startReal_ = window_.clock().nowSeconds();
    lastFrameReal_ = startReal_;
}

Engine::~Engine() {
    scenes_.clearAll();
    if (runningEngine == this) runningEngine = nullptr;
}

Engine* Engine::current() { return runningEngine; }

Engine& Engine::instance() {
    if (!runningEngine) {
        platform::log().error("engine: used before an Engine was made");
        std::abort();
    }
    return *runningEngine;
}

bool Engine::quitRequested() const {
    if (quit_) return true;
    platform::Device* d = platform::services().device;
    return d && d->quitRequested();
}

double Engine::realTime() const { return window_.clock().nowSeconds() - startReal_; }

Vec2 Engine::screenSize() const {
    platform::Renderer& r = window_.renderer();
    return {static_cast<float>(r.outputWidth()), static_cast<float>(r.outputHeight())};
}

void Engine::setClearColor(Color c) {
    if (sameColor(c, clearColor_)) return;
    clearColor_ = c;
    redraw_ = true;
    wholeFrameDue_ = true;
}

void Engine::setTargetFrameRate(int fps) { targetFps_ = std::max(1, fps); }

void Engine::setMaximumDeltaTime(float s) { maxDelta_ = s > 0 ? s : maxDelta_; }

// ---- frame ----

void Engine::runFrame() {
    ++frameCount_;
    double now = window_.clock().nowSeconds();
    double delta = frameCount_ == 1 ? 0.0 : now - lastFrameReal_;
    lastFrameReal_ = now;
    // A stall counts as one short frame; a planned wait for a due moment counts in full (so a
    // clock woken at its next second sees that second), and no more than planned.
    const double limit = std::max(static_cast<double>(maxDelta_), waitAllowance_);
    waitAllowance_ = 0;
    deltaTime_ = static_cast<float>(std::clamp(delta, 0.0, limit));
    gameTime_ += deltaTime_;
    active_ = false;
    // The scheduled frame is this one. It needs no frame after it by itself: whoever scheduled it
    // runs its update now and schedules again what it needs next.
    if (wakeAt_ <= gameTime_) wakeAt_ = std::numeric_limits<double>::infinity();

    handleWindowEvents();
    if (frameStartHook_) frameStartHook_();
    input_.beginFrame(events_buffer_);
    if (input_.changed()) redraw_ = true;
    // Held touches and keys keep frames coming: code may act on them while they stay down.
    if (input_.changed() || !input_.touches().empty() || input_.backHeld()) active_ = true;
    events_.process(input_);
    runStarts();
    runUpdates();
    runCalls();
    runDestroys();
    if (scenes_.applyPendingLoad()) {
        active_ = true;
        runDestroys();
    }
    if (layoutPending_) {
        active_ = true;
        layoutNow();
    }
    // A drawn frame needs no frame after it unless drawing left work (a change made while drawing):
    // what changed it (input, a start, a call, a destroy, a load) keeps the loop going by itself.
    if (redraw_) {
        draw();
        if (redraw_ || layoutPending_) active_ = true;
    }
    // Components made or shown this frame start in the next one, which must come.
    if (!pendingStarts_.empty()) active_ = true;
}

double Engine::idleTimeout() const {
    double due = wakeAt_;
    for (const Call& c : calls_) due = std::min(due, c.due);
    if (!std::isfinite(due)) return -1;
    return std::max(0.0, due - gameTime_);
}

void Engine::scheduleFrame(double seconds) {
    if (!(seconds >= 0)) seconds = 0;
    wakeAt_ = std::min(wakeAt_, gameTime_ + seconds);
    componentReadTime_ = false;
}

void Engine::run() {
    while (!quitRequested()) {
        double frameStart = window_.clock().nowSeconds();
        runFrame();
        if (quitRequested()) break;
        // The next frame is due one period after this one started; a late frame starts the next
        // at once without catching up on missed frames. Input arriving meanwhile waits for it.
        const double period = 1.0 / targetFps_;
        const double next = frameStart + period;
        platform::WaitEnd end = platform::WaitEnd::Event;
        if (!active_) {
            // Nothing moves: wait for input or for the next due moment, whichever comes first.
            const double timeout = idleTimeout();
            const double wait = timeout < 0 ? -1.0 : std::max(0.0, frameStart + timeout - window_.clock().nowSeconds());
            if (wait != 0) end = window_.clock().waitForEvent(wait);
            waitAllowance_ = timeout < 0 ? 0.0 : timeout + period;
            if (window_.clock().nowSeconds() < next && window_.closeRequested()) break;
        }
        // Woken for the loop's own work (a reply arrived) without input: its frame runs at once
        // instead of after a second sleep, for two such frames in a row at most (a poll's reply
        // and a draft's); then, and for input, the pacing holds.
        if (end == platform::WaitEnd::Woken && unpacedFrames_ < kUnpacedFramesInARow) {
            ++unpacedFrames_;
            continue;
        }
        unpacedFrames_ = 0;
        if (!pauseUntil(next)) break;
    }
}

bool Engine::pauseUntil(double until) {
    platform::FrameClock& clock = window_.clock();
    double left = until - clock.nowSeconds();
    if (left <= 0) return true;
    // The first event to arrive ends the pause. A close of the window then ends the run at once;
    // anything else waits for the next frame, slept out plainly so that a stream of input (a drag)
    // wakes the loop at most once more per frame.
    if (!clock.pauseFor(left)) return true;
    if (window_.closeRequested()) {
        quit_ = true;
        return false;
    }
    left = until - clock.nowSeconds();
    if (left > 0) clock.sleepFor(left);
    return true;
}

double Engine::planNextFrame(double frameStart) {
    const double period = 1.0 / targetFps_;
    const double now = window_.clock().nowSeconds();
    if (active_) return std::max(0.0, frameStart + period - now);
    const double timeout = idleTimeout();
    waitAllowance_ = timeout < 0 ? 0.0 : timeout + period;
    if (timeout < 0) return -1;
    return std::max(0.0, frameStart + std::max(timeout, period) - now);
}

void Engine::handleWindowEvents() {
    events_buffer_.clear();
    window_.pollEvents(events_buffer_);
    if (!events_buffer_.empty()) active_ = true;
    for (const auto& ev : events_buffer_) {
        if (std::holds_alternative<platform::QuitEvent>(ev)) quit_ = true;
        else if (std::holds_alternative<platform::ExposeEvent>(ev)) redraw_ = wholeFrameDue_ = true;
    }
    platform::Renderer& r = window_.renderer();
    int w = r.outputWidth(), h = r.outputHeight();
    if (w != lastWidth_ || h != lastHeight_) {
        lastWidth_ = w;
        lastHeight_ = h;
        for (auto& root : scenes_.sceneRoots()) root->rect().invalidate();
        for (auto& root : scenes_.persistentRoots()) root->rect().invalidate();
        redraw_ = true;
        wholeFrameDue_ = true;
        layoutPending_ = true;
    }
}

void Engine::runStarts() {
    if (pendingStarts_.empty()) return;
    std::swap(startScratch_, pendingStarts_);
    for (auto& anchor : startScratch_) {
        auto* c = static_cast<Component*>(anchor->target);
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        active_ = true;
        noteTreeChanged();
        c->start();
    }
    startScratch_.clear();
}

void Engine::collectUpdatables(View& v) {
    if (!v.active_) return;
    for (auto& c : v.components_)
        if (c->enabled_ && c->started_ && !c->noUpdate_ && !c->updatesPaused_ && !c->destroyPending_ && c->alive())
            updateList_.push_back(c.get());
    for (auto& child : v.children_) collectUpdatables(*child);
}

void Engine::runUpdates() {
    if (updateListVersion_ != treeVersion_) {
        updateList_.clear();
        for (auto& root : scenes_.sceneRoots()) collectUpdatables(*root);
        for (auto& root : scenes_.persistentRoots()) collectUpdatables(*root);
        updateListVersion_ = treeVersion_;
    }
    // Nothing is deleted before the end of the frame, so the listed pointers stay valid. Until an
    // update changes the tree every listed component is known to be live, active and enabled;
    // after a change each one is checked before its call. Index loop: the list is not touched
    // during the pass, but a later frame may rebuild it.
    const std::size_t count = updateList_.size();
    // A component that reads the clock in its update is animating or counting time: the loop keeps
    // running unless it covered the read by scheduling its own frame.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updateList_[i];
        if (treeVersion_ == updateListVersion_ ||
            (c->alive() && !c->destroyPending_ && !c->updatesPaused_ && c->isActiveAndEnabled())) {
            componentReadTime_ = false;
            c->update();
            if (componentReadTime_) active_ = true;
            if (c->noUpdate_) noteTreeChanged();  // the list is made again without it
        }
    }
    componentReadTime_ = false;
}

void Engine::scheduleCall(Component& owner, std::function<void()> fn, float seconds) {
    calls_.push_back(Call{gameTime_ + std::max(0.0f, seconds), callSeq_++, owner.anchor(), std::move(fn)});
}

void Engine::cancelCalls(const Component& owner) {
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [&](const Call& c) { return c.owner->target == &owner; }),
                 calls_.end());
}

bool Engine::hasCalls(const Component& owner) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return c.owner->target == &owner; });
}

void Engine::runCalls() {
    if (calls_.empty()) return;
    // O(N) scan of the unsorted list; N is the handful of timers a screen has.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].due <= gameTime_) dueCalls_.push_back(std::move(calls_[i]));
        else if (keep != i) calls_[keep++] = std::move(calls_[i]);
        else ++keep;
    }
    calls_.resize(keep);
    if (dueCalls_.empty()) return;
    active_ = true;
    std::sort(dueCalls_.begin(), dueCalls_.end(),
              [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& call : dueCalls_) {
        auto* owner = static_cast<Component*>(call.owner->target);
        if (!owner || owner->destroyPending_ || owner->view_->isDestroyPending()) continue;
        call.fn();
    }
    dueCalls_.clear();
}

void Engine::queueStart(Component& c) { pendingStarts_.push_back(c.anchor()); }

void Engine::queueAwake(Component& c) { pendingAwakes_.push_back(c.anchor()); }

void Engine::releaseAwakes() {
    if (awakeHold_ > 0) --awakeHold_;
    if (awakeHold_ > 0) return;
    // Components made by awake callbacks are handled at once (nothing is held any more).
    std::vector<std::shared_ptr<detail::Anchor>> list = std::move(pendingAwakes_);
    pendingAwakes_.clear();
    for (auto& a : list) {
        auto* c = static_cast<Component*>(a->target);
        if (c && c->view_) c->view_->refreshComponent(*c);
    }
}

void Engine::queueDestroy(View& v) {
    if (v.destroyPending_) return;
    v.destroyPending_ = true;
    noteTreeChanged();
    destroyViews_.push_back(v.anchor());
}

void Engine::queueDestroy(Component& c) {
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    noteTreeChanged();
    destroyComponents_.push_back(c.anchor());
}

void Engine::tearDown(View& v) {
    noteTreeChanged();
    for (std::size_t i = 0; i < v.components_.size(); ++i) {
        Component& c = *v.components_[i];
        if (!c.alive()) continue;
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.onDisable();
        }
        c.onDestroy();
        cancelCalls(c);
    }
    for (std::size_t i = 0; i < v.children_.size(); ++i) tearDown(*v.children_[i]);
    for (auto& c : v.components_) detail::releaseAnchor(*c);
    detail::releaseAnchor(v);
}

void Engine::runDestroys() {
    // Components first (their views stay), then views; callbacks may queue more of either.
    for (std::size_t i = 0; i < destroyComponents_.size(); ++i) {
        auto* c = static_cast<Component*>(destroyComponents_[i]->target);
        if (!c || c->view_->isDestroyPending()) continue;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        c->onDestroy();
        cancelCalls(*c);
        detail::releaseAnchor(*c);
        View& v = *c->view_;
        auto it = std::find_if(v.components_.begin(), v.components_.end(),
                               [c](const auto& p) { return p.get() == c; });
        if (it != v.components_.end()) v.components_.erase(it);
        v.refreshRoles();
        noteTreeChanged();
        if (v.parent_) v.parent_->markLayoutDirty();
        redraw_ = true;
    }
    if (!destroyComponents_.empty() || !destroyViews_.empty()) active_ = true;
    destroyComponents_.clear();
    for (std::size_t i = 0; i < destroyViews_.size(); ++i) {
        auto* v = static_cast<View*>(destroyViews_[i]->target);
        if (!v) continue;
        bool ancestorPending = false;
        for (View* p = v->parent_; p; p = p->parent_)
            if (p->destroyPending_) ancestorPending = true;
        if (ancestorPending) continue;  // goes with its ancestor
        tearDown(*v);
        if (View* parent = v->parent_) {
            auto& list = parent->children_;
            auto it = std::find_if(list.begin(), list.end(), [v](const auto& p) { return p.get() == v; });
            if (it != list.end()) {
                std::unique_ptr<View> doomed = std::move(*it);
                list.erase(it);
                doomed.reset();
            }
            parent->childListChanged();
        } else {
            std::unique_ptr<View> doomed = scenes_.releaseRoot(*v);
            doomed.reset();
        }
        redraw_ = true;
    }
    destroyViews_.clear();
}

// ---- layout ----

namespace {
void layoutWalk(View& v) {
    if (!v.activeSelf()) return;
    // Index loops and a fresh role read: fitting and laying out may add components.
    if (v.componentRoles() & detail::roleContentSizeFitter)
        for (std::size_t i = 0; i < v.componentCount(); ++i)
            if (auto* fit = View::asType<ContentSizeFitter>(v.component(i)); fit && fit->isActiveAndEnabled())
                fit->fitNow();
    if (v.componentRoles() & detail::roleLayoutGroup)
        for (std::size_t i = 0; i < v.componentCount(); ++i) {
            auto* g = View::asType<LayoutGroup>(v.component(i));
            if (g && g->isDirty() && g->isActiveAndEnabled()) g->layoutNow();
        }
    for (std::size_t i = 0; i < v.childCount(); ++i) layoutWalk(*v.child(i));
}
}  // namespace

void Engine::layoutNow() {
    // Fitting a parent can dirty a group placed earlier in the walk; a few passes settle it.
    for (int pass = 0; layoutPending_ && pass < 8; ++pass) {
        layoutPending_ = false;
        for (auto& root : scenes_.sceneRoots()) layoutWalk(*root);
        for (auto& root : scenes_.persistentRoots()) layoutWalk(*root);
    }
}

// ---- drawing ----

// The views are drawn into the recorder; what reaches the window depends on what changed. A
// renderer that keeps its frame gets only the regions whose drawing calls differ from the last
// frame's (cleared, then redrawn with every call that touches them, in order), so the output is
// always the whole picture; other renderers get the whole frame each time.
void Engine::draw() {
    recordViews();
    platform::Renderer& out = window_.renderer();
    const bool partial = partialRedraw_ && !wholeFrameDue_ && out.keepsFrame();
    wholeFrameDue_ = false;
    lastDrawPartial_ = partial;
    if (!partial) {
        out.beginFrame(clearColor_);
        recorder_.replayAll();
        out.endFrame();
        lastDrawnPixels_ = static_cast<long long>(std::max(0, out.outputWidth())) * std::max(0, out.outputHeight());
        ++drawCount_;
        return;
    }
    recorder_.changedRegions(regions_);
    if (regions_.empty()) return;  // the same picture: nothing to draw or show
    regionRects_.clear();
    lastDrawnPixels_ = 0;
    for (const PixelRect& p : regions_) {
        regionRects_.push_back({static_cast<float>(p.x0), static_cast<float>(p.y0), static_cast<float>(p.x1 - p.x0),
                                static_cast<float>(p.y1 - p.y0)});
        lastDrawnPixels_ += p.area();
    }
    out.beginPartialFrame(clearColor_, regionRects_);
    recorder_.replayIn(regions_);
    out.endFrame();
    ++drawCount_;
}

void Engine::drawWholeFrameNow() {
    recordViews();
    platform::Renderer& out = window_.renderer();
    out.beginFrame(clearColor_);
    recorder_.replayAll();
    out.endFrame();
}

void Engine::recordViews() {
    drawing_ = true;
    recorder_.startRecording();
    platform::Renderer& r = recorder_;
    drawRoots_.clear();
    for (auto& root : scenes_.sceneRoots()) drawRoots_.push_back(root.get());
    for (auto& root : scenes_.persistentRoots()) drawRoots_.push_back(root.get());
    // Insertion sort: stable, allocation-free, and the root count is tiny.
    for (std::size_t i = 1; i < drawRoots_.size(); ++i) {
        const View* v = drawRoots_[i];
        int key = rootSortingOrder(*v);
        std::size_t j = i;
        while (j > 0 && rootSortingOrder(*drawRoots_[j - 1]) > key) {
            drawRoots_[j] = drawRoots_[j - 1];
            --j;
        }
        drawRoots_[j] = v;
    }
    DrawContext ctx{r, 1.0f, std::nullopt};
    r.setClip(std::nullopt);
    for (const View* root : drawRoots_) drawView(const_cast<View&>(*root), ctx);
    r.setClip(std::nullopt);
    redraw_ = false;
    drawing_ = false;
}

bool Engine::drawView(View& v, DrawContext& ctx) {
    if (!v.active_) return true;  // draws nothing and cannot be hit; setActive clears ancestors' reach
    // The reach gathered so far belongs to the enclosing views; this view's own starts empty.
    const PixelRect enclosingReach = recorder_.takeReach();
    float savedAlpha = ctx.groupAlpha;
    bool masked = false;
    bool known = true;
    const std::uint16_t roles = v.componentRoles_;
    if (roles & (detail::roleCanvasGroup | detail::roleRectMask))
        for (auto& c : v.components_) {
            if (auto* g = View::asType<CanvasGroup>(c.get())) ctx.groupAlpha *= g->alpha();
            else if ((c->roles_ & detail::roleRectMask) && c->enabled_) masked = true;
        }
    if (ctx.groupAlpha > 0) {
        if (roles & detail::roleGraphic)
            for (auto& c : v.components_) {
                auto* g = View::asType<Graphic>(c.get());
                if (!g || !g->enabled()) continue;
                g->draw(ctx);
                if (g->raycastTarget()) recorder_.addReach(outerPixels(v.rect_.screenRect()));
            }
        std::optional<Rect> savedClip = ctx.clip;
        if (masked) {
            Rect own = v.rect_.screenRect();
            ctx.clip = ctx.clip ? intersectRects(*ctx.clip, own) : own;
            ctx.renderer.setClip(ctx.clip);
        }
        const PixelRect clipPx = ctx.clip ? clipPixels({ctx.clip->x, ctx.clip->y, ctx.clip->w, ctx.clip->h}) : PixelRect{};
        for (auto& child : v.children_) {
            View& c = *child;
            // A subtree known to draw only outside the clip shows nothing (rows scrolled out of a
            // list): it is not walked, so hidden rows cost nothing per frame. Its reach still
            // counts in this view's.
            if (ctx.clip && c.drawReachValid_ && intersect(c.drawReach_, clipPx).empty()) {
                ++skippedViews_;
                recorder_.addReach(c.drawReach_);
                continue;
            }
            known = drawView(c, ctx) && known;
        }
        if (masked) {
            ctx.clip = savedClip;
            ctx.renderer.setClip(ctx.clip);
        }
    } else {
        known = false;  // nothing walked: the subtree's raycast targets are not gathered
    }
    ctx.groupAlpha = savedAlpha;
    v.drawReach_ = recorder_.takeReach();
    v.drawReachValid_ = known;
    recorder_.addReach(enclosingReach);
    recorder_.addReach(v.drawReach_);
    return known;
}

}  // namespace engine
