#include "platform/ads_sdk/HouseAnalytics.h"

#include <cstdio>

#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/AnswerText.h"
#include "platform/web/ServicesUrl.h"
#include "platform/web/WebService.h"

namespace taxi {

namespace {
constexpr double kPerformancePeriod = 60;
}

HouseAnalytics::HouseAnalytics(HouseAdContext& context, std::string app, std::string device)
    : ctx_(context), app_(std::move(app)), device_(std::move(device)) {
    const SettingsStore* settings = ctx_.runtime.service<SettingsStore>();
    if (!settings) return;
    for (std::string& line : splitAll(settings->getString(kQueueKey), "\n"))
        if (!line.empty() && queue_.size() < ctx_.settings.queueLimit) queue_.push_back(std::move(line));
}

void HouseAnalytics::storeQueue(bool onlyIfStored) {
    SettingsStore* settings = ctx_.runtime.service<SettingsStore>();
    if (!settings || (onlyIfStored && !settings->hasKey(kQueueKey))) return;
    if (queue_.empty()) {
        settings->deleteKey(kQueueKey);
        return;
    }
    // Kept between stores: its room is reused.
    storedText_.clear();
    for (const std::string& line : queue_) {
        storedText_ += line;
        storedText_ += '\n';
    }
    settings->setString(kQueueKey, storedText_);
}

std::string HouseAnalytics::eventLine(const std::string& name, double seconds, const Values& values) {
    char t[32];
    std::snprintf(t, sizeof t, "t=%.2f", seconds);
    std::string line = formEscape(name);
    line += '\t';
    line += t;
    for (const auto& [key, value] : values) {
        line += '\t';
        line += formEscape(key);
        line += '=';
        line += formEscape(value);
    }
    return line;
}

void HouseAnalytics::customEvent(const std::string& name, const Values& values) {
    if (name.empty()) return;
    push(eventLine(name, ctx_.now(), values));
}

void HouseAnalytics::gameStart() { push(eventLine("gameStart", ctx_.now(), {})); }

void HouseAnalytics::onSceneLoaded(std::function<void(const std::string&)> handler) {
    sceneHandlers_.push_back(std::move(handler));
}

void HouseAnalytics::push(std::string line) {
    // An event too long for any batch could never be sent.
    if (line.size() + 1 > kMaxBatchBytes) line.resize(kMaxBatchBytes / 2);
    if (queue_.empty()) oldestAt_ = ctx_.now();
    queue_.push_back(std::move(line));
    while (queue_.size() > ctx_.settings.queueLimit) {
        // The batch in flight is at the front; never drop what is being sent.
        if (inFlightCount_ > 0 && queue_.size() <= inFlightCount_) break;
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(inFlightCount_));
        ++dropped_;
    }
}

void HouseAnalytics::tick() {
    const std::string& scene = ctx_.runtime.activeScene();
    if (scene != lastScene_) {
        lastScene_ = scene;
        for (const auto& h : sceneHandlers_) h(scene);
    }
    if (performance_) {
        const double now = ctx_.now();
        if (perfStartedAt_ < 0) perfStartedAt_ = now;
        ++perfFrames_;
        if (now - perfStartedAt_ >= kPerformancePeriod) {
            char fps[32];
            std::snprintf(fps, sizeof fps, "%.1f", static_cast<double>(perfFrames_) / (now - perfStartedAt_));
            push(eventLine("performance", now, {{"fps", fps}}));
            perfStartedAt_ = now;
            perfFrames_ = 0;
        }
    }
    if (inFlight_) {
        if (inFlight_->done()) finishBatch();
        else if (ctx_.now() - sentAt_ >= ctx_.settings.requestTimeout) abandonBatch();
        return;
    }
    if (queue_.empty() || ctx_.now() < retryAt_) return;
    if (queue_.size() >= ctx_.settings.batchEvents || ctx_.now() - oldestAt_ >= ctx_.settings.batchSeconds) send();
}

void HouseAnalytics::send() {
    WebService* web = ctx_.web();
    if (!web) return;
    // Kept between batches: their room is reused.
    events_.clear();
    std::size_t count = 0;
    for (const std::string& line : queue_) {
        if (count == kMaxBatchEvents || events_.size() + line.size() + 1 > kMaxBatchBytes) break;
        events_ += line;
        events_ += '\n';
        ++count;
    }
    if (eventsUrl_.empty()) eventsUrl_ = joinUrl(ctx_.settings.servicesUrl, kEventsPath);
    WebForm form;
    form.addField("app", app_);
    form.addField("id", device_);
    form.addField("events", events_);
    inFlight_ = web->post(eventsUrl_, form);
    inFlightCount_ = count;
    sentAt_ = ctx_.now();
}

void HouseAnalytics::abandonBatch() {
    // No answer in time: the events stay queued for the next try, and for
    // the next run should this one end first.
    storeQueue(false);
    inFlight_.reset();
    inFlightCount_ = 0;
    retryAt_ = ctx_.now() + ctx_.settings.retrySeconds;
}

void HouseAnalytics::finishBatch() {
    const long status = inFlight_->status();
    const bool refused = status >= 400 && status < 500;
    if (!inFlight_->failed() || refused) {
        // Sent, or refused for good: either way these events are done with.
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(inFlightCount_));
        if (refused) ctx_.runtime.log().line("analytics: the service refused a batch of events");
        if (!queue_.empty()) oldestAt_ = ctx_.now();
        storeQueue(true);  // what a former failure stored is partly or wholly out now
        inFlight_.reset();
        inFlightCount_ = 0;
    } else {
        abandonBatch();
    }
}

}  // namespace taxi
