/*
 * Waits and runs the task in turn on one thread; a stop request cuts the wait short.
 */
#include "PeriodicTask.h"

namespace taxi::server {

PeriodicTask::PeriodicTask(std::chrono::milliseconds interval, std::function<void()> task)
    : interval_(interval), task_(std::move(task)), thread_([this](std::stop_token stop) {
          std::unique_lock lock(mutex_);
          // False means the interval passed without a stop.
          while (!wake_.wait_for(lock, stop, interval_, [&] { return stop.stop_requested(); })) {
              lock.unlock();
              task_();
              lock.lock();
          }
      }) {}

PeriodicTask::~PeriodicTask() {
    // Wakes the wait through its token; a run in progress finishes first.
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace taxi::server
