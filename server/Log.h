// Log: one-line diagnostics with a UTC time stamp. Callers never pass names,
// device identifiers or client addresses; the log holds only what went wrong.
#pragma once

#include <functional>
#include <mutex>
#include <string_view>

namespace taxi::server {

/// Thread-safe line log. The default sink is stderr; tests pass their own.
class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  /// Logs to stderr.
  Log();
  /// Logs to `sink`; the sink is called under the log's lock.
  explicit Log(Sink sink);

  /// Writes one line (a time stamp is prepended, a newline appended).
  void line(std::string_view text) const;

 private:
  Sink sink_;
  mutable std::mutex mutex_;
};

}  // namespace taxi::server
