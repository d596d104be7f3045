// Frame time of the showcase scene rendered offscreen at 1280 x 720 through
// the whole frame (3D cameras, widgets, GUI pass, present), with the frame's
// counters and its heap allocations once the scene has settled; and the
// city round with the autopilot driving, at each graphics quality and time of
// day, with the peak memory of building and of rendering it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/Options.h"
#include "app/Services.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "content/ShowcaseScene.h"
#include "content/SpriteArt.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/TimeOfDayLook.h"
#include "platform/ui/Font.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"

namespace {

std::atomic<long long> gAllocations{0};

}  // namespace

// Counting every allocation of the process; only the frame loop is read.
// Never inlined: GCC would otherwise pair its own idea of new with this
// free and warn of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++gAllocations;
    return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace taxi;

// The process's resident memory (VmRSS) or its peak since the last reset
// (VmHWM), in MB, from /proc; 0 where there is none.
double residentMb(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// Starts the peak over from the memory resident now (Linux 4.0 and later).
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_ShowcaseFrame(benchmark::State& state) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Runtime runtime;
    RendererOptions options;
    options.window.offscreen = true;
    options.window.width = static_cast<int>(state.range(0));
    options.window.height = static_cast<int>(state.range(1));
    auto made = Renderer::create(options, runtime.log());
    if (!made) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    runtime.addService(std::make_unique<Screen>(options.window.width, options.window.height));
    Renderer& renderer = runtime.addService(std::move(made));
    runtime.addService(std::make_unique<Input>(false));
    auto& ui = runtime.addService(std::make_unique<UiSystem>(runtime, &renderer));
    ui.setAtlas(buildSpriteArt(*ui.font(), *ui.boldFont()));
    runtime.addService(std::make_unique<Gui>(ui, &renderer));
    runtime.addService(std::make_unique<AudioDevice>(runtime.log(), false));
    runtime.registerScene(kShowcaseScene, buildShowcaseScene);
    runtime.loadSceneImmediately(kShowcaseScene);
    // Uploads and first-use growth happen here, not in the timed frames.
    for (int i = 0; i < 10; ++i) runtime.frame(1.0f / 60);

    const long long before = gAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        runtime.frame(1.0f / 60);
        ++frames;
    }
    const FrameStats& s = renderer.stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["quads_2d"] = s.quads2D;
    state.counters["culled"] = s.culled;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames) : 0;
}

BENCHMARK(BM_ShowcaseFrame)->Args({1280, 720})->Args({640, 360})->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole game frame of the city round at 1280 x 720: physics, traffic,
// the HUD and the renderer at the quality given (0 low, 1 medium, 2 high)
// and the time of day (0 day, 1 dusk, 2 night).
void BM_CityFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_setenv("ALSOFT_DRIVERS", "null", 1);
    const auto quality = static_cast<GraphicsQuality>(state.range(0));
    const auto time = static_cast<TimeOfDay>(state.range(1));
    const std::string tag =
        std::to_string(::getpid()) + "-" + std::string(qualityName(quality)) + "-" + std::string(timeOfDayName(time));
    AppOptions options;
    options.headless = true;
    options.autopilot = true;
    options.quality = std::string(qualityName(quality));
    options.timeOfDay = std::string(timeOfDayName(time));
    options.prefs = (fs::temp_directory_path() / ("bench-render-" + tag + ".db")).string();
    // A screenshot path is what gives a headless run its offscreen renderer.
    options.screenshot = (fs::temp_directory_path() / ("bench-render-" + tag + ".png")).string();
    fs::remove(options.prefs);
    // Each case's peak from its own start: what it builds and renders. What
    // earlier cases left resident (the driver's programs) counts in it too;
    // run one case a process for figures of that case alone.
    resetPeakMemory();
    {
        Runtime runtime;
        runtime.random().setSeed(1);
        addPlatformServices(runtime, options);
        registerScenes(runtime);
        runtime.loadSceneImmediately(kStartupScene);
        runtime.loadSceneImmediately(kGameScene);
        Renderer* renderer = runtime.service<Renderer>();
        if (!renderer) {
            state.SkipWithError("no offscreen GL");
            return;
        }
        for (int i = 0; i < 120; ++i) runtime.frame(1.0f / 60);
        const double loadPeak = residentMb("VmHWM:");
        resetPeakMemory();
        // The renderer keeps at most two frames in flight, so this times
        // drawing them, not only sending them.
        for (auto _ : state) runtime.frame(1.0f / 60);
        state.counters["peak_MB"] = std::max(loadPeak, residentMb("VmHWM:"));
        state.counters["render_peak_MB"] = residentMb("VmHWM:");
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draw_calls"] = renderer->stats().drawCalls;
        state.counters["shadow_draws"] = renderer->stats().shadowCasters;
        state.SetLabel(std::string(qualityName(quality)) + " " + std::string(timeOfDayName(time)));
        runtime.clear();
    }
    fs::remove(options.prefs);
    fs::remove(options.screenshot);
}

BENCHMARK(BM_CityFrame)
    ->ArgNames({"quality", "time"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
