// Clock: the server's own UTC time in microseconds since the Unix epoch, and
// a steady time for rate limits and log throttling. Score times come only
// from here, never from the client's date text.
#pragma once

#include <chrono>
#include <cstdint>

namespace taxi::server {

/// Source of the current UTC time; tests substitute a settable one.
class Clock {
public:
    virtual ~Clock() = default;
    /// Microseconds since 1970-01-01 00:00:00 UTC.
    virtual int64_t nowUs() const = 0;
    /// A monotonic time for intervals (rate limits); never jumps with the wall clock.
    virtual std::chrono::steady_clock::time_point steadyNow() const = 0;
};

/// The system's wall clock.
class SystemClock final : public Clock {
public:
    int64_t nowUs() const override {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
};

constexpr int64_t kUsPerSecond = 1'000'000;
constexpr int64_t kUsPerDay = 86'400 * kUsPerSecond;

}  // namespace taxi::server
