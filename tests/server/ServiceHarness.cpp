/*
 * Runs the real server inside the test process and takes it down again. Either constructor settles
 * the database, the device key path and the settings file, then start() opens the watcher, the
 * store, an optional replay queue and the service, in that order, and runs the service on its own
 * thread. stop() releases them so that nothing goes before its user. The paths outlive a stop,
 * which is how restart() finds the same data.
 */
#include "ServiceHarness.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <pqxx/pqxx>
#include <random>

#include "HttpClient.h"
#include "OpenStore.h"

namespace taxi::test {

std::string storageName(const ::testing::TestParamInfo<Storage>& info) {
  return info.param == Storage::Sqlite ? "Sqlite" : "Postgres";
}

namespace {

std::string randomHex() {
  std::random_device rd;
  std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(getpid()));
  // Sixteen hex digits and the closing NUL.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(gen()));
  return text;
}

}  // namespace

TempDir::TempDir() : path_(std::filesystem::temp_directory_path() / ("taxi-services-test-" + randomHex())) {
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload reports failure without throwing, as a destructor must.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string pgUri() {
  const char* uri = std::getenv("TAXI_TEST_PG");
  return uri ? uri : "";
}

bool onCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}

PgSchema::PgSchema(const std::string& baseUri) : baseUri_(baseUri), name_("t_" + randomHex()) {
  pqxx::connection c(baseUri_);
  pqxx::work w(c);
  w.exec("CREATE SCHEMA " + w.quote_name(name_));
  w.commit();
  // Every connection opened with this URI starts in the schema. %3D is an encoded "=", and the
  // name needs no escaping, being "t_" and hex digits.
  uri_ = baseUri_ + (baseUri_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_;
}

PgSchema::~PgSchema() {
  // An exception leaving a destructor would end the whole test program.
  try {
    pqxx::connection c(baseUri_);
    pqxx::work w(c);
    w.exec("DROP SCHEMA " + w.quote_name(name_) + " CASCADE");
    w.commit();
  } catch (const std::exception&) {
    // Leftover schemas only cost space in a throwaway cluster.
  }
}

ServiceHarness::ServiceHarness(Storage storage, std::string config)
    : log_([this](std::string_view line) {
        std::lock_guard lock(logMutex_);
        lines_.emplace_back(line);
      }) {
  if (storage == Storage::Postgres) {
    schema_ = std::make_unique<PgSchema>(pgUri());
    db_ = schema_->uri();
  } else {
    db_ = (dir_.path() / "scores.db").string();
  }
  deviceKey_ = dir_.path() / "device.key";
  configPath_ = dir_.path() / "services.conf";
  writeConfig(config);
  start();
}

// The database and key belong to the caller: this harness's own directory holds just the settings
// file, so destroying it leaves both in place.
ServiceHarness::ServiceHarness(std::string db, std::filesystem::path deviceKey, std::string config)
    : db_(std::move(db)), deviceKey_(std::move(deviceKey)), log_([this](std::string_view line) {
        std::lock_guard lock(logMutex_);
        lines_.emplace_back(line);
      }) {
  configPath_ = dir_.path() / "services.conf";
  writeConfig(config);
  start();
}

ServiceHarness::~ServiceHarness() { stop(); }

void ServiceHarness::writeConfig(const std::string& text) {
  // Write then rename, so the watcher never reads a half-written file.
  const auto tmp = configPath_.string() + ".tmp";
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the rename.
  std::ofstream(tmp) << text;
  std::filesystem::rename(tmp, configPath_);
}

void ServiceHarness::start() {
  auto config = server::ConfigWatcher::start(configPath_.string(), log_);
  ASSERT_TRUE(config) << config.error();
  config_ = std::move(config).value();
  auto store = server::openStore(db_, config_->current()->config.limits.connections());
  ASSERT_TRUE(store) << store.error();
  store_ = std::move(store).value();
  service_ = std::make_unique<server::Service>(*store_, *config_, clock, log_);
  // As the server's main does: with a replay game set, recordings are queued.
  if (!config_->current()->config.replay.game.empty()) {
    auto queue = server::openReplayQueue(db_);
    ASSERT_TRUE(queue) << queue.error();
    replays_ = std::move(queue).value();
    service_->acceptReplays(*replays_);
  }
  auto keys = service_->keepDeviceKeyIn(deviceKey_.string());
  ASSERT_TRUE(keys) << keys.error();
  // Port 0 lets the system pick a free port, so a restart may change it: call url() again
  // afterwards.
  auto port = service_->bind("127.0.0.1", 0);
  ASSERT_TRUE(port) << port.error();
  port_ = port.value();
  thread_ = std::thread([this] { (void)service_->run(); });
  // listen_after_bind() starts accepting soon after the thread starts.
  for (int i = 0; i < 200 && httpGet(url("/healthz")).status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The thread must end before the service goes, and the service before the store, queue and
// settings it was given by reference. The checks allow a second call or a start that failed
// halfway.
void ServiceHarness::stop() {
  if (service_) service_->stop();
  if (thread_.joinable()) thread_.join();
  service_.reset();
  replays_.reset();
  store_.reset();
  config_.reset();
}

void ServiceHarness::restart() {
  stop();
  start();
}

std::string ServiceHarness::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ServiceHarness::logLines() const {
  std::lock_guard lock(logMutex_);
  return lines_;
}

}  // namespace taxi::test
