// Image: an RGBA8 picture in memory, rows top to bottom. Decodes PNG (and
// nothing else) defensively, within limits its caller sets, and writes PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Raster.h"
#include "platform/render/Color.h"

namespace taxi {

class ByteReader;
class ByteWriter;
class Log;

/// What a decode accepts: pictures larger on either side, or files longer,
/// are refused before the decoder sees them.
struct DecodeLimits {
    int maxSide = 4096;
    std::size_t maxBytes = std::size_t{64} << 20;
};

class Image {
public:
    /// The largest side a decoded picture may have; larger ones are refused.
    static constexpr int kMaxSide = 4096;

    Image() = default;
    /// A picture of w × h pixels filled with one colour (sizes clamped to 0..kMaxSide).
    Image(int width, int height, Rgba8 fill = {});

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool empty() const { return width_ == 0 || height_ == 0; }
    [[nodiscard]] std::span<Rgba8> pixels() { return pixels_; }
    [[nodiscard]] std::span<const Rgba8> pixels() const { return pixels_; }
    /// Pixel access; (0, 0) is the top-left corner. Out of range reads give a clear pixel.
    [[nodiscard]] Rgba8 at(int x, int y) const;
    void set(int x, int y, Rgba8 p);
    void fill(Rgba8 p);
    /// Alpha-blends a colour over one pixel (coverage 0..1 scales the colour's alpha).
    void blend(int x, int y, const Color& c, float coverage = 1.0f);

    /// Decodes a PNG file held in memory. Bytes that do not start with the PNG
    /// signature and header, a file or a picture over the limits (and never
    /// over kMaxSide), or one that fails to decode within the memory its
    /// size needs, are refused with one log line naming `what`; the result
    /// is then empty.
    [[nodiscard]] static Image decode(std::span<const std::uint8_t> bytes, Log& log, std::string_view what,
                                      DecodeLimits limits = {});
    /// The sides the PNG header gives, once the signature and header are
    /// checked against the limits as decode checks them (with the same log
    /// line on a refusal); nothing when decode would refuse the file unread.
    struct Size {
        int width = 0, height = 0;
    };
    [[nodiscard]] static std::optional<Size> probe(std::span<const std::uint8_t> bytes, Log& log, std::string_view what,
                                                   DecodeLimits limits = {});
    /// Reads and decodes a file; empty (with one log line) when it is missing or bad.
    [[nodiscard]] static Image load(const std::filesystem::path& path, Log& log);

    /// The picture as raw bytes for a cache, and back: false (picture left
    /// empty) for bytes that are not a picture of at most kMaxSide a side.
    void write(ByteWriter& out) const;
    [[nodiscard]] static bool read(ByteReader& in, Image& picture);

    /// Encodes as PNG; empty for an empty picture.
    [[nodiscard]] std::vector<std::uint8_t> encodePng() const;
    /// Writes a PNG file; false on failure.
    [[nodiscard]] bool writePng(const std::filesystem::path& path) const;

    /// The pixels as a raster for the shared drawing code.
    [[nodiscard]] raster::Target target();

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba8> pixels_;
};

}  // namespace taxi
