// bench_game: how many simulated seconds of the city round run per wall
// second with the autopilot driving: "Scene_Game" headless without a
// renderer, the same city with 13 physics cars (the taxi and twelve traffic
// cars on wheel colliders, no gliding traffic), and "Scene_Game" with
// offscreen rendering at 1280 × 720. Fixed 60 Hz frames, seed 1; the
// frames alone are timed, not the building of the scene before them. Heap
// allocations are counted over the steady frames (after the first 10 s, and
// before a rendered run's last frame, which is read back as a picture), on
// the frame's thread and over the whole process; a rendered run also splits
// them by caller: those whose call stack passes through the GL driver's
// libraries, and ours. With TAXI_BENCH_ALLOC_TRACE set, each run also prints
// where its steady allocations came from (the first 4096 of them).
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "app/Services.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "content/TrafficContent.h"
#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"
#include "state/Controller_StaticValues.h"

// Every heap allocation of the process (C++, Bullet, SQLite, curl) goes
// through malloc; counted here and forwarded to the C library's own.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);

namespace {
std::atomic<long long> gAllocations{0};
constinit thread_local long long tAllocations = 0;  // this thread's

// The trace: a fixed store of call stacks, filled while `gTracing` is set.
struct Trace {
    bool frameThread = false;
    int depth = 0;
    std::array<void*, 24> pcs{};
};
constexpr int kTraceRoom = 4096;
std::array<Trace, kTraceRoom> gTraces;
std::atomic<int> gTraceCount{0};
std::atomic<bool> gTracing{false};
constinit thread_local bool tFrameThread = false;
constinit thread_local bool tInTrace = false;  // backtrace() may allocate itself

// The GL driver's code: the address ranges of the loaded libraries that
// make up OpenGL (the dispatch, the driver, its compiler), found once the
// renderer is up. An allocation whose call stack passes through one of them
// is the driver's.
struct Range {
    std::uintptr_t lo = 0, hi = 0;
};
std::array<Range, 64> gDriverCode;
int gDriverRanges = 0;
std::atomic<bool> gClassify{false};
std::atomic<long long> gDriverAllocations{0};
constinit thread_local bool tInClassify = false;

bool driverLibrary(std::string_view path) {
    for (const char* part : {"libGL", "libEGL", "libOpenGL", "glapi", "_dri", "gallium", "libLLVM", "mesa", "libdrm"})
        if (path.find(part) != std::string_view::npos) return true;
    return false;
}

void findDriverCode() {
    gDriverRanges = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (!info->dlpi_name || !driverLibrary(info->dlpi_name)) return 0;
            for (int i = 0; i < info->dlpi_phnum && gDriverRanges < static_cast<int>(gDriverCode.size()); ++i) {
                const ElfW(Phdr)& h = info->dlpi_phdr[i];
                if (h.p_type != PT_LOAD || !(h.p_flags & PF_X)) continue;
                const std::uintptr_t lo = info->dlpi_addr + h.p_vaddr;
                gDriverCode[static_cast<std::size_t>(gDriverRanges++)] = {lo, lo + h.p_memsz};
            }
            return 0;
        },
        nullptr);
}

bool inDriver(void* pc) {
    const auto a = reinterpret_cast<std::uintptr_t>(pc);
    for (int i = 0; i < gDriverRanges; ++i)
        if (a >= gDriverCode[static_cast<std::size_t>(i)].lo && a < gDriverCode[static_cast<std::size_t>(i)].hi)
            return true;
    return false;
}

// The first of our own allocations in a rendered run's steady frames, kept to be shown.
constexpr int kOurRoom = 8;
std::array<Trace, kOurRoom> gOurs;
std::atomic<int> gOurCount{0};

void count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
    if (gClassify.load(std::memory_order_relaxed) && !tInClassify) {
        tInClassify = true;
        std::array<void*, 48> pcs;
        const int depth = ::backtrace(pcs.data(), static_cast<int>(pcs.size()));
        bool driver = false;
        for (int i = 0; i < depth && !driver; ++i) driver = inDriver(pcs[static_cast<std::size_t>(i)]);
        if (driver) {
            gDriverAllocations.fetch_add(1, std::memory_order_relaxed);
        } else if (const int k = gOurCount.fetch_add(1, std::memory_order_relaxed); k < kOurRoom) {
            Trace& t = gOurs[static_cast<std::size_t>(k)];
            t.frameThread = tFrameThread;
            t.depth = std::min(depth, static_cast<int>(t.pcs.size()));
            std::copy_n(pcs.begin(), t.depth, t.pcs.begin());
        }
        tInClassify = false;
    }
    if (!gTracing.load(std::memory_order_relaxed) || tInTrace) return;
    const int i = gTraceCount.fetch_add(1, std::memory_order_relaxed);
    if (i >= kTraceRoom) return;
    tInTrace = true;
    Trace& t = gTraces[static_cast<std::size_t>(i)];
    t.frameThread = tFrameThread;
    t.depth = ::backtrace(t.pcs.data(), static_cast<int>(t.pcs.size()));
    tInTrace = false;
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) {
    count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    count();
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
    count();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    count();
    *out = __libc_memalign(alignment, n);
    return *out ? 0 : 12;  // ENOMEM
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    count();
    return __libc_memalign(alignment, n);
}
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kThirteenCars = "Bench_City_13PhysicsCars";
constexpr double kWarmUp = 10;  // simulated seconds before frames count as steady

