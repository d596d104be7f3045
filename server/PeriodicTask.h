// PeriodicTask: runs a task on a thread of its own every interval until it
// is destroyed, which stops the thread at once (between runs) and joins it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace taxi::server {

class PeriodicTask {
public:
    /// The first run is one interval after construction.
    PeriodicTask(std::chrono::milliseconds interval, std::function<void()> task);
    ~PeriodicTask();
    PeriodicTask(const PeriodicTask&) = delete;
    PeriodicTask& operator=(const PeriodicTask&) = delete;

private:
    const std::chrono::milliseconds interval_;
    const std::function<void()> task_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_;  // last: it starts once everything above is set
};

}  // namespace taxi::server
