#include "RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace taxi::server {

RateLimiter::RateLimiter(RateRule rule, std::size_t maxKeys)
    : capacity_(rule.count),
      perSecond_(rule.count / std::chrono::duration<double>(rule.window).count()),
      window_(rule.window),
      maxKeys_(maxKeys) {}

void RateLimiter::sweep(Time now) {
    // A bucket that has refilled is the same as no bucket.
    std::erase_if(buckets_, [&](const auto& entry) {
        const double age = std::chrono::duration<double>(now - entry.second.last).count();
        return entry.second.tokens + age * perSecond_ >= capacity_;
    });
    lastSweep_ = now;
}

RateLimiter::Decision RateLimiter::take(std::string_view key, Time now) {
    const uint64_t id = std::hash<std::string_view>{}(key);
    std::lock_guard lock(mutex_);
    // Idle keys are forgotten within about two windows, so the table never
    // holds a trace of a device or address for long.
    if (now - lastSweep_ >= window_) sweep(now);
    auto it = buckets_.find(id);
    if (it == buckets_.end()) {
        // Sweeping is linear, so a table kept full by a flood is swept at most
        // once per token interval rather than on every new key.
        if (buckets_.size() >= maxKeys_ &&
            std::chrono::duration<double>(now - lastSweep_).count() * perSecond_ >= 1.0) {
            sweep(now);
        }
        if (buckets_.size() >= maxKeys_) {
            // Refusing is the safe side: forgetting a key would reset its limit.
            const auto wait = std::ceil(1.0 / perSecond_);
            return {false, std::chrono::seconds(std::max<long>(1, static_cast<long>(wait)))};
        }
        it = buckets_.emplace(id, Bucket{capacity_, now}).first;
    }
    Bucket& b = it->second;
    const double age = std::chrono::duration<double>(now - b.last).count();
    b.tokens = std::min(capacity_, b.tokens + std::max(0.0, age) * perSecond_);
    b.last = now;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return {};
    }
    const double wait = std::ceil((1.0 - b.tokens) / perSecond_);
    return {false, std::chrono::seconds(std::max<long>(1, static_cast<long>(wait)))};
}

}  // namespace taxi::server
