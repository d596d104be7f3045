/*
 * Runs queued jobs on a fixed set of threads, oldest first. enqueue() blocks while the queue is
 * full, and work() frees a place whenever it takes a job. shutdown() wakes both sides and joins
 * the workers once they have emptied the queue.
 */
#include "WorkerPool.h"

namespace taxi::server {

WorkerPool::WorkerPool(int workers, int queueCapacity)
    : capacity_(static_cast<std::size_t>(queueCapacity < 1 ? 1 : queueCapacity)) {
  for (int i = 0; i < (workers < 1 ? 1 : workers); ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> fn) {
  std::unique_lock lock(mutex_);
  space_.wait(lock, [&] { return jobs_.size() < capacity_ || stopping_; });
  jobs_.push_back(std::move(fn));
  ready_.notify_one();
}

void WorkerPool::shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
  }
  ready_.notify_all();
  space_.notify_all();
  for (auto& t : threads_) t.join();
  threads_.clear();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
      // Stopping alone does not end a worker: jobs already queued still run.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      space_.notify_one();
    }
    job();
  }
}

}  // namespace taxi::server
