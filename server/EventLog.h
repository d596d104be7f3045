// EventLog: the analytics events the ad SDKs send, appended to one file as
// tab-separated lines "received-µs, app, device, event line". Past its size
// limit the file is renamed to "<file>.1" (replacing an older one) and a new
// one begun, so the events take at most twice the limit on disk.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "AdNetwork.h"
#include "Result.h"

namespace taxi::server {

class EventLog {
public:
    /// Opens (creating) the file for appending.
    [[nodiscard]] static Result<std::unique_ptr<EventLog>> open(const std::string& path, std::size_t maxBytes);

    /// Appends one batch and flushes it; safe from many threads.
    [[nodiscard]] Result<void> append(std::span<const StoredEvent> events);

    /// The file name the settings give, or the one beside the database: the
    /// SQLite file's name with ".events" added, "taxi-events.log" for PostgreSQL.
    static std::string pathFor(const std::string& configured, const std::string& db);

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    EventLog(std::string path, std::size_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}
    Result<void> reopen();

    std::string path_;
    std::size_t maxBytes_;
    std::size_t size_ = 0;
    std::unique_ptr<std::FILE, Closer> file_;
    std::mutex mutex_;
};

}  // namespace taxi::server
