// An idle frame (nothing changed, a finger held still, timers pending) allocates nothing.
// The replaced allocator pairs malloc/free itself; GCC 12 misreads it (and string copies) when inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wrestrict"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "FakeBackend.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayoutGroup.h"
#include "engine/View.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

// Counts heap allocations while `counting` is set (replaces the global allocator of this test binary).
void* operator new(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;
using enginetest::EngineTest;

class Ticker : public Component {
public:
    int ticks = 0;

protected:
    void start() override { invoke([] {}, 100.0f); }  // a timer waiting far in the future
    void update() override { ++ticks; }
};

class IdleTest : public EngineTest {
protected:
    // A canvas with a laid-out list of 20 rows (image, button, ticking component, marked-up label).
    View& buildRows() {
        View& canvas = makeCanvas();
        View& list = View::create("List", &canvas);
        list.rect().stretch();
        list.addComponent<VerticalLayoutGroup>().setSpacing(4);
        for (int i = 0; i < 20; ++i) {
            View& row = View::create("Row", &list);
            row.addComponent<Image>();
            row.addComponent<Button>();
            row.addComponent<Ticker>();
            View& text = View::create("Text", &row);
            text.addComponent<Label>().setText("Row <color=#ff0000>" + std::to_string(i) + "</color>");
        }
        return list;
    }
};

TEST_F(IdleTest, IdleFramesAllocateNothing) {
    View& list = buildRows();
    touch(platform::TouchPhase::Began, 100, 100);
    for (int i = 0; i < 5; ++i) frame();  // warm up: starts, layout, first draw, held finger

    counting = true;
    allocations = 0;
    for (int i = 0; i < 10; ++i) frame();
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(list.child(0)->getComponent<Ticker>()->ticks, 10);
}

// A finger sliding over the rows changes the input every frame (so every frame is drawn) but
// still allocates nothing once the slide is under way.
TEST_F(IdleTest, AFingerSlidingOverTheScreenAllocatesNothingPerFrame) {
    View& list = buildRows();
    touch(platform::TouchPhase::Began, 100, 100);
    for (int i = 0; i < 3; ++i) {
        touch(platform::TouchPhase::Moved, 100, 110.0f + static_cast<float>(i) * 10);
        frame();
    }
    const long drawsBefore = static_cast<long>(engine.drawCount());

    counting = true;
    allocations = 0;
    for (int i = 0; i < 10; ++i) {
        touch(platform::TouchPhase::Moved, 100, 150.0f + static_cast<float>(i) * 10);
        frame();
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(static_cast<long>(engine.drawCount()) - drawsBefore, 10);
    ASSERT_EQ(engine.input().touches().size(), 1u);
    EXPECT_EQ(engine.input().touches()[0].phase, TouchPhase::Moved);
    EXPECT_GT(list.child(0)->getComponent<Ticker>()->ticks, 10);
}

}  // namespace
