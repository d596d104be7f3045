// Routines and delayed calls by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace taxi {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Its routines write to `events` or `ticks` as they pass each point, so a test can tell how far
// one has come after a number of frames.
class Host : public Component {
public:
    std::vector<std::string> events;

    Routine waits() {
        events.push_back("begin");
        co_await nextFrame();
        events.push_back("frame");
        co_await wait(0.5f);
        events.push_back("half-second");
        co_await nextPhysicsStep();
        events.push_back("physics");
    }

    Routine inner() {
        co_await wait(0.1f);
        events.push_back("inner");
    }
    // Awaiting another routine suspends this one until the inner one has ended, so "inner" must be
    // written before "outer".
    Routine outer() {
        co_await inner();
        events.push_back("outer");
    }

    // Has no end of its own. It counts before it waits, so starting it already adds one tick.
    Routine forever() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
    int ticks = 0;
};

// The members are initialised in the order declared: the object needs the runtime and the host
// needs the object, so keep this order.
struct SchedulerFixture : ::testing::Test {
    Runtime rt;
    GameObject& object = rt.createObject("Host");
    Host& host = object.addComponent<Host>();
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
};

TEST_F(SchedulerFixture, RoutineRunsToItsFirstWaitThenResumesOnTime) {
    // Starting runs the routine up to its first wait at once, before a frame passes.
    host.startRoutine(host.waits());
    EXPECT_EQ(host.events, (std::vector<std::string>{"begin"}));
    frames(1);
    EXPECT_EQ(host.events.back(), "frame");
    frames(29);  // 0.483 s after the wait began
    EXPECT_EQ(host.events.back(), "frame");
    // 30 frames come to 0.5 s, where rounding could fall either way; the second frame puts the
    // wait clearly past its end.
    frames(2);
    EXPECT_NE(std::find(host.events.begin(), host.events.end(), "half-second"), host.events.end());
    // One frame of 0.0167 s can pass without a physics step of 0.02 s, but two frames hold at
    // least one.
    frames(2);
    EXPECT_EQ(host.events.back(), "physics");
    EXPECT_EQ(rt.scheduler().runningCount(), 0u);
}

TEST_F(SchedulerFixture, AwaitingARoutineRunsItToItsEnd) {
    host.startRoutine(host.outer());
    // 3 frames are 0.05 s, short of the inner wait of 0.1 s; the 5 that follow bring it to 0.133
    // s.
    frames(3);
    EXPECT_TRUE(host.events.empty());
    frames(5);
    EXPECT_EQ(host.events, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(SchedulerFixture, RoutinesStopWithTheirObject) {
    host.startRoutine(host.forever());
    frames(3);
    // One tick from the start itself and one for each of the 3 frames.
    EXPECT_EQ(host.ticks, 4);
    object.setActive(false);
    frames(3);
    object.setActive(true);
    frames(3);
    EXPECT_EQ(host.ticks, 4) << "a deactivated object's routines do not come back";

    const RoutineId id = host.startRoutine(host.forever());
    EXPECT_TRUE(rt.scheduler().isRunning(id));
    host.stopRoutine(id);
    frames(2);
    // The new routine ticked once when started and was stopped before a frame could resume it: 4 +
    // 1.
    EXPECT_EQ(host.ticks, 5);

    host.startRoutine(host.forever());
    rt.destroy(object);
    frames(2);
    EXPECT_EQ(rt.scheduler().runningCount(), 0u);
}

TEST_F(SchedulerFixture, RoutineOnInactiveObjectIsRefused) {
    object.setActive(false);
    LogCapture log(rt.log());
    // A refused routine gives a null id, and its body does not run.
    EXPECT_TRUE(host.startRoutine(host.forever()).isNull());
    EXPECT_TRUE(log.contains("inactive"));
}

TEST_F(SchedulerFixture, DelayedCallsByName) {
    // Static locals keep their values if the test runs again in the same process, so they are set
    // to zero first.
    static int loads, ticks;
    loads = ticks = 0;
    host.invoke("LoadGarage", 0.5f, [&] { ++loads; });
    host.invokeRepeating("Tick", 0.1f, 0.1f, [&] { ++ticks; });
    EXPECT_TRUE(host.isInvoking("LoadGarage"));
    EXPECT_FALSE(host.isInvoking("Other"));
    frames(29);
    EXPECT_EQ(loads, 0);
    // 31 frames are 0.517 s: past the single call at 0.5 s, and past the repeats at 0.1, 0.2, 0.3,
    // 0.4 and 0.5 s but not the one at 0.6 s.
    frames(2);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(host.isInvoking("LoadGarage"));
    EXPECT_EQ(ticks, 5);

    host.cancelInvoke("Tick");
    frames(30);
    EXPECT_EQ(ticks, 5);
    // Without a name the question covers every pending call of the component.
    EXPECT_FALSE(host.isInvoking());
}

TEST_F(SchedulerFixture, DelayedCallsSurviveDeactivationButNotDestruction) {
    static int calls;
    calls = 0;
    host.invoke("A", 0.1f, [&] { ++calls; });
    // Unlike a routine, a delayed call keeps its time while the object is inactive: 10 frames are
    // 0.167 s, past the 0.1 s delay.
    object.setActive(false);
    frames(10);
    EXPECT_EQ(calls, 1);

    object.setActive(true);
    host.invoke("B", 0.1f, [&] { ++calls; });
    rt.destroy(object);
    frames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerFixture, TimeScaleFreezesScaledWaits) {
    static int calls;
    calls = 0;
    host.invoke("A", 0.1f, [&] { ++calls; });
    // At scale 0 the 30 frames add no scaled time, so the call stays pending and no physics step
    // runs. Back at 1, the wait goes on and ends within 10 frames.
    rt.time().setTimeScale(0);
    frames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(rt.time().physicsStepCount(), 0u);
    rt.time().setTimeScale(1);
    frames(10);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace taxi
