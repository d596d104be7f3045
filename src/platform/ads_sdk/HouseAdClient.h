// HouseAdClient: asks the house-ad network (taxi-services) for one ad and
// downloads its picture, within a time limit of its own: a network that does
// not answer in time is a failure, never a wait without end. Answers are
// handed over from pump(), which the frame calls, never inside fetch().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdScreen.h"
#include "platform/ads_sdk/HouseAd.h"

namespace taxi {

class Log;
class WebRequest;
class WebService;

struct AdFetch {
    enum class Outcome { Filled, NoFill, Error, Timeout };
    Outcome outcome = Outcome::Error;
    FetchedAd ad;
    std::string message;  ///< why it failed, for the SDK's error text
};

class HouseAdClient {
public:
    static constexpr const char* kAdPath = "/adnet/ad.aspx";
    using Done = std::function<void(AdFetch)>;

    /// `baseUrl` is the services' address; `timeoutSeconds` bounds the
    /// answer and the picture together, in unscaled seconds of the run.
    HouseAdClient(std::string baseUrl, double timeoutSeconds) : base_(std::move(baseUrl)), timeout_(timeoutSeconds) {}

    /// Starts asking network `network` for an ad of `kind` for `unit`.
    void fetch(WebService* web, int network, AdKind kind, const std::string& unit, const std::string& app, double now,
               Done done);
    /// GETs `path` on the services; `done(true)` on a good answer in time.
    void check(WebService* web, const std::string& path, double now, std::function<void(bool)> done);
    /// Hands over what finished or ran out of time by `now`.
    void pump(WebService* web, Log& log, double now);

    [[nodiscard]] std::size_t pending() const { return pending_.size(); }
    [[nodiscard]] double timeoutSeconds() const { return timeout_; }

private:
    struct Pending {
        std::shared_ptr<WebRequest> request;
        double deadline;
        bool picture = false;  ///< the request is the ad's picture
        AdKind kind = AdKind::Banner;
        FetchedAd ad;
        Done done;
        std::function<void(bool)> checked;
    };
    /// One step of a pending fetch whose request ended; true when it is over.
    bool advance(Pending& p, WebService* web, Log& log, std::vector<std::function<void()>>& calls);

    std::string base_;
    double timeout_;
    std::vector<Pending> pending_;
};

}  // namespace taxi
