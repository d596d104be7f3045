// Service: the one HTTP server of taxi-services with every route, its
// limits and its worker pool.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Clock.h"
#include "ConfigWatcher.h"
#include "Log.h"
#include "Result.h"
#include "ScoreStore.h"

namespace httplib {
class Server;
}

namespace taxi::server {

struct RouteContext;
class RateLimiter;
class EventLog;

class Service {
 public:
  /// The store, settings, clock and log must outlive the service. Limits
  /// are taken from the settings in force now.
  Service(ScoreStore& store, ConfigWatcher& config, const Clock& clock, const Log& log);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  /// Binds the listening socket; port 0 picks a free port. Gives the port.
  [[nodiscard]] Result<int> bind(const std::string& host, int port);

  /// Serves until stop(); returns once in-flight requests have finished.
  [[nodiscard]] Result<void> run();

  /// Stops accepting; safe from any thread, also before run() started.
  void stop();

  /// Opens the analytics events file (the settings' events_file is opened
  /// at construction; this names one when they give none).
  [[nodiscard]] Result<void> storeEventsIn(const std::string& path);

 private:
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<RateLimiter> perDevice_, perAddress_;
  std::unique_ptr<RouteContext> ctx_;
  std::unique_ptr<EventLog> events_;
  const Log& log_;
  bool bound_ = false;
  // stop() may come before run() has started listening (a signal right
  // after start); these make it wait for the listener instead of missing it.
  std::mutex runMutex_;
  bool stopping_ = false;
  std::atomic<bool> running_{false};
};

}  // namespace taxi::server
