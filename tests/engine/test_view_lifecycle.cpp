// Component callbacks, delayed calls, deferred destruction, sibling order and paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeBackend.h"
#include "engine/View.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Steps a tree of views through frames and compares the callbacks their components receive with an
// expected order. Recorder components append labelled entries to this shared list, so one
// comparison covers both which callbacks ran and their order across components. The list outlives
// a single test, so the fixture empties it before each one. Tests of delayed calls empty it again
// after a first frame, leaving just the calls in it. The sibling and path tests query the tree
// directly instead.
std::vector<std::string> journal;

// Writes every callback into the journal, prefixed by its label.
class Recorder : public Component {
public:
    explicit Recorder(std::string label) : label_(std::move(label)) {}
    Ref<View> other;  // read during awake to show layout references are wired by then
    int updates = 0;
    // Adding 0.5 before the cast rounds to the nearest hundredth, so a float time just under 0.4
    // still prints as 40 instead of 39.
    void fire() { journal.push_back(label_ + ":fired@" + std::to_string(static_cast<int>(Time::time() * 100 + 0.5f))); }

protected:
    void awake() override { journal.push_back(label_ + ":awake" + (other ? "+ref" : "")); }
    void onEnable() override { journal.push_back(label_ + ":enable"); }
    void start() override { journal.push_back(label_ + ":start"); }
    void update() override {
        ++updates;
        // Only the first update is journaled, so extra frames don't lengthen the expected lists;
        // the counter still sees every update.
        if (updates == 1) journal.push_back(label_ + ":update");
    }
    void onDisable() override { journal.push_back(label_ + ":disable"); }
    void onDestroy() override { journal.push_back(label_ + ":destroy"); }

private:
    std::string label_;
};

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override { journal.clear(); }
};

TEST_F(LifecycleTest, BuilderWiresReferencesBeforeAwakeAndStartPrecedesFirstUpdate) {
    engine.scenes().registerScene("S", [] {
        View& root = View::create("Root");
        // The target doesn't exist yet here, so an awake run inside addComponent would lack the
        // "+ref" mark.
        auto& rec = root.addComponent<Recorder>("a");
        View& target = View::create("Target", &root);
        rec.other = &target;  // wired after addComponent, like a scene file
    });
    engine.scenes().loadScene("S");
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:awake+ref", "a:enable"}));
    EXPECT_EQ(engine.scenes().activeSceneName(), "S");
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:awake+ref", "a:enable", "a:start", "a:update"}));
}

TEST_F(LifecycleTest, InactiveViewsDoNotUpdateAndAwakeOnFirstActivation) {
    View& root = View::create("Root");
    View& hidden = View::create("Hidden", &root);
    hidden.setActive(false);
    auto& rec = hidden.addComponent<Recorder>("h");
    frame();
    frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(rec.updates, 0);
    hidden.setActive(true);
    // Checked before another frame runs: setActive itself must deliver awake and enable.
    EXPECT_EQ(journal, (std::vector<std::string>{"h:awake", "h:enable"}));
    frame();
    EXPECT_EQ(rec.updates, 1);
    root.setActive(false);  // an ancestor hides it
    frame();
    EXPECT_EQ(rec.updates, 1);
    EXPECT_EQ(journal.back(), "h:disable");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndClearsReferences) {
    View& root = View::create("Root");
    View& child = View::create("Child", &root);
    auto& rec = child.addComponent<Recorder>("c");
    Ref<View> childRef(&child);
    Ref<Recorder> recRef(&rec);
    frame();

    // Destroyed from an update: still usable until the frame ends.
    struct Killer : Component {
        Ref<View> victim;
        bool sawAliveAfterDestroy = false;
        void update() override {
            // Once the victim is gone the reference tests false, so a later update returns here
            // and keeps the recorded result.
            if (!victim) return;
            victim->destroy();
            sawAliveAfterDestroy = victim && victim->childCount() == 0 && victim->isDestroyPending();
        }
    };
    auto& killer = root.addComponent<Killer>();
    killer.victim = &child;
    frame();  // killer starts
    frame();  // killer updates and destroys
    EXPECT_TRUE(killer.sawAliveAfterDestroy);
    // Both references are held outside the tree, yet they must empty themselves when the view and
    // its component go.
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(root.childCount(), 0u);
    EXPECT_EQ(journal.back(), "c:destroy");
}

