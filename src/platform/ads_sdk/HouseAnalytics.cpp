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
constexpr std::size_t kEventsField = 2;
constexpr std::size_t kAnswerRoom = 128;
}  // namespace

HouseAnalytics::HouseAnalytics(HouseAdContext& context, std::string app, std::string device)
    : ctx_(context),
      app_(std::move(app)),
      device_(std::move(device)),
      queue_(ctx_.settings.queueLimit),
      eventsUrl_(joinUrl(ctx_.settings.servicesUrl, kEventsPath)) {
    form_.addField("app", app_);
    form_.addField("id", device_);
    form_.addField("events", {});
    form_.value(kEventsField).reserve(kMaxBatchBytes);
    // The encoded form: every byte of a full batch may take three, and the
    // app and device fields come beside it.
    if (WebService* web = ctx_.web()) web->reserveFormRoom(3 * (kMaxBatchBytes + app_.size() + device_.size()) + 64);
    // Ready for the first batch: a finished request to re-arm, with room for
    // a short answer and a failure's reason.
    request_ = std::make_shared<WebRequest>(eventsUrl_, WebRequest::Kind::Text);
    request_->reserve(kAnswerRoom, kAnswerRoom);
    request_->finish(0, {});
    SettingsStore* settings = ctx_.runtime.service<SettingsStore>();
    if (!settings) return;
    for (const std::string& line : splitAll(settings->getString(kQueueKey), "\n"))
        if (!line.empty() && !queue_.full()) queue_.append() = line;
    reserveStoredRoom(*settings);
}

void HouseAnalytics::reserveStoredRoom(SettingsStore& settings) {
    storedText_.reserve(queue_.room());
    settings.reserveString(kQueueKey, queue_.room());
}

// With onlyIfStored set, nothing is written unless an earlier failure left a stored copy, so
// successful batches do not touch the settings in a run without one.
void HouseAnalytics::storeQueue(bool onlyIfStored) {
    SettingsStore* settings = ctx_.runtime.service<SettingsStore>();
    if (!settings || (onlyIfStored && !settings->hasKey(kQueueKey))) return;
    if (queue_.empty()) {
        settings->deleteKey(kQueueKey);
        return;
    }
    // Kept between stores: its room is reused.
    storedText_.clear();
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        storedText_ += queue_[i];
        storedText_ += '\n';
    }
    settings->setString(kQueueKey, storedText_);
}

// The name "start" at 12.5 seconds gives "start", a tab and "t=12.50". The slot is cleared first,
// so nothing it held before remains.
void HouseAnalytics::eventLine(std::string& line, std::string_view name, double seconds) {
    char t[32];
    std::snprintf(t, sizeof t, "t=%.2f", seconds);
    line.clear();
    appendFormEscaped(line, name);
    line += '\t';
    line += t;
}

void HouseAnalytics::appendValue(std::string& line, std::string_view key, std::string_view value) {
    line += '\t';
    appendFormEscaped(line, key);
    line += '=';
    appendFormEscaped(line, value);
}

void HouseAnalytics::customEvent(const std::string& name, const Values& values) {
    if (name.empty()) return;
    std::string* line = newLine();
    if (!line) return;
    eventLine(*line, name, ctx_.now());
    for (const auto& [key, value] : values) appendValue(*line, key, value);
    push(*line);
}

void HouseAnalytics::gameStart() {
    if (std::string* line = newLine()) {
        eventLine(*line, "gameStart", ctx_.now());
        push(*line);
    }
}

void HouseAnalytics::onSceneLoaded(std::function<void(const std::string&)> handler) {
    sceneHandlers_.push_back(std::move(handler));
}

std::string* HouseAnalytics::newLine() {
    // The age of the queue is counted from the first line put into an empty one.
    if (queue_.empty()) oldestAt_ = ctx_.now();
    // With a limit of 500 and 20 lines in flight, the line at index 20 goes. With no batch in
    // flight, that is index 0. dropped_ grows by one whether an old line or the new event is lost.
    if (queue_.full()) {
        ++dropped_;
        // The batch in flight is at the front; never drop what is being sent.
        if (inFlightCount_ >= queue_.size()) return nullptr;
        queue_.erase(inFlightCount_);
    }
    return &queue_.append();
}

// The extra byte is the line break send() adds, so a line of 6000 bytes or more is cut to 3000.
// Without this, send() would stop at such a line with an empty batch and the queue could not move
// on.
void HouseAnalytics::push(std::string& line) {
    // An event too long for any batch could never be sent.
    if (line.size() + 1 > kMaxBatchBytes) line.resize(kMaxBatchBytes / 2);
    // Room for the stored copy grows with the ring's, as lines arrive.
    if (storedText_.capacity() < queue_.room())
        if (SettingsStore* settings = ctx_.runtime.service<SettingsStore>()) reserveStoredRoom(*settings);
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
            if (std::string* line = newLine()) {
                eventLine(*line, "performance", now);
                appendValue(*line, "fps", fps);
                push(*line);
            }
            perfStartedAt_ = now;
            perfFrames_ = 0;
        }
    }
    if (inFlight_) {
        if (request_->done())
            finishBatch();
        else if (ctx_.now() - sentAt_ >= ctx_.settings.requestTimeout)
            abandonBatch();
        return;
    }
    if (queue_.empty() || ctx_.now() < retryAt_) return;
    if (queue_.size() >= ctx_.settings.batchEvents || ctx_.now() - oldestAt_ >= ctx_.settings.batchSeconds) send();
}

void HouseAnalytics::send() {
    WebService* web = ctx_.web();
    if (!web) return;
    std::string& events = form_.value(kEventsField);
    events.clear();
    std::size_t count = 0;
    // Takes lines from the front while they fit. With lines of 2000 bytes, two make 4002 with
    // their line breaks and a third would make 6003, so two go out.
    for (; count < queue_.size(); ++count) {
        const std::string& line = queue_[count];
        if (count == kMaxBatchEvents || events.size() + line.size() + 1 > kMaxBatchBytes) break;
        events += line;
        events += '\n';
    }
    web->post(request_, eventsUrl_, form_);
    inFlight_ = true;
    inFlightCount_ = count;
    sentAt_ = ctx_.now();
}

void HouseAnalytics::abandonBatch() {
    // No answer in time: the events stay queued for the next try, and for
    // the next run should this one end first.
    storeQueue(false);
    // With the count back at 0, newLine() may drop these lines again if the queue fills up before
    // the next try.
    inFlight_ = false;
    inFlightCount_ = 0;
    retryAt_ = ctx_.now() + ctx_.settings.retrySeconds;
}

void HouseAnalytics::finishBatch() {
    const long status = request_->status();
    // A status from 400 to 499 is final and the lines are popped. Any other failure goes to
    // abandonBatch(), which keeps them for another try.
    const bool refused = status >= 400 && status < 500;
    if (!request_->failed() || refused) {
        // Sent, or refused for good: either way these events are done with.
        queue_.popFront(inFlightCount_);
        if (refused) ctx_.runtime.log().line("analytics: the service refused a batch of events");
        // oldestAt_ belonged to a line that is now gone, so the remaining ones start a new wait
        // from here.
        if (!queue_.empty()) oldestAt_ = ctx_.now();
        storeQueue(true);  // what a former failure stored is partly or wholly out now
        inFlight_ = false;
        inFlightCount_ = 0;
    } else {
        abandonBatch();
    }
}

}  // namespace taxi
