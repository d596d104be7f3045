/*
 * Formats a request into one line on the stack, then takes the mutex to check the size cap, roll
 * the file over if needed, write and flush. The mutex guards the file handle and the running byte
 * count, which stands in for asking the file system before each write. A null handle after a
 * failed rollover turns later requests into no-ops.
 */
#include "AccessLog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "common/UtcTime.h"

namespace taxi::server {

namespace {

// Methods outside this list are logged as "other": the method is request text.
std::string_view knownMethod(std::string_view m) {
    for (std::string_view k : {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        if (m == k) return k;
    }
    return m.empty() ? "-" : "other";
}

}  // namespace

Result<std::unique_ptr<AccessLog>> AccessLog::open(const std::string& path, uint64_t capBytes) {
    // A cap of 0 turns the size check off, so rotate() is never reached for stderr and can't close
    // it.
    if (path == "-") return std::make_unique<AccessLog>(path, stderr, 0, 0);
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return fail("cannot open the access log " + path);
    std::error_code ec;
    // The count starts from what the file already holds, so lines from earlier runs use up the cap
    // too.
    const auto size = std::filesystem::file_size(path, ec);
    return std::make_unique<AccessLog>(path, f, capBytes, ec ? 0 : size);
}

AccessLog::AccessLog(std::string path, std::FILE* file, uint64_t capBytes, uint64_t size)
    : path_(std::move(path)), file_(file), cap_(capBytes), size_(size) {}

AccessLog::~AccessLog() {
    if (file_ && file_ != stderr) std::fclose(file_);
}

// The caller must hold mutex_ and have an open file_. If the rename fails, the old lines are still
// under path_, so the file is reopened for append instead of being truncated. The reopen itself
// can fail and leave file_ null.
void AccessLog::rotate() {
    std::fclose(file_);
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".1", ec);
    file_ = std::fopen(path_.c_str(), ec ? "a" : "w");
    size_ = 0;
}

void AccessLog::request(std::string_view method, std::string_view route, int status, uint64_t bytes,
                        double milliseconds, std::string_view note) {
    const std::string stamp = utcStamp(std::time(nullptr));
    const std::string_view m = knownMethod(method);
    char line[512];
    const int n = std::snprintf(line, sizeof line, "%s %.*s %.*s %d %llu %.1fms%s%.*s\n", stamp.c_str(),
                                static_cast<int>(m.size()), m.data(), static_cast<int>(route.size()), route.data(),
                                status, static_cast<unsigned long long>(bytes), milliseconds, note.empty() ? "" : " ",
                                static_cast<int>(note.size()), note.data());
    if (n <= 0) return;
    // snprintf returns the length the full text would have had, not what fitted: for a 600-byte
    // line n is 600 but len is 511, which keeps fwrite inside the buffer.
    const auto len = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1);
    std::lock_guard lock(mutex_);
    if (!file_) return;
    // Checked before writing, so a line is never split over two files: with a cap of 1000, 950
    // bytes written and a line of 60, the file rolls over first.
    if (cap_ > 0 && size_ + len > cap_) rotate();
    if (!file_) return;
    std::fwrite(line, 1, len, file_);
    std::fflush(file_);
    size_ += len;
}

}  // namespace taxi::server
