/*
 * Turns single digits into values and whole byte strings into base64url and back. The encoder
 * packs three bytes into four digits; the decoder collects six bits a digit and gives out a byte
 * whenever eight are there.
 */
#include "common/TextEncodings.h"

#include <cstdint>

namespace taxi {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int base64UrlDigit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

std::string toBase64Url(std::string_view in) {
    std::string out;
    // Rounds up: 1, 2 and 3 bytes take 2, 3 and 4 digits.
    out.reserve((in.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        const auto v = (static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[i])) << 16) |
                       (static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[i + 1])) << 8) |
                       static_cast<std::uint8_t>(in[i + 2]);
        for (int k = 3; k >= 0; --k) out.push_back(kBase64[(v >> (6 * k)) & 63]);
    }
    const std::size_t rest = in.size() - i;
    if (rest > 0) {
        // The tail sits at the top of the 24 bits, so the unused bits are zero, as fromBase64Url
        // demands.
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[i])) << 16;
        if (rest == 2) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[i + 1])) << 8;
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        if (rest == 2) out.push_back(kBase64[(v >> 6) & 63]);
    }
    return out;
}

std::optional<std::string> fromBase64Url(std::string_view in) {
    // A tail has two or three digits; a single one holds six bits, too few for a byte.
    if (in.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(in.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char c : in) {
        const int d = base64UrlDigit(c);
        if (d < 0) return std::nullopt;
        // Bits already given out may shift off the top: only the lowest `bits` count, 12 at most.
        acc = (acc << 6) | static_cast<std::uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    // Unused low bits of the last digit must be zero: one text per recording.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace taxi
