// Service: taxi-services as one HTTP server: every route, its rate limits
// and the transport they are served on.
#pragma once

#include <memory>
#include <string>

#include "AccessLog.h"
#include "Clock.h"
#include "ConfigWatcher.h"
#include "Result.h"
#include "ScoreStore.h"
#include "common/Log.h"

namespace taxi::server {

struct RouteContext;
class RateLimiter;
class Router;
class HttpServer;
class ThrottledLog;
class CachedScoreStore;
class EventLog;
class DeviceKeys;
class StoreUpkeep;
class ReplayQueue;
class BoardRefresher;
class StaticFiles;

class Service {
public:
    /// The store, settings, clock, log and access log (null: none) must
    /// outlive the service. Limits are taken from the settings in force now.
    Service(ScoreStore& store, ConfigWatcher& config, const Clock& clock, const Log& log, AccessLog* access = nullptr);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    /// Binds the listening socket; port 0 picks a free port. Gives the port.
    [[nodiscard]] Result<int> bind(const std::string& host, int port);

    /// Serves until stop() has drained: returns once every request received
    /// has been answered.
    [[nodiscard]] Result<void> run();

    /// Stops accepting and drains; safe from any thread, also before run().
    void stop();

    /// Opens the analytics events file (the settings' events_file is opened
    /// at construction; this names one when they give none).
    [[nodiscard]] Result<void> storeEventsIn(const std::string& path);

    /// Reads (or makes) the key registered devices' secrets derive from (the
    /// settings' device_key_file is opened at construction; this names one
    /// when they give none).
    [[nodiscard]] Result<void> keepDeviceKeyIn(const std::string& path);

    /// Queues the round recordings sent with scores for replay workers (the
    /// queue must outlive the service); without, scores are stored unverified.
    void acceptReplays(ReplayQueue& queue);

    /// Serves the browser build's page from `folder` under /play/ (before run()).
    [[nodiscard]] Result<void> serveWebFolder(const std::string& folder);

private:
    std::unique_ptr<CachedScoreStore> store_;
    std::unique_ptr<ThrottledLog> rejections_;
    std::unique_ptr<RateLimiter> perDevice_, perAddress_, perAddressReads_, perAddressEvents_;
    std::unique_ptr<RouteContext> ctx_;
    std::unique_ptr<EventLog> events_;
    std::unique_ptr<DeviceKeys> deviceKeys_;
    std::unique_ptr<StoreUpkeep> upkeep_;
    std::unique_ptr<BoardRefresher> boards_;  ///< only for a store with shared boards
    std::unique_ptr<StaticFiles> web_;
    // Last, so the transport and its workers go before what the handlers use.
    std::unique_ptr<Router> router_;
    std::unique_ptr<HttpServer> http_;
    const Log& log_;
};

}  // namespace taxi::server
