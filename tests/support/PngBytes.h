// PngBytes: PNG files put together by hand, with any header and any pixel
// stream, for tests that need pictures no encoder would write.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace taxi::test {

inline void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

/// One chunk: length, type, data and its check sum.
inline void putChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

/// `rawBytes` zero bytes, deflated as a zlib stream: zero filter bytes and
/// black pixels, as many of them as asked for (more than the header needs
/// makes a decompression bomb).
inline std::vector<std::uint8_t> deflatedZeros(std::size_t rawBytes) {
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<std::uint8_t> in(1 << 16, 0), out;
    std::vector<std::uint8_t> piece(1 << 16);
    std::size_t left = rawBytes;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t n = std::min(left, in.size());
        left -= n;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = piece.data();
            z.avail_out = static_cast<uInt>(piece.size());
            deflate(&z, flush);
            out.insert(out.end(), piece.data(), piece.data() + (piece.size() - z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

/// The bytes deflated as a zlib stream.
inline std::vector<std::uint8_t> deflated(std::span<const std::uint8_t> raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

/// A PNG with this header and one IDAT chunk holding `idat` (a zlib stream).
inline std::vector<std::uint8_t> pngFile(std::uint32_t width, std::uint32_t height, int depth, int colour,
                                         std::span<const std::uint8_t> idat, int interlace = 0) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    putBigEndian(ihdr, width);
    putBigEndian(ihdr, height);
    ihdr.push_back(static_cast<std::uint8_t>(depth));
    ihdr.push_back(static_cast<std::uint8_t>(colour));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(static_cast<std::uint8_t>(interlace));
    putChunk(out, "IHDR", ihdr);
    putChunk(out, "IDAT", idat);
    putChunk(out, "IEND", {});
    return out;
}

/// A black PNG of w × h, grey at one bit per pixel: small to send, large once decoded.
inline std::vector<std::uint8_t> blackPng(std::uint32_t width, std::uint32_t height) {
    const std::size_t raw = static_cast<std::size_t>(height) * (1 + (width + 7) / 8);
    return pngFile(width, height, 1, 0, deflatedZeros(raw));
}

}  // namespace taxi::test
