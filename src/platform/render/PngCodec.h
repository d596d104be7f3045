// PngCodec: PNG in and out. The decoder is the image library's own,
// compiled in PngCodec.cpp with every other format left out and its working
// memory bounded per picture; the header is read here first, so a file that
// is not a PNG, or whose header is broken, never reaches it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Color.h"

namespace taxi::png {

inline constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

/// What the IHDR chunk says about a picture.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
};

/// True when the bytes start with the PNG signature.
[[nodiscard]] bool hasSignature(std::span<const std::uint8_t> bytes);

/// The header of a PNG: the signature, then the IHDR chunk first with a
/// length of 13, sides of at least one pixel, and a bit depth, colour type,
/// compression, filter and interlace method the format defines. Nothing for
/// anything else.
[[nodiscard]] std::optional<Header> readHeader(std::span<const std::uint8_t> bytes);

/// True when the chunks after the signature follow one another to an IEND
/// chunk, each within the file, with pixel data (IDAT) before it and the
/// first IDAT not empty.
[[nodiscard]] bool chunksHold(std::span<const std::uint8_t> bytes);

/// The most memory the decoder may hold at once for a picture with this
/// header stored in `fileBytes`: its compressed data twice, its unpacked
/// rows twice and the converted pixels. A stream that inflates past that
/// (a decompression bomb) fails to decode.
[[nodiscard]] std::size_t workingBytes(const Header& header, std::size_t fileBytes);

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;  ///< rows top to bottom; empty on failure
    std::string error;          ///< why it failed; empty on success
};

/// Decodes a PNG to RGBA8 with at most `allowance` bytes of working memory;
/// bytes that readHeader or chunksHold refuse fail unread.
[[nodiscard]] Decoded decode(std::span<const std::uint8_t> bytes, std::size_t allowance);

/// Encodes RGBA8 pixels (rows top to bottom) as PNG; empty on failure.
[[nodiscard]] std::vector<std::uint8_t> encode(std::span<const Rgba8> pixels, int width, int height);

}  // namespace taxi::png
