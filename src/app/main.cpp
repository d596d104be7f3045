// taxi: the game. Parses the command line, builds the runtime with its
// services and scenes, boots into the start-up scene and runs the frame loop.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/QuitSignals.h"
#include "app/RunReport.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/Services.h"
#include "content/Scenes.h"
#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Headless runs step at a fixed rate so that a seed and inputs repeat a run exactly.
constexpr float kHeadlessFrame = 1.0f / 60.0f;

// The script of --script, parsed; false (with a message) when it is unreadable or bad.
bool loadScript(const std::string& path, taxi::Script& script) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "taxi: cannot read script %s\n", path.c_str());
        return false;
    }
    // One byte past the limit is enough for the parser to refuse the text.
    std::string text(taxi::kScriptMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    script = taxi::parseScript(text);
    if (!script.error) return true;
    std::fprintf(stderr, "taxi: script %s line %d: %s\n", path.c_str(), script.error->line, script.error->reason.c_str());
    return false;
}

int run(taxi::AppOptions options) {
    // From here on SIGTERM and SIGINT end the run as closing the window does.
    const taxi::QuitSignals signals;
    if (const std::string refusal = taxi::settingsRefusal(options); !refusal.empty()) {
        std::fprintf(stderr, "taxi: %s\n", refusal.c_str());
        return 2;
    }
    taxi::Script script;
    if (!options.script.empty() && !loadScript(options.script, script)) return 2;
    for (const taxi::ScriptStep& step : script.steps)
        if (step.action == taxi::ScriptAction::Screenshot) options.renderHeadless = true;

    taxi::Runtime runtime;
    runtime.random().setSeed(options.seed ? *options.seed
                                          : static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()));
    taxi::addPlatformServices(runtime, options);
    taxi::registerScenes(runtime);

    const std::string target = options.scene.empty() ? taxi::firstScene(runtime) : options.scene;
    if (!runtime.hasScene(target)) {
        std::fprintf(stderr, "taxi: unknown scene \"%s\"\n", target.c_str());
        return 2;
    }
    runtime.loadSceneImmediately(taxi::kStartupScene);
    if (target != taxi::kStartupScene) runtime.loadSceneImmediately(target);

    std::int64_t frameLimit = -1;
    if (options.frames) frameLimit = *options.frames;
    if (options.seconds) frameLimit = static_cast<std::int64_t>(std::ceil(*options.seconds / kHeadlessFrame - 1e-9));
    const bool fixedStep = options.headless || frameLimit >= 0;
    taxi::ScriptPlayer* player = nullptr;
    if (!options.script.empty())
        // Last service: it runs after the renderer, so its screenshots see the finished frame.
        player = &runtime.addService(std::make_unique<taxi::ScriptPlayer>(
            std::move(script.steps), options.headless && frameLimit < 0, !options.screenshot.empty(), fixedStep));

    taxi::Renderer* renderer = runtime.service<taxi::Renderer>();
    const auto wallStart = Clock::now();
    auto last = wallStart;
    taxi::RunFigures figures;
    while (!runtime.quitRequested() && !signals.received() &&
           (frameLimit < 0 || static_cast<std::int64_t>(figures.frames) < frameLimit)) {
        float dt = kHeadlessFrame;
        if (!fixedStep) {
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (renderer && frameLimit >= 0 && static_cast<std::int64_t>(figures.frames) + 1 == frameLimit)
            renderer->captureNextFrame();  // the screenshot's frame
        runtime.frame(dt);
        ++figures.frames;
        if (options.headless && frameLimit < 0 && !player && !runtime.quitRequested() && figures.frames == 1) {
            // A headless run without a limit would never end.
            std::fprintf(stderr, "taxi: --headless runs need --seconds or --frames\n");
            return 2;
        }
    }
    // Frames still being drawn count in the wall time.
    if (renderer) renderer->finishFrames();
    runtime.applicationQuit();
    figures.simulatedSeconds = runtime.time().timeAsDouble();
    figures.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    if (options.report) std::printf("%s\n", taxi::buildRunReport(runtime, figures).c_str());
    std::fflush(stdout);
    runtime.clear();
    if (const int signal = signals.received()) {
        std::fprintf(stderr, "taxi: %s: progress saved, quitting\n", signal == SIGTERM ? "SIGTERM" : "SIGINT");
        return taxi::QuitSignals::exitStatus(signal);
    }
    if (player && player->error()) {
        std::fprintf(stderr, "taxi: script %s line %d: %s\n", options.script.c_str(), player->error()->line,
                     player->error()->reason.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const taxi::ParseResult parsed = taxi::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "taxi: %s\n%s", parsed.error.c_str(), taxi::usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::printf("%s", taxi::usage().c_str());
        return 0;
    }
    return run(parsed.options);
}
