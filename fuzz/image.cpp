// Downloaded pictures, decoded as the game decodes them: as an icon, as a
// banner, and by the PNG decoder alone with the memory a picture of its
// header's size needs.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/Log.h"
#include "platform/render/Image.h"
#include "platform/render/PngCodec.h"

namespace {

void check(const taxi::Image& image, int maxSide) {
    if (image.empty()) return;
    if (image.width() > maxSide || image.height() > maxSide) __builtin_trap();
    if (image.pixels().size() != static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()))
        __builtin_trap();
    (void)image.at(image.width() - 1, image.height() - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span bytes(data, size);
    taxi::Log log;
    log.setSink([](std::string_view) {});
    check(taxi::Image::decode(bytes, log, "icon", {512, std::size_t{1} << 20}), 512);
    check(taxi::Image::decode(bytes, log, "banner", {2048, std::size_t{4} << 20}), 2048);
    if (const auto header = taxi::png::readHeader(bytes)) {
        // Small pictures only: a large header would only spend the run on zero rows.
        if (std::uint64_t{header->width} * header->height <= 1u << 20) {
            const auto decoded = taxi::png::decode(bytes, taxi::png::workingBytes(*header, size));
            // A failure says why; a success has the header's size.
            if (decoded.pixels.empty() == decoded.error.empty()) __builtin_trap();
            if (decoded.error.empty() && (decoded.pixels.size() != std::uint64_t{header->width} * header->height ||
                                          static_cast<std::uint32_t>(decoded.width) != header->width))
                __builtin_trap();
        }
    }
    return 0;
}
