// ServiceHarness: the real service on a free loopback port, in-process,
// with a settable clock, a captured log and SQLite or PostgreSQL storage.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Clock.h"
#include "ConfigWatcher.h"
#include "ReplayQueue.h"
#include "ScoreStore.h"
#include "Service.h"
#include "common/Log.h"

namespace taxi::test {

enum class Storage { Sqlite, Postgres };

/// Names the storage in parameterised test names.
std::string storageName(const ::testing::TestParamInfo<Storage>& info);

/// A clock the test moves by hand; advancing moves the wall and the steady
/// time alike, so rate limits refill without waiting.
class FakeClock final : public server::Clock {
 public:
  int64_t nowUs() const override { return now_.load(); }
  std::chrono::steady_clock::time_point steadyNow() const override {
    return std::chrono::steady_clock::time_point{} + std::chrono::hours(1) +
           std::chrono::microseconds(steadyUs_.load());
  }
  void set(int64_t us) { now_ = us; }
  void advanceSeconds(double s) {
    const auto us = static_cast<int64_t>(s * server::kUsPerSecond);
    now_ += us;
    steadyUs_ += us;
  }

 private:
  std::atomic<int64_t> now_{1'767'225'600LL * server::kUsPerSecond};  // 2026-01-01
  std::atomic<int64_t> steadyUs_{0};
};

/// A fresh temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// An empty PostgreSQL schema for one test, dropped afterwards; its URI
/// puts the schema first on the search path.
class PgSchema {
 public:
  explicit PgSchema(const std::string& baseUri);
  ~PgSchema();
  const std::string& uri() const { return uri_; }

 private:
  std::string baseUri_, name_, uri_;
};

/// The TAXI_TEST_PG URI, or empty when PostgreSQL tests are off.
std::string pgUri();
/// True under CI (CI=true), where a skipped PostgreSQL case is a failure.
bool onCi();

class ServiceHarness {
 public:
  /// `config` is the settings file text; the store is fresh.
  ServiceHarness(Storage storage, std::string config);
  /// A server on an existing database, with the device key file every
  /// server of one fleet shares.
  ServiceHarness(std::string db, std::filesystem::path deviceKey, std::string config);
  ~ServiceHarness();

  /// http://127.0.0.1:PORT + path.
  std::string url(const std::string& path) const;
  int port() const { return port_; }

  /// Stops the service, closes the store and opens both again on the same data.
  void restart();
  /// Starts the service's drain without waiting for it.
  void beginStop() { service_->stop(); }
  /// Waits for the drain to end.
  void waitStopped() {
    if (thread_.joinable()) thread_.join();
  }
  /// Rewrites the settings file (the watcher picks it up).
  void writeConfig(const std::string& text);

  /// Log lines so far.
  std::vector<std::string> logLines() const;

  FakeClock clock;
  /// The store under the service (for seeding). Rows added here bypass the
  /// service's 250 ms top-rows cache: seed before the first getscore, or
  /// advance the clock past it.
  server::ScoreStore& store() { return *store_; }
  /// The replay queue, when the settings name a replay game.
  server::ReplayQueue* replays() { return replays_.get(); }
  server::ConfigWatcher& config() { return *config_; }
  const std::string& db() const { return db_; }

 private:
  void start();
  void stop();

  TempDir dir_;
  std::unique_ptr<PgSchema> schema_;
  std::string db_;
  std::filesystem::path deviceKey_;
  std::filesystem::path configPath_;
  mutable std::mutex logMutex_;
  std::vector<std::string> lines_;
  taxi::Log log_;
  std::unique_ptr<server::ConfigWatcher> config_;
  std::unique_ptr<server::ScoreStore> store_;
  std::unique_ptr<server::ReplayQueue> replays_;
  std::unique_ptr<server::Service> service_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace taxi::test
