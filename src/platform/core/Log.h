// Log: the runtime's diagnostic lines, plain text without levels.
// Lines go to a sink (stderr by default); tests capture them with LogCapture.
#pragma once

#include <functional>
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

/// Receives every finished log line.
using LogSink = std::function<void(std::string_view line)>;

/// The runtime's log. One per runtime; components reach it through their runtime.
class Log {
public:
    Log();

    /// Writes one plain line (no trailing newline expected).
    void line(std::string_view text);

    /// Writes the pieces as one line.
    template <typename... Parts>
    void print(const Parts&... parts) { line(str(parts...)); }

    /// Replaces the sink; returns the previous one.
    LogSink setSink(LogSink sink);

    /// Number of lines written so far.
    [[nodiscard]] std::size_t count() const { return count_; }

private:
    LogSink sink_;
    std::size_t count_ = 0;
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
