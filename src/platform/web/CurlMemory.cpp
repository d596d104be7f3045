#include <cstring>
#include <limits>

#include "platform/core/BlockPool.h"
#include "platform/web/CurlHandles.h"

namespace taxi::detail {

namespace {

// libcurl's own allocations (handles, parsed addresses, headers, buffers)
// recycle their blocks, so a transfer like an earlier one reaches malloc no
// more. Never torn down: libcurl may free into it until the process ends.
union CurlPool {
    BlockPool pool{std::size_t{8} << 20};
    constexpr CurlPool() {}  // NOLINT: the member's own initialiser
    ~CurlPool() {}
};
constinit CurlPool gCurlPool;

void* poolMalloc(std::size_t n) { return gCurlPool.pool.allocate(n); }
void poolFree(void* p) { gCurlPool.pool.release(p); }
void* poolRealloc(void* p, std::size_t n) { return gCurlPool.pool.reallocate(p, n); }
char* poolStrdup(const char* s) {
    const std::size_t n = std::strlen(s) + 1;
    auto* copy = static_cast<char*>(gCurlPool.pool.allocate(n));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}
void* poolCalloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
    void* p = gCurlPool.pool.allocate(count * size);
    if (p) std::memset(p, 0, count * size);
    return p;
}

}  // namespace

bool initCurl() {
    return curl_global_init_mem(CURL_GLOBAL_DEFAULT, poolMalloc, poolFree, poolRealloc, poolStrdup, poolCalloc) ==
           CURLE_OK;
}

}  // namespace taxi::detail
