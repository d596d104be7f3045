// ThrottledLog: the rejection lines of the log, at most a few per second.
// A flood of bad requests would otherwise write one line each; what is held
// back is counted and reported in one line once lines flow again.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "Clock.h"
#include "common/Log.h"

namespace taxi::server {

class ThrottledLog {
public:
    /// At most `perSecond` lines in each second of `clock`'s steady time. The
    /// log and the clock must outlive this.
    ThrottledLog(const Log& log, const Clock& clock, int perSecond = 20);

    /// Writes the line unless this second's budget is spent.
    void line(std::string_view text) const;

private:
    const Log& log_;
    const Clock& clock_;
    const int perSecond_;
    mutable std::mutex mutex_;
    mutable std::chrono::steady_clock::time_point windowStart_{};
    mutable int written_ = 0;
    mutable uint64_t held_ = 0;
};

}  // namespace taxi::server
