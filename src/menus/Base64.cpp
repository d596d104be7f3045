/*
 * Converts between bytes and Base64 text, passing each group of three bytes or four characters
 * through one 24-bit number. encode() picks characters from kAlphabet and decode() looks them up
 * in kValues, which is built from the same alphabet at compile time, so the two directions cannot
 * disagree. decode() accepts only the text encode() would give for the same bytes.
 */
#include "menus/Base64.h"

#include <array>

namespace taxi::base64 {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both marks are negative, so they cannot be mistaken for a character's value of 0 to 63.
constexpr std::int8_t kPad = -2, kBad = -1;

constexpr std::array<std::int8_t, 256> kValues = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(kBad);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    v['='] = kPad;
    return v;
}();

}  // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 = 2 groups, so 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        // The bytes 1, 2, 3 make 0x010203, whose six-bit pieces 0, 16, 8, 3 give "AQID".
        for (int shift : {18, 12, 6, 0}) out += kAlphabet[(n >> shift) & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        // Missing bytes count as zero, which leaves the unused bits clear as decode() demands. A
        // single byte 1 becomes "AQ==".
        const std::uint32_t n = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::array<std::int8_t, 4> v{};
        int pads = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            v[k] = kValues[static_cast<unsigned char>(text[i + k])];
            if (v[k] == kBad) return std::nullopt;
            if (v[k] == kPad) {
                // Padding only in the last two places of the last group, and nothing after it.
                if (!last || k < 2) return std::nullopt;
                ++pads;
                // The mark is replaced by zero, since a negative value would spoil the number put
                // together below.
                v[k] = 0;
            } else if (pads > 0) {
                return std::nullopt;
            }
        }
        // "AQ==" gives 0x010000 and yields the single byte 1, while "AR==" gives 0x011000 and is
        // refused for the bits left below that byte.
        const std::uint32_t n = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                                (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        // A canonical text leaves the bits past the last byte clear.
        if ((pads == 1 && (n & 0xff)) || (pads == 2 && (n & 0xffff))) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pads < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pads < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

}  // namespace taxi::base64
