// Shared helpers of the engine test fixture.
#include "FakeBackend.h"

#include "engine/Canvas.h"
#include "engine/View.h"

namespace enginetest {

engine::View& EngineTest::makeCanvas(const std::string& name) {
    engine::View& v = engine::View::create(name);
    v.addComponent<engine::Canvas>();
    return v;
}

}  // namespace enginetest
