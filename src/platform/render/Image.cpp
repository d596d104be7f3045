/*
 * Holds RGBA8 pictures as one row-major array and moves them between memory, a raw cache form and
 * PNG. For PNG input, load reads a file and hands its bytes to decode, which lets probe refuse bad
 * or oversized data before any pixels are decoded. The raw form goes through write and read, which
 * must agree on the order of fields. Both input paths fill the private fields directly, so each
 * has to keep pixels_ at exactly width_ times height_ entries.
 */
#include "platform/render/Image.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "common/Log.h"
#include "platform/core/AssetCache.h"
#include "platform/render/PngCodec.h"

namespace taxi {

void Image::write(ByteWriter& out) const {
    out.put<std::int32_t>(width_);
    out.put<std::int32_t>(height_);
    out.putArray(std::span<const Rgba8>(pixels_));
}

// Clears the target first and fills a local image, so a failure at any point leaves the caller
// with an empty picture, not a partial one.
bool Image::read(ByteReader& in, Image& picture) {
    picture = Image();
    std::int32_t width = 0, height = 0;
    if (!in.get(width) || !in.get(height) || width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // The sides are checked before this product, so a corrupt header can ask for at most 4096 *
    // 4096 = 16,777,216 pixels.
    const auto count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    Image read;
    if (!in.getArray(read.pixels_, count) || read.pixels_.size() != count) return false;
    read.width_ = width;
    read.height_ = height;
    picture = std::move(read);
    return true;
}

Rgba8 toRgba8(const Color& c) {
    // Clamping comes before the cast because values outside 0 to 255 would not fit a byte. 0.5
    // becomes 127.5 and rounds to 128; 1.7 becomes 255.
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Color toColor(Rgba8 p) { return Color(p.r, p.g, p.b, p.a) / 255.0f; }

Image::Image(int width, int height, Rgba8 fill)
    : width_(std::clamp(width, 0, kMaxSide)),
      height_(std::clamp(height, 0, kMaxSide)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

Rgba8 Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Rows lie end to end: in a picture 4 wide, (1, 2) is entry 2 * 4 + 1 = 9. Without the range
    // check above, x = 4 would land in the next row.
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Image::set(int x, int y, Rgba8 p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = p;
}

void Image::fill(Rgba8 p) { std::fill(pixels_.begin(), pixels_.end(), p); }

void Image::blend(int x, int y, const Color& c, float coverage) {
    raster::blend(target(), x, y, {c.r, c.g, c.b, c.a}, coverage);
}

// The returned target borrows pixels_ as bytes, four per pixel, so it must not outlive the image
// or an assignment to it.
raster::Target Image::target() {
    static_assert(sizeof(Rgba8) == 4);
    return {{reinterpret_cast<std::uint8_t*>(pixels_.data()), pixels_.size() * 4}, width_, height_};
}

// The checks run from cheap to costly and stop at the first refusal, so a refused file gives one
// log line. The byte limit comes before the header and chunks are read.
std::optional<Image::Size> Image::probe(std::span<const std::uint8_t> bytes, Log& log, std::string_view what,
                                        DecodeLimits limits) {
    if (bytes.empty()) {
        log.print("image ", what, ": no picture data");
        return std::nullopt;
    }
    if (!png::hasSignature(bytes)) {
        log.print("image ", what, ": not a PNG, refused");
        return std::nullopt;
    }
    if (bytes.size() > limits.maxBytes) {
        log.print("image ", what, ": ", bytes.size(), " bytes is more than ", limits.maxBytes, ", refused");
        return std::nullopt;
    }
    const auto header = png::readHeader(bytes);
    if (!header) {
        log.print("image ", what, ": the PNG header is broken, refused");
        return std::nullopt;
    }
    if (!png::chunksHold(bytes)) {
        log.print("image ", what, ": the PNG is cut short or its chunks are broken, refused");
        return std::nullopt;
    }
    // A caller can lower the limit but not raise it: 10000 becomes 4096. A negative limit becomes
    // 0 before the unsigned cast, which would otherwise turn it into a huge allowance.
    const auto side = static_cast<std::uint32_t>(std::clamp(limits.maxSide, 0, kMaxSide));
    if (header->width > side || header->height > side) {
        log.print("image ", what, ": ", header->width, "x", header->height, " is larger than ", side, "x", side,
                  ", refused");
        return std::nullopt;
    }
    return Size{static_cast<int>(header->width), static_cast<int>(header->height)};
}

Image Image::decode(std::span<const std::uint8_t> bytes, Log& log, std::string_view what, DecodeLimits limits) {
    const auto size = probe(bytes, log, what, limits);
    if (!size) return {};
    // Sides and depth come from the header just checked: the decoder gets
    // the memory such a picture needs and no more.
    png::Decoded decoded = png::decode(bytes, png::workingBytes(*png::readHeader(bytes), bytes.size()));
    if (!decoded.error.empty()) {
        log.print("image ", what, ": cannot decode (", decoded.error, ")");
        return {};
    }
    // The sides probe accepted must also be the decoded ones, or the limits would have been
    // checked against another size.
    if (decoded.width != size->width || decoded.height != size->height) {
        log.print("image ", what, ": cannot decode (its size changed while decoding)");
        return {};
    }
    Image image;
    image.width_ = decoded.width;
    image.height_ = decoded.height;
    image.pixels_ = std::move(decoded.pixels);
    return image;
}

Image Image::load(const std::filesystem::path& path, Log& log) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.print("image ", path.string(), ": cannot open");
        return {};
    }
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives no bytes and is refused in probe.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, log, path.string());
}

std::vector<std::uint8_t> Image::encodePng() const {
    if (empty()) return {};
    return png::encode(pixels_, width_, height_);
}

bool Image::writePng(const std::filesystem::path& path) const {
    const auto bytes = encodePng();
    // Encoding comes before the file is opened, so an empty picture does not create or truncate a
    // file.
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace taxi
