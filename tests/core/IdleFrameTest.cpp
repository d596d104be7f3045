// An idle scene's frame does not touch the heap.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "support/AllocationCounter.h"

namespace taxi {
namespace {

// Builds 200 pairs of objects and one repeating call, warms them up for 10 frames, then expects no
// heap allocation in the next 600. Spinner keeps the frame hooks and transforms busy, while Ticker
// keeps a coroutine waiting and resuming. The closing counts show that the work really ran.
class Spinner : public Component {
public:
    void fixedUpdate() override { angle += 1; }
    void update() override { transform().setLocalEulerAngles({0, angle, 0}); }
    void lateUpdate() override { last = transform().forward().x; }
    float angle = 0;
    float last = 0;
};

class Ticker : public Component {
public:
    Routine tick() {
        for (;;) {
            ++ticks;
            co_await wait(0.1f);
        }
    }
    // Runs in the warm-up, so creating the coroutine is not counted; only its waits and resumes
    // are.
    void start() override { startRoutine(tick()); }
    int ticks = 0;
};

TEST(IdleFrame, NoHeapAllocationOnceBuilt) {
    Runtime rt;
    for (int i = 0; i < 200; ++i) {
        GameObject& o = rt.createObject("Spinner");
        o.addComponent<Spinner>();
        rt.createObject("Child", &o).addComponent<Ticker>();
    }
    auto& invoker = rt.createObject("Invoker").addComponent<Spinner>();
    int calls = 0;
    invoker.invokeRepeating("Beat", 0.5f, 0.5f, [&calls] { ++calls; });
    // Ten frames are about 0.17 s, so the first Beat, due at 0.5 s, falls in the counted frames.
    for (int i = 0; i < 10; ++i) rt.frame(1.0f / 60.0f);  // starts, first hook calls

    test::AllocationScope scope;
    for (int i = 0; i < 600; ++i) rt.frame(1.0f / 60.0f);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GT(calls, 10);
    EXPECT_GT(rt.find("Child")->getComponent<Ticker>()->ticks, 50);
}

}  // namespace
}  // namespace taxi
