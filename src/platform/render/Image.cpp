/*
 * Holds RGBA pictures as rows of 8-bit pixels and moves them between memory, a binary cache form
 * and encoded picture files. Each way in limits the sides to kMaxSide and keeps the pixel count
 * equal to width times height, which the index arithmetic in at, set and blend relies on. Failed
 * loading or decoding logs a line and returns an empty image.
 */
#include "platform/render/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "platform/core/AssetCache.h"
#include <stb_image_write.h>

#include "platform/core/Log.h"

namespace taxi {

void Image::write(ByteWriter& out) const {
    out.put<std::int32_t>(width_);
    out.put<std::int32_t>(height_);
    out.putArray(std::span<const Rgba8>(pixels_));
}

bool Image::read(ByteReader& in, Image& picture) {
    picture = Image();
    std::int32_t width = 0, height = 0;
    // The sides are checked before they are multiplied, so a damaged header cannot ask for a huge
    // array.
    if (!in.get(width) || !in.get(height) || width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        return false;
    const auto count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // Filling a local image first means that a failure part way leaves the caller's picture empty,
    // not half read.
    Image read;
    if (!in.getArray(read.pixels_, count) || read.pixels_.size() != count) return false;
    read.width_ = width;
    read.height_ = height;
    picture = std::move(read);
    return true;
}

Rgba8 toRgba8(const Color& c) {
    // Rounding to nearest makes toColor followed by toRgba8 return the same pixel; 0.5 becomes
    // 128.
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Color toColor(Rgba8 p) { return Color(p.r, p.g, p.b, p.a) / 255.0f; }

Image::Image(int width, int height, Rgba8 fill)
    : width_(std::clamp(width, 0, kMaxSide)), height_(std::clamp(height, 0, kMaxSide)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

Rgba8 Image::at(int x, int y) const {
    // Reads outside the picture give a transparent black pixel, and writes outside are ignored, so
    // callers may draw across the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Image::set(int x, int y, Rgba8 p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = p;
}

void Image::fill(Rgba8 p) { std::fill(pixels_.begin(), pixels_.end(), p); }

void Image::blend(int x, int y, const Color& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    Rgba8& dst = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    const Color d = toColor(dst);
    // Straight (not premultiplied) alpha "over".
    const float outA = a + d.a * (1 - a);
    Color out(0);
    // Dividing by outA undoes the alpha weighting. White at a = 0.5 over opaque black gives outA =
    // 1 and channels of 128; over a fully transparent pixel the source colour is kept unchanged.
    if (outA > 0) out = Color((Vec3(c) * a + Vec3(d) * d.a * (1 - a)) / outA, outA);
    dst = toRgba8(out);
}

Image Image::decode(std::span<const std::uint8_t> bytes, Log& log, std::string_view what) {
    // The decoder takes its length as an int, so larger inputs are turned away before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        log.print("image ", what, ": no picture data");
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // Check the header first so a hostile size never reaches the decoder's allocation.
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &comp)) {
        log.print("image ", what, ": cannot decode (", stbi_failure_reason(), ")");
        return {};
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        log.print("image ", what, ": ", w, "x", h, " is larger than ", kMaxSide, "x", kMaxSide, ", refused");
        return {};
    }
    // The final 4 requests RGBA whatever the source holds, which matches the four bytes of Rgba8
    // and allows the plain copy below; comp still reports the file's own channel count.
    unsigned char* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &comp, 4);
    if (!data) {
        log.print("image ", what, ": cannot decode (", stbi_failure_reason(), ")");
        return {};
    }
    Image image;
    image.width_ = w;
    image.height_ = h;
    image.pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::memcpy(image.pixels_.data(), data, image.pixels_.size() * sizeof(Rgba8));
    stbi_image_free(data);
    return image;
}

Image Image::load(const std::filesystem::path& path, Log& log) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.print("image ", path.string(), ": cannot open");
        return {};
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, log, path.string());
}

std::vector<std::uint8_t> Image::encodePng() const {
    std::vector<std::uint8_t> out;
    if (empty()) return out;
    // The callback has no captures because the library takes a plain function pointer; the output
    // vector travels through context, and each chunk is appended to it.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* p = static_cast<const std::uint8_t*>(data);
            o->insert(o->end(), p, p + size);
        },
        &out, width_, height_, 4, pixels_.data(), width_ * 4);
    return out;
}

bool Image::writePng(const std::filesystem::path& path) const {
    const auto bytes = encodePng();
    // An empty image encodes to no bytes, so it returns false before the file is created or
    // truncated.
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace taxi
