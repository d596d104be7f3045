// RateLimiter: token buckets keyed by device identifier or client address.
// Keys are kept as 64-bit hashes, so the table holds no identifier in clear.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "Config.h"

namespace taxi::server {

class RateLimiter {
public:
    using Time = std::chrono::steady_clock::time_point;

    /// The answer to one request.
    struct Decision {
        bool allowed = true;
        std::chrono::seconds retryAfter{0};  ///< whole seconds, at least 1 when refused
    };

    /// `rule.count` requests per `rule.window` per key, bursts up to the count;
    /// at most `maxKeys` keys are tracked at once.
    RateLimiter(RateRule rule, std::size_t maxKeys);

    /// Takes one request for `key` at `now`.
    Decision take(std::string_view key, Time now);

private:
    struct Bucket {
        double tokens;
        Time last;
    };
    void sweep(Time now);

    const double capacity_;
    const double perSecond_;
    const std::chrono::milliseconds window_;
    const std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<uint64_t, Bucket> buckets_;
    Time lastSweep_{};
};

}  // namespace taxi::server
