// CurlHandles: owning wrappers for libcurl's global state, multi handles and
// easy handles, so no path can leak one. Internal to the web module.
#pragma once

#include <memory>

#include <curl/curl.h>

namespace taxi::detail {

/// curl_global_init with libcurl's allocations on a recycling pool; false
/// when libcurl did not start.
bool initCurl();

/// curl_global_init / curl_global_cleanup in a pair; libcurl counts them, so
/// several owners may live at once.
class CurlGlobal {
public:
    CurlGlobal() : ok_(initCurl()) {}
    ~CurlGlobal() {
        if (ok_) curl_global_cleanup();
    }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
    [[nodiscard]] bool ok() const { return ok_; }

private:
    bool ok_;
};

struct MultiCleanup {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct EasyCleanup {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

}  // namespace taxi::detail
