// Log: diagnostic lines, plain text without levels, for the game and the
// services alike. Lines go to a sink (stderr by default); tests capture them
// with LogCapture. Safe to use from several threads: each line reaches the
// sink whole, under the log's lock (so a sink must not write to its own log).
#pragma once

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace taxi {

/// Builds one text from any streamable pieces: str("speed ", 12.5, " km/h").
template <typename... Parts>
std::string str(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

/// Receives every finished line, without a trailing newline.
using LogSink = std::function<void(std::string_view line)>;

class Log {
public:
    /// Lines to stderr.
    Log();
    /// Lines to `sink`.
    explicit Log(LogSink sink);
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    /// Starts every line with its UTC time, "2027-01-03T12:00:00Z " (for
    /// long-running services whose lines are read later).
    void setTimeStamps(bool on) { stamps_ = on; }

    /// Writes one plain line (no trailing newline expected).
    void line(std::string_view text) const;

    /// Writes the pieces as one line.
    template <typename... Parts>
    void print(const Parts&... parts) const {
        line(str(parts...));
    }

    /// Replaces the sink; returns the previous one.
    LogSink setSink(LogSink sink);

    /// Number of lines written so far.
    [[nodiscard]] std::size_t count() const;

private:
    mutable std::mutex mutex_;
    LogSink sink_;
    bool stamps_ = false;
    mutable std::size_t count_ = 0;
};

/// Collects the lines written to a log while it lives, then restores the sink.
class LogCapture {
public:
    explicit LogCapture(Log& log, bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    /// True when some line contains the text.
    [[nodiscard]] bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    Log& log_;
    LogSink previous_;
    std::vector<std::string> lines_;
};

}  // namespace taxi
