// The taxi alone on flat ground, accelerating in circles: one physics step
// and one frame in µs. With --steps N the program only runs N steps after
// set-up (for counting instructions under callgrind) and prints nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "content/Taxi.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/VehicleController.h"

namespace {

using S = taxi::Controller_StaticValues;

struct TaxiWorld {
    taxi::Runtime rt;
    TaxiWorld() {
        S::ResetStatics();
        S::currentGameState = S::GAME_PLAY;
        S::currentControl = 3;  // the steering axis stays where it is put
        rt.addService(taxi::SettingsStore::inMemory(rt.log()));
        rt.addService(std::make_unique<taxi::Input>(false));
        rt.addService(std::make_unique<taxi::PhysicsWorld>());
        taxi::GameObject& ground = rt.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<taxi::BoxCollider>().setSize({4000, 1, 4000});
        taxi::GameObject& car = taxi::buildTaxi(rt, taxi::Vec3(0), taxi::Quat(1, 0, 0, 0));
        controller = car.getComponent<taxi::PlayerCarController>();
        S::isAccPressed = true;
        for (int i = 0; i < 120; ++i) rt.frame(1.0f / 60.0f);  // settled and rolling
    }
    // Circling with a varying lock keeps steering, tyres and gearbox busy
    // and the car on its ground.
    void drive(int i) { controller->horizontalInput = 0.35f + 0.15f * static_cast<float>((i / 120) % 3); }
    taxi::PlayerCarController* controller = nullptr;
};

// 60 Hz frames, driving: five frames in six run a physics step. The frames
// without one give the frame's own cost; the others, less that, the step's.
void BM_TaxiAt60Hz(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    TaxiWorld world;
    double frameOnly = 0, withStep = 0;
    std::int64_t frameOnlyCount = 0, withStepCount = 0;
    int i = 0;
    for (auto _ : state) {
        world.drive(i++);
        const auto steps = world.rt.time().physicsStepCount();
        const auto t0 = Clock::now();
        world.rt.frame(1.0f / 60.0f);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        const auto ran = world.rt.time().physicsStepCount() - steps;
        if (ran == 0) {
            frameOnly += us;
            ++frameOnlyCount;
        } else if (ran == 1) {
            withStep += us;
            ++withStepCount;
        }
    }
    const double frame = frameOnlyCount ? frameOnly / static_cast<double>(frameOnlyCount) : 0;
    const double step = withStepCount ? withStep / static_cast<double>(withStepCount) - frame : 0;
    state.counters["frame_us"] = frame;
    state.counters["physics_step_us"] = step;
}
BENCHMARK(BM_TaxiAt60Hz)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--steps") == 0) {
        TaxiWorld world;
        const int steps = std::stoi(argv[2]);
        for (int i = 0; i < steps; ++i) {
            world.drive(i);
            world.rt.frame(0.02f);
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
