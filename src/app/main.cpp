// taxi: the game. Parses the command line, builds the runtime with its
// services and scenes, boots into the start-up scene and runs the frame loop.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Options.h"
#include "app/QuitSignals.h"
#include "app/RoundRecorder.h"
#include "app/RoundRecording.h"
#include "app/RunReport.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/Services.h"
#include "content/Scenes.h"
#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every run steps at a fixed rate so that a seed and inputs repeat a round
// exactly; a windowed run paces its frames to the clock.
constexpr float kHeadlessFrame = 1.0f / 60.0f;
// A windowed run that falls further behind than this gives up the backlog (the game slows down).
constexpr auto kMaxBacklog = std::chrono::milliseconds(200);

// The recording of --replay; nothing (with a message) when it is unreadable or malformed.
std::optional<taxi::RoundRecording> loadReplay(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "taxi: cannot read replay %s\n", path.c_str());
        return std::nullopt;
    }
    std::string text(taxi::RoundRecording::kMaxText + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    auto recording = taxi::RoundRecording::decode(text);
    if (!recording) std::fprintf(stderr, "taxi: replay %s is not a round recording\n", path.c_str());
    return recording;
}

int run(taxi::AppOptions options) {
    // From here on SIGTERM and SIGINT end the run as closing the window does.
    const taxi::QuitSignals signals;
    if (const std::string refusal = taxi::settingsRefusal(options); !refusal.empty()) {
        std::fprintf(stderr, "taxi: %s\n", refusal.c_str());
        return 2;
    }
    taxi::Script script;
    if (!options.script.empty() && !taxi::loadScriptFile(options.script, script)) return 2;
    std::optional<taxi::RoundRecording> replay;
    if (!options.replay.empty() && !(replay = loadReplay(options.replay))) return 2;
    for (const taxi::ScriptStep& step : script.steps)
        if (step.action == taxi::ScriptAction::Screenshot) options.renderHeadless = true;

    taxi::Runtime runtime;
    runtime.random().setSeed(options.seed ? *options.seed
                                          : static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()));
    taxi::addPlatformServices(runtime, options);
    taxi::registerScenes(runtime);
    auto& recorder = replay ? runtime.addService(std::make_unique<taxi::RoundRecorder>(*replay))
                            : runtime.addService(std::make_unique<taxi::RoundRecorder>());
    recorder.attach(runtime);
    taxi::RunFigures figures;
    if (replay) {
        // Only the very build that played a recording can replay it.
        figures.replayed = true;
        figures.replayClaimed = replay->score;
        if (taxi::selfBuildId() != replay->build) {
            figures.replayProblem = "unknown build";
            if (options.report) std::printf("%s\n", taxi::buildRunReport(runtime, figures).c_str());
            return 3;
        }
        runtime.loadSceneImmediately(taxi::kStartupScene);
        const auto wallStart = Clock::now();
        while (recorder.nextRound(runtime) && !signals.received()) runtime.frame(kHeadlessFrame);
        runtime.applicationQuit();
        const auto& outcome = recorder.outcome();
        figures.frames = outcome.frames;
        figures.simulatedSeconds = runtime.time().timeAsDouble();
        figures.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
        figures.replayFinished = outcome.finished;
        figures.replayScore = outcome.score;
        figures.replayRounds = outcome.rounds;
        figures.replayFrames = outcome.frames;
        if (!outcome.finished) figures.replayProblem = "interrupted";
        if (options.report) std::printf("%s\n", taxi::buildRunReport(runtime, figures).c_str());
        std::fflush(stdout);
        runtime.clear();
        if (const int signal = signals.received()) return taxi::QuitSignals::exitStatus(signal);
        return outcome.finished && outcome.score >= replay->score ? 0 : 4;
    }

    const std::string target = options.scene.empty() ? taxi::firstScene(runtime) : options.scene;
    if (!runtime.hasScene(target)) {
        std::fprintf(stderr, "taxi: unknown scene \"%s\"\n", target.c_str());
        return 2;
    }
    runtime.loadSceneImmediately(taxi::kStartupScene);
    if (target != taxi::kStartupScene) runtime.loadSceneImmediately(target);
    recorder.builtBetweenFrames();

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
    auto due = wallStart;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kHeadlessFrame));
    while (!runtime.quitRequested() && !signals.received() &&
           (frameLimit < 0 || static_cast<std::int64_t>(figures.frames) < frameLimit)) {
        const float dt = kHeadlessFrame;
        if (!fixedStep) {
            // A fixed step in windowed runs too: frames wait for their time,
            // and a slow machine catches up until it is too far behind.
            const auto now = Clock::now();
            if (now < due)
                std::this_thread::sleep_until(due);
            else if (now - due > kMaxBacklog)
                due = now;
            due += step;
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
    if (parsed.options.buildId) {
        std::printf("%s\n", taxi::hexOf(taxi::selfBuildId()).c_str());
        return 0;
    }
    return run(parsed.options);
}
