/*
 * Appends batches of analytics events to a file and rotates it by size. open() creates the file
 * and reads its present length; append() then keeps the count itself, so the length is asked again
 * only on a reopen. One mutex covers rotation, write and count, so batches from different threads
 * do not mix.
 */
#include "EventLog.h"

#include <filesystem>

namespace taxi::server {

Result<std::unique_ptr<EventLog>> EventLog::open(const std::string& path, std::size_t maxBytes) {
    std::unique_ptr<EventLog> log(new EventLog(path, maxBytes));  // private constructor
    if (auto opened = log->reopen(); !opened) return fail(opened.error());
    return log;
}

std::string EventLog::pathFor(const std::string& configured, const std::string& db) {
    if (!configured.empty()) return configured;
    if (db.starts_with("postgres://") || db.starts_with("postgresql://")) return "taxi-events.log";
    return db + ".events";
}

Result<void> EventLog::reopen() {
    file_.reset(std::fopen(path_.c_str(), "ab"));
    if (!file_) return fail("cannot open the events file");
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : static_cast<std::size_t>(size);
    return {};
}

Result<void> EventLog::append(std::span<const StoredEvent> events) {
    std::string text;
    for (const StoredEvent& e : events) {
        text += std::to_string(e.receivedUs) + "\t" + e.app + "\t" + (e.device.empty() ? "-" : e.device) + "\t" +
                e.line + "\n";
    }
    std::lock_guard lock(mutex_);
    // With a limit of 100, 90 bytes in the file and a batch of 20, 110 is over and the file
    // rotates first. An empty file is not rotated, so a batch larger than the limit is still
    // written.
    if (size_ > 0 && size_ + text.size() > maxBytes_) {
        file_.reset();
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".1", ec);
        if (auto opened = reopen(); !opened) return opened;
    }
    if (!file_) return fail("the events file is not open");
    if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size() || std::fflush(file_.get()) != 0) {
        return fail("cannot write the events file");
    }
    size_ += text.size();
    return {};
}

}  // namespace taxi::server
