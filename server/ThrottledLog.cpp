/*
 * Counts lines in a window that opens with the first line arriving a second or more after the
 * previous window began. With a budget of 20, 25 lines in one window write 20 and hold 5.
 */
#include "ThrottledLog.h"

#include <string>

namespace taxi::server {

ThrottledLog::ThrottledLog(const Log& log, const Clock& clock, int perSecond)
    : log_(log), clock_(clock), perSecond_(perSecond) {}

void ThrottledLog::line(std::string_view text) const {
    uint64_t report = 0;
    {
        std::lock_guard lock(mutex_);
        const auto now = clock_.steadyNow();
        if (now - windowStart_ >= std::chrono::seconds(1)) {
            windowStart_ = now;
            written_ = 0;
            report = held_;
            held_ = 0;
        }
        if (written_ >= perSecond_) {
            ++held_;
            return;
        }
        ++written_;
    }
    // Written after the lock is released, so log output does not block other callers' counting.
    // The report does not use up budget.
    if (report > 0) log_.line(std::to_string(report) + " rejection lines held back");
    log_.line(text);
}

}  // namespace taxi::server
