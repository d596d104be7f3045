/*
 * Passes lines to a replaceable sink under one mutex, which also guards the line count. LogCapture
 * builds on setSink(): it puts its own collector in place and hands the earlier sink back when
 * destroyed.
 */
#include "common/Log.h"

#include <cstdio>
#include <ctime>

#include "common/UtcTime.h"

namespace taxi {

namespace {
void writeStderr(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}
}  // namespace

Log::Log() : sink_(writeStderr) {}

Log::Log(LogSink sink) : sink_(std::move(sink)) {}

void Log::line(std::string_view text) const {
    std::lock_guard lock(mutex_);
    ++count_;
    // A line is counted even when there is no sink to take it.
    if (!sink_) return;
    if (!stamps_) {
        sink_(text);
        return;
    }
    std::string stamped = utcStamp(std::time(nullptr));
    stamped += ' ';
    stamped += text;
    sink_(stamped);
}

LogSink Log::setSink(LogSink sink) {
    std::lock_guard lock(mutex_);
    LogSink previous = std::move(sink_);
    sink_ = std::move(sink);
    return previous;
}

std::size_t Log::count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

LogCapture::LogCapture(Log& log, bool echo) : log_(log) {
    // The old sink has to be fetched before the new one is built, since the collector may forward
    // to it.
    previous_ = log_.setSink(nullptr);
    LogSink forward = echo ? previous_ : LogSink{};
    // The collector holds a pointer to this object, so the capture must stay in place, and the log
    // must outlive it.
    log_.setSink([this, forward](std::string_view line) {
        lines_.emplace_back(line);
        if (forward) forward(line);
    });
}

LogCapture::~LogCapture() { log_.setSink(std::move(previous_)); }

bool LogCapture::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace taxi
