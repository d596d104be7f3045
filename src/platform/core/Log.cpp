/*
 * Counts each line and hands it to a replaceable sink. LogCapture swaps in a sink of its own and
 * puts the old one back on destruction, so nested captures must end in reverse order and the log
 * must outlive them.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace taxi {

namespace {
void writeStderr(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}
}  // namespace

Log::Log() : sink_(writeStderr) {}

void Log::line(std::string_view text) {
    ++count_;
    if (sink_) sink_(text);
}

LogSink Log::setSink(LogSink sink) {
    LogSink previous = std::move(sink_);
    sink_ = std::move(sink);
    return previous;
}

LogCapture::LogCapture(Log& log, bool echo) : log_(log) {
    previous_ = log_.setSink(nullptr);
    // A copy, because previous_ must stay intact for the destructor to restore.
    LogSink forward = echo ? previous_ : LogSink{};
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
