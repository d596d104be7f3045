// Routes: what every handler shares, and the three groups of endpoints.
#pragma once

#include <string>
#include <string_view>

#include "Clock.h"
#include "ConfigWatcher.h"
#include "HttpMessage.h"
#include "RateLimiter.h"
#include "Router.h"
#include "ScoreStore.h"
#include "ThrottledLog.h"
#include "common/Log.h"

namespace taxi::server {

class ReplayQueue;
class EventLog;
class DeviceKeys;
}  // namespace taxi::server

namespace taxi::server {

/// State the handlers reach; owned by the Service, alive while it serves.
struct RouteContext {
    ScoreStore& store;
    ConfigWatcher& config;
    const Clock& clock;
    const Log& log;
    const ThrottledLog& rejections;  ///< for lines a flood of bad requests would repeat
    RateLimiter& perDevice;
    RateLimiter& perAddress;
    RateLimiter& perAddressReads;
    RateLimiter& perAddressEvents;
    std::string fallbackUrl;  ///< public URL when the settings name none
    BoardSettings board;
    EventLog* events = nullptr;              ///< where analytics batches go; null: they are refused with 503
    const DeviceKeys* deviceKeys = nullptr;  ///< null: registration and proofs answer 503
    ReplayQueue* replays = nullptr;          ///< null: recordings sent with scores are not replayed
    /// The savescore limits, also for buckets kept in a store that shares them.
    RateRule deviceRule, addressRule;

    /// Base of the links handed to clients.
    std::string publicUrl(const Settings& settings) const {
        return settings.config.publicUrl.empty() ? fallbackUrl : settings.config.publicUrl;
    }
};

/// Answers a bad request: sets the status and a short text body, and logs
/// one (throttled) line with the route and reason only (never field values,
/// names, device identifiers or addresses).
void reject(const RouteContext& ctx, HttpResponse& res, int status, std::string_view route, std::string_view reason);

/// Takes one request of `key` from `limiter`; when refused, answers 429 with
/// Retry-After and gives false.
bool withinLimit(const RouteContext& ctx, RateLimiter& limiter, char kind, std::string_view key, HttpResponse& res,
                 std::string_view route, std::string_view which);

/// A plain-text answer.
void sendText(HttpResponse& res, std::string body);

/// savescore and getscore.
void addScoreRoutes(Router& router, RouteContext& ctx);
/// The ad probe and the three priority lists.
void addAdRoutes(Router& router, RouteContext& ctx);
/// The house-ad network: ads for the two SDKs and their analytics batches.
void addAdNetworkRoutes(Router& router, RouteContext& ctx);
/// The promotion feed, its pictures, friend links, pages and /healthz.
void addLinkRoutes(Router& router, RouteContext& ctx);

}  // namespace taxi::server
