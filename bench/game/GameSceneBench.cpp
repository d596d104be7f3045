// bench_game: how many simulated seconds of "Scene_Game" run per wall
// second with the autopilot driving: headless without a renderer, and with
// offscreen rendering at 1280 × 720. Fixed 60 Hz frames, seed 1.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Options.h"
#include "app/Services.h"
#include "content/Scenes.h"
#include "platform/core/Runtime.h"
#include "state/Controller_StaticValues.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
    double simulated = 0, wall = 0;
    int deliveries = 0;
};

Result run(bool render, double seconds) {
    namespace fs = std::filesystem;
    const std::string tag = std::to_string(::getpid()) + (render ? "-render" : "-headless");
    const fs::path prefs = fs::temp_directory_path() / ("bench-game-" + tag + ".db");
    fs::remove(prefs);
    taxi::Controller_StaticValues::ResetStatics();
    taxi::AppOptions options;
    options.headless = true;
    options.autopilot = true;
    options.prefs = prefs.string();
    // A screenshot path is what makes a headless run render, offscreen.
    if (render) options.screenshot = (fs::temp_directory_path() / ("bench-game-" + tag + ".png")).string();
    Result r;
    {
        taxi::Runtime rt;
        rt.random().setSeed(1);
        taxi::addPlatformServices(rt, options);
        taxi::registerScenes(rt);
        rt.loadSceneImmediately(taxi::kStartupScene);
        rt.loadSceneImmediately("Scene_Game");
        const auto frames = static_cast<long>(seconds * 60);
        const auto start = Clock::now();
        for (long i = 0; i < frames; ++i) rt.frame(1.0f / 60.0f);
        r.wall = std::chrono::duration<double>(Clock::now() - start).count();
        r.simulated = rt.time().timeAsDouble();
        r.deliveries = taxi::Controller_StaticValues::totalDelivery;
        rt.clear();
    }
    fs::remove(prefs);
    if (render) fs::remove(options.screenshot);
    return r;
}

void print(const char* what, const Result& r) {
    std::printf("%-34s %8.1f simulated s in %7.2f wall s: %8.2f simulated s per wall s (%d deliveries)\n", what,
                r.simulated, r.wall, r.simulated / r.wall, r.deliveries);
}

}  // namespace

int main(int argc, char** argv) {
    // Optional: simulated seconds for the headless run (the rendered run takes a quarter).
    const double seconds = argc > 1 ? std::atof(argv[1]) : 120.0;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    print("Scene_Game, headless, no renderer", run(false, seconds));
    print("Scene_Game, offscreen 1280 x 720", run(true, seconds / 4));
    return 0;
}
