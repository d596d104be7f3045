// Downloaded pictures: decoded as the promotion corner decodes them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    taxi::Log log;
    // Drops what decode logs about the input.
    log.setSink([](std::string_view) {});
    const taxi::Image image = taxi::Image::decode(std::span(data, size), log, "fuzz");
    if (!image.empty()) {
        // Both sides are widened before multiplying: an int product could overflow for a large
        // width and height, and the comparison with the pixel count would mean nothing.
        if (image.pixels().size() != static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()))
            __builtin_trap();
        (void)image.at(image.width() - 1, image.height() - 1);
    }
    return 0;
}