TEST_F(LifecycleTest, DelayedCallsRunOnGameTimeAndDieWithTheirView) {
    View& root = View::create("Root");
    View& a = View::create("A", &root);
    View& b = View::create("B", &root);
    auto& recA = a.addComponent<Recorder>("a");
    auto& recB = b.addComponent<Recorder>("b");
    frame();  // time 0
    journal.clear();
    recA.invoke(&Recorder::fire, 0.3f);
    recB.invoke(&Recorder::fire, 0.3f);
    recB.invoke([] { journal.push_back("lambda"); }, 0.1f);
    frame(0.2);
    EXPECT_EQ(journal, (std::vector<std::string>{"lambda"}));
    EXPECT_TRUE(recB.isInvoking());
    b.destroy();
    frame(0.2);  // b is destroyed at the end of this frame, before its call would be due
    frame(0.2);
    // The call on a, due at 0.3, runs in the first frame past that time, at 0.4, hence 40. The
    // equal call on b leaves no entry because its view was destroyed first.
    EXPECT_EQ(journal, (std::vector<std::string>{"lambda", "a:fired@40", "b:disable", "b:destroy"}));

    recA.invoke(&Recorder::fire, 1.0f);
    recA.cancelInvokes();
    EXPECT_FALSE(recA.isInvoking());
    // Four frames of 0.3 s add up to 1.2 s, past the cancelled call's 1.0 s delay, so a surviving
    // call would add a fifth entry.
    frame(0.3);
    frame(0.3);
    frame(0.3);
    frame(0.3);
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(LifecycleTest, DelayedCallsDueInTheSameFrameRunInDueOrder) {
    View& root = View::create("Root");
    auto& rec = root.addComponent<Recorder>("r");
    frame();
    journal.clear();
    rec.invoke([] { journal.push_back("second"); }, 0.2f);
    rec.invoke([] { journal.push_back("first"); }, 0.1f);
    rec.invoke([] { journal.push_back("third"); }, 0.2f);
    // One frame passes all three due times. The 0.1 call runs first although it was queued second,
    // and the two 0.2 calls keep their queueing order.
    frame(0.25);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(LifecycleTest, SiblingOrderAndReparenting) {
    View& root = View::create("Root");
    View& a = View::create("A", &root);
    View& b = View::create("B", &root);
    View& c = View::create("C", &root);
    c.setAsFirstSibling();
    EXPECT_EQ(root.child(0), &c);
    EXPECT_EQ(root.child(1), &a);
    // The order goes from C, A, B to C, B, A, which leaves B at index 1.
    a.setAsLastSibling();
    EXPECT_EQ(root.child(2), &a);
    EXPECT_EQ(b.siblingIndex(), 1);

    root.setParent(&a);  // would make a cycle
    EXPECT_EQ(root.parent(), nullptr);
    b.setParent(&c);
    EXPECT_EQ(b.parent(), &c);
    EXPECT_EQ(root.childCount(), 2u);
    // The path is relative to the view searched, so it omits Root.
    EXPECT_EQ(root.find("C/B"), &b);
}

TEST_F(LifecycleTest, PathsIndexSiblingsThatShareAName) {
    View& root = View::create("Canvas");
    View& first = View::create("Row", &root);
    View::create("Other", &root);
    View& second = View::create("Row", &root);
    View& label = View::create("Label", &second);
    // The index counts only siblings of the same name: the second Row is the third child but gets
    // [1]. Names without a namesake carry no index.
    EXPECT_EQ(first.path(), "Canvas/Row[0]");
    EXPECT_EQ(label.path(), "Canvas/Row[1]/Label");
    EXPECT_EQ(root.findChild("Other")->path(), "Canvas/Other");
}

// Animates for a number of frames when started, and leaves the update pass while at rest.
class Animator : public Component {
public:
    int framesLeft = 0;
    int updates = 0;
    void startFor(int frames) {
        framesLeft = frames;
        pauseUpdates(false);
    }
    void rest() { pauseUpdates(true); }

protected:
    void update() override {
        ++updates;
        if (framesLeft == 0) {
            pauseUpdates(true);
            return;
        }
        --framesLeft;
    }
};

TEST_F(LifecycleTest, PausedUpdatesStopUntilResumedAndCopiesKeepThePause) {
    View& root = View::create("Root");
    View& row = View::create("Row", &root);
    auto& anim = row.addComponent<Animator>();
    // Pauses the animator from its own update, in the same pass, before the animator's turn.
    struct Pauser : Component {
        Ref<Animator> target;
        bool pauseNow = false;
        void update() override {
            if (pauseNow && target) target->rest();
            pauseNow = false;
        }
    };
    auto& pauser = root.addComponent<Pauser>();
    pauser.target = &anim;
    frame();  // starts, and at rest its first update pauses it
    frame();
    frame();
    EXPECT_EQ(anim.updates, 1);
    EXPECT_TRUE(anim.updatesPaused());

    anim.startFor(2);  // from outside the pass, as a touch handler or a delayed call does
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(anim.updates, 1 + 3) << "two animated frames and the one that paused it again";
    EXPECT_EQ(anim.framesLeft, 0);

    anim.invoke([&anim] { anim.startFor(1); }, 0.1f);
    frame(0.1);  // the call runs after this frame's updates
    EXPECT_EQ(anim.updates, 4);
    frame();
    EXPECT_EQ(anim.updates, 5);
    EXPECT_FALSE(anim.updatesPaused());
    pauser.pauseNow = true;
    frame();  // paused by an earlier update of the same pass: its own does not run
    frame();
    EXPECT_EQ(anim.updates, 5);
    EXPECT_EQ(anim.framesLeft, 0);

    // A copy of a row at rest rests too; started, it animates on its own.
    Animator& copy = *instantiate(row, &root).getComponent<Animator>();
    const int copied = copy.updates;
    frame();
    frame();
    EXPECT_TRUE(copy.updatesPaused());
    EXPECT_EQ(copy.updates, copied);
    copy.startFor(1);
    frame();
    frame();
    EXPECT_EQ(copy.updates, copied + 2);
    EXPECT_EQ(anim.updates, 5);
}

TEST_F(LifecycleTest, RemovingAComponentKeepsItsView) {
    View& root = View::create("Root");
    auto& rec = root.addComponent<Recorder>("r");
    Ref<Recorder> ref(&rec);
    frame();
    rec.destroy();
    // Destroying a component is deferred like destroying a view, so the reference holds until the
    // next frame has run.
    EXPECT_TRUE(ref);
    frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(root.componentCount(), 0u);
    EXPECT_EQ(root.getComponent<Recorder>(), nullptr);
}

}  // namespace
