// taxi in the browser: the same command line (the page turns its URL's query
// into it), the same runtime and scenes, but the frame loop belongs to the
// browser: one frame per animation frame in a window, as many fixed steps as
// fit in a slice of wall time when headless. When a timed run ends the run
// report goes to the page's <pre id="report"> as well as to the console.
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/RunReport.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/Services.h"
#include "content/Scenes.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/web/WebService.h"

// clang-format off
EM_JS(void, taxi_page_report, (const char* json), {
    if (typeof Module.taxiReport === "function") Module.taxiReport(UTF8ToString(json));
});
EM_JS(void, taxi_page_ended, (int status), {
    if (typeof Module.taxiEnded === "function") Module.taxiEnded(status);
});
EM_JS(void, taxi_page_first_frame, (), {
    if (typeof Module.taxiFirstFrame === "function") Module.taxiFirstFrame();
});
// clang-format on
// The latest reading of the device's orientation as gravity in g on the
// screen's axes (the page converts it), or false while no sensor has reported.
// clang-format off
EM_JS(int, taxi_page_tilt, (float* out), {
    const g = Module.taxiTilt;
    if (!g) return 0;
    HEAPF32[(out >> 2) + 0] = g[0];
    HEAPF32[(out >> 2) + 1] = g[1];
    HEAPF32[(out >> 2) + 2] = g[2];
    return 1;
});
// clang-format on

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kHeadlessFrame = 1.0f / 60.0f;
// A headless run gives the page back this often, so fetches and the DOM move.
constexpr auto kHeadlessSlice = std::chrono::milliseconds(25);

struct WebRun {
    taxi::AppOptions options;
    taxi::Runtime runtime;
    taxi::ScriptPlayer* player = nullptr;
    taxi::Renderer* renderer = nullptr;
    taxi::Input* input = nullptr;
    taxi::WebService* web = nullptr;
    std::int64_t frameLimit = -1;
    bool fixedStep = false;
    Clock::time_point wallStart, last;
    taxi::RunFigures figures;
    bool ended = false;
};

void finish(WebRun& run) {
    run.ended = true;
    emscripten_cancel_main_loop();
    // The loop held the run; it goes once its report is out (end of this function).
    const std::unique_ptr<WebRun> owned(&run);
    if (run.renderer) run.renderer->finishFrames();
    run.runtime.applicationQuit();
    run.figures.simulatedSeconds = run.runtime.time().timeAsDouble();
    run.figures.wallSeconds = std::chrono::duration<double>(Clock::now() - run.wallStart).count();
    int status = 0;
    if (run.options.report) {
        const std::string report = taxi::buildRunReport(run.runtime, run.figures);
        std::printf("%s\n", report.c_str());
        taxi_page_report(report.c_str());
    }
    std::fflush(stdout);
    if (run.player && run.player->error()) {
        std::fprintf(stderr, "taxi: script %s line %d: %s\n", run.options.script.c_str(), run.player->error()->line,
                     run.player->error()->reason.c_str());
        status = 1;
    }
    run.runtime.clear();
    taxi_page_ended(status);
}

bool running(const WebRun& run) {
    return !run.runtime.quitRequested() &&
           (run.frameLimit < 0 || static_cast<std::int64_t>(run.figures.frames) < run.frameLimit);
}

void step(WebRun& run) {
    float dt = kHeadlessFrame;
    if (!run.fixedStep) {
        const auto now = Clock::now();
        dt = std::chrono::duration<float>(now - run.last).count();
        run.last = now;
    }
    float g[3];
    if (run.input && !run.options.headless && taxi_page_tilt(g)) run.input->injectSensor(taxi::Vec3(g[0], g[1], g[2]));
    if (run.renderer && run.frameLimit >= 0 && static_cast<std::int64_t>(run.figures.frames) + 1 == run.frameLimit)
        run.renderer->captureNextFrame();
    run.runtime.frame(dt);
    if (++run.figures.frames == 1) taxi_page_first_frame();
}

void tick(void* arg) {
    WebRun& run = *static_cast<WebRun*>(arg);
    if (run.ended) return;
    if (run.options.headless) {
        // The browser moves a transfer only between slices: while one is
        // under way the run goes a frame at a time, as the desktop's waits
        // for the network in each frame of a fixed-step run.
        const auto until = Clock::now() + kHeadlessSlice;
        while (running(run) && Clock::now() < until) {
            step(run);
            if (run.web && run.web->activeCount() > 0) break;
        }
    } else if (running(run)) {
        step(run);
    }
    if (!running(run)) finish(run);
}

int start(taxi::AppOptions options) {
    if (const std::string refusal = taxi::settingsRefusal(options); !refusal.empty()) {
        std::fprintf(stderr, "taxi: %s\n", refusal.c_str());
        return 2;
    }
    taxi::Script script;
    if (!options.script.empty() && !taxi::loadScriptFile(options.script, script)) return 2;
    if (options.headless && !options.seconds && !options.frames && options.script.empty()) {
        std::fprintf(stderr, "taxi: --headless runs need --seconds or --frames\n");
        return 2;
    }

    auto owned = std::make_unique<WebRun>();
    WebRun& run = *owned;
    run.options = std::move(options);
    const taxi::AppOptions& o = run.options;
    run.runtime.random().setSeed(o.seed ? *o.seed
                                        : static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()));
    taxi::addPlatformServices(run.runtime, o);
    taxi::registerScenes(run.runtime);
    const std::string target = o.scene.empty() ? taxi::firstScene(run.runtime) : o.scene;
    if (!run.runtime.hasScene(target)) {
        std::fprintf(stderr, "taxi: unknown scene \"%s\"\n", target.c_str());
        return 2;
    }
    run.runtime.loadSceneImmediately(taxi::kStartupScene);
    if (target != taxi::kStartupScene) run.runtime.loadSceneImmediately(target);

    if (o.frames) run.frameLimit = *o.frames;
    if (o.seconds) run.frameLimit = static_cast<std::int64_t>(std::ceil(*o.seconds / kHeadlessFrame - 1e-9));
    run.fixedStep = o.headless || run.frameLimit >= 0;
    if (!o.script.empty())
        run.player = &run.runtime.addService(std::make_unique<taxi::ScriptPlayer>(
            std::move(script.steps), o.headless && run.frameLimit < 0, false, run.fixedStep));
    run.renderer = run.runtime.service<taxi::Renderer>();
    run.input = run.runtime.service<taxi::Input>();
    run.web = run.runtime.service<taxi::WebService>();
    run.wallStart = run.last = Clock::now();
    // A window follows the display's animation frames; a headless run slices
    // its steps between the page's own work.
    // The main loop owns the run from here until finish() takes it back.
    emscripten_set_main_loop_arg(&tick, owned.release(), 0, 0);
    if (run.options.headless) emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const taxi::ParseResult parsed = taxi::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "taxi: %s\n%s", parsed.error.c_str(), taxi::usage().c_str());
        taxi_page_ended(2);
        return 2;
    }
    taxi::AppOptions options = parsed.options;
    // The browser draws only into its canvas: screenshots are the page's business.
    options.screenshot.clear();
    // WebGL 2 is OpenGL ES 3.0.
    options.gles = true;
    const int status = start(std::move(options));
    if (status != 0) taxi_page_ended(status);
    return status;
}
