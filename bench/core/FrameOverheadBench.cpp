// The runtime's frame overhead: 10,000 scene objects, each with a component
// that has a frame hook. Prints ns per object per frame.
#include <benchmark/benchmark.h>

#include "platform/core/Runtime.h"

namespace {

class Mover : public taxi::Component {
public:
    void update() override { phase += time().deltaTime(); }
    float phase = 0;
};

// The hook itself does almost nothing, so the figure is the runtime's cost.
void BM_FrameWithHookedObjects(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    taxi::Runtime rt;
    for (int i = 0; i < count; ++i) rt.createObject("Object").addComponent<Mover>();
    rt.frame(1.0f / 60.0f);
    for (auto _ : state) rt.frame(1.0f / 60.0f);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithHookedObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Objects whose components use no hook cost nothing per frame.
void BM_FrameWithIdleObjects(benchmark::State& state) {
    taxi::Runtime rt;
    for (int i = 0; i < 10000; ++i) rt.createObject("Object").addComponent<taxi::Component>();
    rt.frame(1.0f / 60.0f);
    for (auto _ : state) rt.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithIdleObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