struct Result {
    double simulated = 0, wall = 0;
    int deliveries = 0, score = 0, crashes = 0, distance = 0;  // what the seed made of the round
    long long steadyFrames = 0, steadyAllocations = 0, steadyFrameThreadAllocations = 0;
    long long steadyDriverAllocations = -1;  // of those, the GL driver's (rendered runs)
};

// Prints the traced call stacks, the same ones together, most frequent first.
void printTraces() {
    const int n = std::min(gTraceCount.load(), kTraceRoom);
    std::vector<const Trace*> traces;
    for (int i = 0; i < n; ++i) traces.push_back(&gTraces[static_cast<std::size_t>(i)]);
    auto key = [](const Trace* t) { return std::tie(t->frameThread, t->depth, t->pcs); };
    std::sort(traces.begin(), traces.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    std::vector<std::pair<int, const Trace*>> groups;
    for (std::size_t i = 0; i < traces.size(); ++i) {
        if (i > 0 && key(traces[i]) == key(traces[i - 1]))
            ++groups.back().first;
        else
            groups.emplace_back(1, traces[i]);
    }
    std::sort(groups.begin(), groups.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::fflush(stdout);
    for (const auto& [times, t] : groups) {
        std::printf("--- %d allocation(s) on %s\n", times, t->frameThread ? "the frame's thread" : "another thread");
        std::fflush(stdout);
        ::backtrace_symbols_fd(t->pcs.data() + 2, t->depth - 2, STDOUT_FILENO);  // past count() and malloc
    }
    gTraceCount = 0;
}

// `quality` names the graphics quality of a rendered run.
Result run(const char* scene, bool render, double seconds, const char* quality = "medium") {
    namespace fs = std::filesystem;
    const std::string tag = std::to_string(::getpid()) + (render ? std::string("-render-") + quality : "-headless");
    const fs::path prefs = fs::temp_directory_path() / ("bench-game-" + tag + ".db");
    fs::remove(prefs);
    taxi::Controller_StaticValues::ResetStatics();
    taxi::AppOptions options;
    options.headless = true;
    options.autopilot = true;
    options.prefs = prefs.string();
    options.quality = quality;
    // A screenshot path is what makes a headless run render, offscreen.
    if (render) options.screenshot = (fs::temp_directory_path() / ("bench-game-" + tag + ".png")).string();
    Result r;
    {
        taxi::Runtime rt;
        rt.random().setSeed(1);
        taxi::addPlatformServices(rt, options);
        taxi::registerScenes(rt);
        rt.registerScene(kThirteenCars, [](taxi::Runtime& runtime) {
            taxi::buildGameSceneWith(runtime, taxi::TrafficMix{.physicsCars = 12, .gliding = false});
        });
        rt.loadSceneImmediately(taxi::kStartupScene);
        rt.loadSceneImmediately(scene);
        const auto frames = static_cast<long>(seconds * 60);
        const long warmUp = static_cast<long>(kWarmUp * 60);
        long long allocationsAtWarm = 0, frameThreadAtWarm = 0;
        taxi::Renderer* renderer = rt.service<taxi::Renderer>();
        const bool trace = std::getenv("TAXI_BENCH_ALLOC_TRACE");
        // The last frame of a rendered run is read back as a screenshot: it
        // is not a steady frame (its picture is allocated), and the count
        // ends before it.
        const long countEnd = renderer ? frames - 1 : frames;
        auto endCount = [&](long i) {
            if (i <= warmUp) return;
            r.steadyFrames = i - warmUp;
            r.steadyAllocations = gAllocations.load() - allocationsAtWarm;
            r.steadyFrameThreadAllocations = tAllocations - frameThreadAtWarm;
            if (renderer) r.steadyDriverAllocations = gDriverAllocations.load();
            gClassify = false;
            gTracing = false;
        };
        const auto start = Clock::now();
        for (long i = 0; i < frames; ++i) {
            if (i == warmUp) {
                if (renderer) {
                    findDriverCode();
                    gDriverAllocations = 0;
                    gOurCount = 0;
                    gClassify = true;
                }
                allocationsAtWarm = gAllocations.load();
                frameThreadAtWarm = tAllocations;
                gTracing = trace;
            }
            if (i == countEnd) endCount(i);
            if (renderer && i + 1 == frames) renderer->captureNextFrame();
            rt.frame(1.0f / 60.0f);
        }
        if (countEnd == frames) endCount(frames);
        if (renderer) renderer->finishFrames();
        r.wall = std::chrono::duration<double>(Clock::now() - start).count();
        gClassify = false;
        gTracing = false;
        if (trace) printTraces();
        r.simulated = rt.time().timeAsDouble();
        r.deliveries = taxi::Controller_StaticValues::totalDelivery;
        r.score = taxi::Controller_StaticValues::currentScore;
        r.crashes = taxi::Controller_StaticValues::totalCrash;
        r.distance = taxi::Controller_StaticValues::totalDistance;
        rt.clear();
    }
    fs::remove(prefs);
    // The art cache the run made beside its settings.
    std::error_code gone;
    fs::remove_all(fs::path(prefs.string() + ".art"), gone);
    if (render) fs::remove(options.screenshot);
    return r;
}

void print(const char* what, const Result& r) {
    const auto perFrame = [&](long long n) {
        return r.steadyFrames ? static_cast<double>(n) / static_cast<double>(r.steadyFrames) : 0.0;
    };
    std::printf(
        "%-40s %8.1f simulated s in %7.2f wall s: %8.2f simulated s per wall s (%d deliveries, score %d, "
        "%d crashes, %d m)\n"
        "%-40s heap allocations in %lld steady frames: %lld on the frame's thread (%.4f per frame), "
        "%lld in the process (%.4f per frame)\n",
        what, r.simulated, r.wall, r.simulated / r.wall, r.deliveries, r.score, r.crashes, r.distance, "",
        r.steadyFrames, r.steadyFrameThreadAllocations, perFrame(r.steadyFrameThreadAllocations), r.steadyAllocations,
        perFrame(r.steadyAllocations));
    if (r.steadyDriverAllocations >= 0) {
        std::printf("%-40s of those, through the GL driver: %lld (%.1f per frame); ours: %lld\n", "",
                    r.steadyDriverAllocations, perFrame(r.steadyDriverAllocations),
                    r.steadyAllocations - r.steadyDriverAllocations);
        std::fflush(stdout);
        for (int i = 0; i < std::min(gOurCount.load(), kOurRoom); ++i) {
            const Trace& t = gOurs[static_cast<std::size_t>(i)];
            std::printf("--- one of ours, on %s\n", t.frameThread ? "the frame's thread" : "another thread");
            std::fflush(stdout);
            ::backtrace_symbols_fd(t.pcs.data() + 2, t.depth - 2, STDOUT_FILENO);
        }
    }
}

// The reference figure measured on this machine class: a headless race of
// 13 AI-driven cars runs at 63.6 simulated seconds per wall second. It is a
// fixed figure, not measured by this run: the ratio is as good as the
// machine is quiet and alike.
constexpr double kReferenceThirteenCars = 63.6;

void printAgainstReference(const Result& r) {
    const double rate = r.simulated / r.wall;
    std::printf(
        "%-40s %.2f times the reference's %.1f simulated s per wall s with 13 AI cars (a fixed figure measured "
        "earlier on this machine class, not in this run)\n",
        "", rate / kReferenceThirteenCars, kReferenceThirteenCars);
}

}  // namespace

int main(int argc, char** argv) {
    // Optional: simulated seconds for the headless runs (the rendered run takes
    // a quarter), then "headless" to skip the rendered runs, or "city" or
    // "cars" for one headless run alone (for a profiler).
    const double seconds = argc > 1 ? std::atof(argv[1]) : 120.0;
    const std::string only = argc > 2 ? argv[2] : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    tFrameThread = true;
    void* first[1];
    ::backtrace(first, 1);  // loads the unwinder now, not inside a traced allocation
    if (only != "cars") print("Scene_Game, headless, no renderer", run(taxi::kGameScene, false, seconds));
    if (only != "city") {
        const Result cars = run(kThirteenCars, false, seconds);
        print("13 physics cars, headless, no renderer", cars);
        printAgainstReference(cars);
    }
    if (!only.empty()) return 0;
    for (const char* quality : {"low", "medium", "high"}) {
        const Result r = run(taxi::kGameScene, true, seconds / 4, quality);
        const std::string what = std::string("Scene_Game, offscreen 1280 x 720, ") + quality;
        print(what.c_str(), r);
        // Frames are a fixed 1/60 s of simulated time.
        std::printf("%-40s %8.1f frames per wall second\n", "", 60 * r.simulated / r.wall);
    }
    return 0;
}
