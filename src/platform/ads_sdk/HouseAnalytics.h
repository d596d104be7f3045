// HouseAnalytics: the vendor's analytics on the house-ad network. Events
// wait in a bounded queue and go out in batches (by count or by age), one
// batch at a time; a batch that fails on the way stays queued for a later
// try, one the service refuses is dropped. While offline the queue keeps the
// newest `queueLimit` events, and after each failed try it is stored in the
// settings, so a run that ends offline hands its events to the next one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ads_sdk/HouseAdNetworks.h"
#include "platform/ads_sdk/LineRing.h"
#include "platform/ads_sdk/VendorAnalytics.h"
#include "platform/web/WebForm.h"

namespace taxi {

class SettingsStore;
class WebRequest;

class HouseAnalytics : public VendorAnalytics {
public:
    static constexpr const char* kEventsPath = "/adnet/events.aspx";
    /// A batch stays below the service's form size limit.
    static constexpr std::size_t kMaxBatchBytes = 6000;
    static constexpr std::size_t kMaxBatchEvents = 64;
    /// The stored setting that keeps the queue between runs.
    static constexpr const char* kQueueKey = "ads.analyticsQueue";

    /// `app` and `device` go with every batch.
    /// Takes over the events a former run stored.
    HouseAnalytics(HouseAdContext& context, std::string app, std::string device);

    void customEvent(const std::string& name, const Values& values) override;
    void gameStart() override;
    void enablePerformanceReporting() override { performance_ = true; }
    [[nodiscard]] bool performanceReporting() const override { return performance_; }
    void onSceneLoaded(std::function<void(const std::string&)> handler) override;

    /// Frame step: scene-load notices, performance figures, sending.
    void tick();

    [[nodiscard]] std::size_t queued() const { return queue_.size(); }
    [[nodiscard]] std::size_t dropped() const { return dropped_; }
    [[nodiscard]] bool sending() const { return inFlight_; }

    /// One event line, written into `line`: the escaped name, "t=" seconds
    /// since start, then "key=value" pieces (appendValue), all
    /// percent-escaped, joined by tabs.
    static void eventLine(std::string& line, std::string_view name, double seconds);
    static void appendValue(std::string& line, std::string_view key, std::string_view value);

private:
    /// The slot for a new event's line, the oldest not in flight dropped
    /// when the queue is full; null when the new one is the one dropped.
    std::string* newLine();
    /// Keeps a finished line within what a batch can carry.
    void push(std::string& line);
    void send();
    void finishBatch();
    void abandonBatch();
    /// Room for the stored queue, here and in the settings, as the ring's.
    void reserveStoredRoom(SettingsStore& settings);
    /// Writes the queue to the settings (removes it there when empty).
    void storeQueue(bool onlyIfStored);

    HouseAdContext& ctx_;
    std::string app_, device_;
    LineRing queue_;
    double oldestAt_ = 0;
    std::size_t dropped_ = 0;
    std::shared_ptr<WebRequest> request_;  // re-armed by each batch once the last one is over
    bool inFlight_ = false;
    std::size_t inFlightCount_ = 0;
    double sentAt_ = 0;
    double retryAt_ = 0;
    bool performance_ = false;
    double perfStartedAt_ = -1;
    std::uint64_t perfFrames_ = 0;
    std::vector<std::function<void(const std::string&)>> sceneHandlers_;
    std::string lastScene_;
    WebForm form_;            // app, id, events: rewritten in place for each batch
    std::string storedText_;  // the stored queue's text, reused
    std::string eventsUrl_;
};

}  // namespace taxi
