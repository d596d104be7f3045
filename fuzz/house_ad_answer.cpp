// The house-ad network's answer to an ad request.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ads_sdk/HouseAd.h"
#include "platform/web/WebUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto answer = taxi::readHouseAdAnswer({reinterpret_cast<const char*>(data), size});
    if (answer.kind == taxi::HouseAdAnswer::Kind::Ad) {
        // Only web addresses are ever downloaded or opened.
        if (!taxi::isWebUrl(answer.ad.picture) || !taxi::isWebUrl(answer.ad.link)) __builtin_trap();
        if (answer.ad.seconds < 1 || answer.ad.seconds > 120 || answer.ad.title.size() > 120) __builtin_trap();
    }
    return 0;
}
