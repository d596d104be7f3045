// Addresses from answers (feed pictures, store links, redirects): the one
// rule for what the web layer fetches or opens, and the service address join.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/web/ServicesUrl.h"
#include "platform/web/WebUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    if (taxi::isWebUrl(url)) {
        if (url.size() > taxi::kMaxUrlLength) __builtin_trap();
        (void)taxi::joinUrl(url, "/links/iconads.aspx");
    }
    return 0;
}
