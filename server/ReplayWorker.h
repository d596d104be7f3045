// ReplayWorker: what `taxi-services --replay-worker` runs. Threads claim jobs
// of the replay queue and replay each in a process of its own: the game
// binary of the [replay] settings, headless (`taxi --headless --replay FILE
// --prefs FILE --report`), run without a shell in a private folder, under a
// CPU-time and an address-space limit and a wall-clock deadline. A row is
// verified when the replay finishes every round and reaches its score.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"
#include "Config.h"
#include "ConfigWatcher.h"
#include "ReplayQueue.h"
#include "common/Log.h"

namespace taxi::server {

/// What one replay came to.
struct ReplayRun {
    bool verified = false;
    std::string outcome;  ///< "reached 600 of 600", "cpu limit", "unknown build", ...
    int64_t score = 0;    ///< the score the replay reached
    int64_t frames = 0;   ///< frames it played (60 a simulated second)
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

/// Replays one job's recording in its own process under the settings' limits.
[[nodiscard]] ReplayRun runReplay(const ReplaySettings& settings, const ReplayJob& job);

class ReplayWorker {
public:
    /// The queue, settings, clock and log must outlive the worker; `name`
    /// tells this process's claims from others' (host and process id).
    ReplayWorker(ReplayQueue& queue, ConfigWatcher& config, const Clock& clock, const Log& log, std::string name);
    ~ReplayWorker();
    ReplayWorker(const ReplayWorker&) = delete;
    ReplayWorker& operator=(const ReplayWorker&) = delete;

    /// Starts `workers` threads of the settings in force.
    void start();
    /// Claims no more jobs; waits for the replays under way.
    void stop();
    /// Jobs finished so far.
    [[nodiscard]] int64_t finished() const { return finished_.load(); }

private:
    void loop(int index);
    void pause(std::chrono::milliseconds wait);

    ReplayQueue& queue_;
    ConfigWatcher& config_;
    const Clock& clock_;
    const Log& log_;
    std::string name_;
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> finished_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
};

/// This process's worker name: host name and process id.
[[nodiscard]] std::string replayWorkerName();

}  // namespace taxi::server
