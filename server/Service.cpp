/*
 * Builds one HTTP server around a given score store and passes calls on to its transport. The
 * constructor reads the settings, wraps the store in a cache, and gathers it with the clock, logs
 * and rate limiters in one context, with which the score, ad and link routes are registered. The
 * later setters put an events file, device keys or a replay queue into that same context. bind()
 * comes before run(), since the port it learns completes the fallback address.
 */
#include "Service.h"

#include "BoardRefresher.h"
#include "CachedScoreStore.h"
#include "DeviceKeys.h"
#include "EventLog.h"
#include "HttpServer.h"
#include "RateLimiter.h"
#include "Router.h"
#include "Routes.h"
#include "StaticFiles.h"
#include "StoreUpkeep.h"
#include "ThrottledLog.h"

namespace taxi::server {

Service::Service(ScoreStore& store, ConfigWatcher& config, const Clock& clock, const Log& log, AccessLog* access)
    : log_(log) {
    const auto settings = config.current();
    const Limits& limits = settings->config.limits;
    store_ = std::make_unique<CachedScoreStore>(store, clock);
    rejections_ = std::make_unique<ThrottledLog>(log, clock);
    perDevice_ = std::make_unique<RateLimiter>(limits.perDevice, limits.rateKeys);
    perAddress_ = std::make_unique<RateLimiter>(limits.perAddress, limits.rateKeys);
    perAddressReads_ = std::make_unique<RateLimiter>(limits.perAddressReads, limits.rateKeys);
    perAddressEvents_ = std::make_unique<RateLimiter>(limits.perAddressEvents, limits.rateKeys);
    // Each pointer is dereferenced here, so the cache, the throttled log and the four limiters
    // must be made before this line.
    ctx_ = std::make_unique<RouteContext>(RouteContext{*store_, config, clock, log, *rejections_, *perDevice_,
                                                       *perAddress_, *perAddressReads_, *perAddressEvents_, "",
                                                       settings->config.board});
    ctx_->deviceRule = limits.perDevice;
    ctx_->addressRule = limits.perAddress;
    router_ = std::make_unique<Router>();
    addScoreRoutes(*router_, *ctx_);
    addAdRoutes(*router_, *ctx_);
    addLinkRoutes(*router_, *ctx_);
    addAdNetworkRoutes(*router_, *ctx_);
    // Through the cache, so deleted rows leave the cached top rows too.
    upkeep_ =
        std::make_unique<StoreUpkeep>(*store_, clock, log, settings->config.retentionDays, std::chrono::minutes(1));
    if (store_->sharesBoards()) {
        boards_ = std::make_unique<BoardRefresher>(*store_, clock, log, settings->config.board,
                                                   std::chrono::milliseconds(500));
    }
    http_ = std::make_unique<HttpServer>(*router_, limits, log, *rejections_, access);
    // A constructor has no result to give, so a file that cannot be opened is only logged and the
    // server starts without it.
    if (const std::string& file = settings->config.eventsFile; !file.empty()) {
        if (auto r = storeEventsIn(file); !r) log_.line(r.error());
    }
    if (const std::string& file = settings->config.deviceKeyFile; !file.empty()) {
        if (auto r = keepDeviceKeyIn(file); !r) log_.line(r.error());
    }
}

// A key file that fails to open returns before the context is touched, so whatever it held stays
// in force.
Result<void> Service::keepDeviceKeyIn(const std::string& path) {
    auto keys = DeviceKeys::openOrCreate(path);
    if (!keys) return fail(keys.error());
    deviceKeys_ = std::make_unique<DeviceKeys>(std::move(keys).value());
    ctx_->deviceKeys = deviceKeys_.get();
    return {};
}

Result<void> Service::serveWebFolder(const std::string& folder) {
    auto files = StaticFiles::open(folder);
    if (!files) return fail(files.error());
    web_ = std::make_unique<StaticFiles>(std::move(files).value());
    addStaticRoutes(*router_, *web_);
    return {};
}

Result<void> Service::storeEventsIn(const std::string& path) {
    auto opened = EventLog::open(path, ctx_->config.current()->config.eventsMaxBytes);
    if (!opened) return fail(opened.error());
    events_ = std::move(opened).value();
    ctx_->events = events_.get();
    return {};
}

void Service::acceptReplays(ReplayQueue& queue) { ctx_->replays = &queue; }

// Defaulted here and not in the header: deleting through unique_ptr needs the complete types,
// which the header only declares.
Service::~Service() = default;

Result<int> Service::bind(const std::string& host, int port) {
    auto bound = http_->bind(host, port);
    if (!bound) return bound;
    const bool wildcard = host == "0.0.0.0" || host == "::" || host.empty();
    const std::string shown = wildcard ? "127.0.0.1" : host.find(':') != std::string::npos ? "[" + host + "]" : host;
    ctx_->fallbackUrl = "http://" + shown + ":" + std::to_string(bound.value());
    if (wildcard && ctx_->config.current()->config.publicUrl.empty()) {
        log_.line("listening on all addresses without public_url: feed links name 127.0.0.1");
    }
    return bound;
}

Result<void> Service::run() { return http_->run(); }

void Service::stop() { http_->stop(); }

}  // namespace taxi::server
