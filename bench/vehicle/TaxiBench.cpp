// The taxi alone on flat ground, accelerating and turning: one physics step
// and one frame in µs. With --steps N the program only runs N steps after
// set-up (for counting instructions under callgrind) and prints nothing.
#include <benchmark/benchmark.h>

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

namespace {

using S = taxi::Controller_StaticValues;

struct TaxiWorld {
    taxi::Runtime rt;
    TaxiWorld() {
        S::ResetStatics();
        S::currentGameState = S::GAME_PLAY;
        S::currentControl = 2;
        rt.addService(taxi::SettingsStore::inMemory(rt.log()));
        rt.addService(std::make_unique<taxi::Input>(false));
        rt.addService(std::make_unique<taxi::PhysicsWorld>());
        taxi::GameObject& ground = rt.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<taxi::BoxCollider>().setSize({4000, 1, 4000});
        taxi::buildTaxi(rt, taxi::Vec3(0), taxi::Quat(1, 0, 0, 0));
        S::isAccPressed = true;
        for (int i = 0; i < 120; ++i) rt.frame(1.0f / 60.0f);  // settled and rolling
    }
    // Weaving keeps the steering, tyres and gearbox busy.
    void drive(int i) {
        S::isPressed = (i / 50) % 2 == 1;
        S::isRightPressed = (i / 100) % 2 == 1;
    }
};

// A frame of exactly one physics step: the step and the frame's own work.
void BM_TaxiStepAndFrame(benchmark::State& state) {
    TaxiWorld world;
    int i = 0;
    for (auto _ : state) {
        world.drive(i++);
        world.rt.frame(0.02f);
    }
}
BENCHMARK(BM_TaxiStepAndFrame)->Unit(benchmark::kMicrosecond);

// A frame too short for a physics step: the frame's work alone.
void BM_TaxiFrameOnly(benchmark::State& state) {
    TaxiWorld world;
    int i = 0;
    for (auto _ : state) {
        world.drive(i++);
        world.rt.frame(1e-5f);
    }
}
BENCHMARK(BM_TaxiFrameOnly)->Unit(benchmark::kMicrosecond);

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
