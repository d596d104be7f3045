// AccessLog: one line per request (route, status, size, time taken) in a
// file that rolls over to FILE.1 when it reaches its size cap, so it never
// holds more than twice the cap. No address, query or field value is ever
// written, as in the diagnostic log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Result.h"

namespace taxi::server {

class AccessLog {
public:
    /// Opens (appends to) `path`; "-" writes to stderr without a cap.
    [[nodiscard]] static Result<std::unique_ptr<AccessLog>> open(const std::string& path, uint64_t capBytes);
    /// Use open(); takes ownership of `file` unless it is stderr.
    AccessLog(std::string path, std::FILE* file, uint64_t capBytes, uint64_t size);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    /// One request: `route` is a route pattern or "-", never request text.
    void request(std::string_view method, std::string_view route, int status, uint64_t bytes, double milliseconds,
                 std::string_view note = {});

private:
    void rotate();

    const std::string path_;
    std::FILE* file_;
    const uint64_t cap_;
    uint64_t size_;
    std::mutex mutex_;
};

}  // namespace taxi::server
