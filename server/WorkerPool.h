// WorkerPool: the request threads behind the HTTP server. Unlike the
// library's own pool its queue is bounded: when every thread is busy and the
// queue is full, the accept loop waits and further clients wait in the
// kernel's listen backlog instead of piling up in memory.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace taxi::server {

class WorkerPool final : public httplib::TaskQueue {
 public:
  /// `workers` threads; at most `queueCapacity` connections wait for one.
  WorkerPool(int workers, int queueCapacity);
  ~WorkerPool() override;

  /// Queues one connection; blocks while the queue is full.
  void enqueue(std::function<void()> fn) override;
  /// Runs what is queued, then joins the threads.
  void shutdown() override;

 private:
  void work();

  const std::size_t capacity_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable ready_, space_;
  bool stopping_ = false;
};

}  // namespace taxi::server
