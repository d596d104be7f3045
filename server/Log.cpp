/*
 * Each line is put together in full before the lock is taken, so threads wait for one another only
 * while the sink writes and lines never interleave.
 */
#include "Log.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace taxi::server {

Log::Log()
    : sink_([](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
      }) {}

Log::Log(Sink sink) : sink_(std::move(sink)) {}

void Log::line(std::string_view text) const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ ", &tm);
  std::string out = stamp;
  out += text;
  out += '\n';
  std::lock_guard lock(mutex_);
  sink_(out);
}

}  // namespace taxi::server
