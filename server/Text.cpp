/*
 * Checks, measures and cleans text that came in as raw bytes. Validation and the visibility test
 * walk whole UTF-8 sequences and stop at a malformed one; the other functions scan single bytes.
 * That works because bytes of a multi-byte sequence are all 0x80 or above, so a byte equal to an
 * ASCII character is that character. No state is kept between calls.
 */
#include "Text.h"

namespace taxi::server {

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when malformed.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    std::size_t len = 0;
    char32_t cp = 0;
    // Lead bytes C0 and C1 could only start overlong forms and F5 to FF would pass U+10FFFF, so
    // they fall through to 0, as does a stray continuation byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads len - 1 bytes past i.
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects values that fit a shorter form or exceed Unicode's range: E0 80 80 decodes to 0,
    // below 0x800, and F4 90 80 80 to 0x110000. Two-byte forms need no check, as C2 80 is already
    // U+0080.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return len;
}

// The code point of the well-formed sequence of `len` bytes at text[i].
char32_t decodeAt(std::string_view text, std::size_t i, std::size_t len) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The mask strips the length bits of the lead byte; each further byte adds six bits. E2 82 AC
    // gives 0x2, then 0x82, then 0x20AC.
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return cp;
}

// Code points that show nothing on their own: spaces, zero-width and
// joining characters, direction marks and overrides, variation selectors,
// fillers and the byte-order mark.
bool isBlankCodePoint(char32_t c) {
    constexpr std::pair<char32_t, char32_t> kBlank[] = {
        {0x00, 0x20},     {0x7F, 0xA0},     {0xAD, 0xAD},     {0x34F, 0x34F},     {0x61C, 0x61C},
        {0x115F, 0x1160}, {0x1680, 0x1680}, {0x17B4, 0x17B5}, {0x180B, 0x180E},   {0x2000, 0x200F},
        {0x2028, 0x202F}, {0x205F, 0x206F}, {0x3000, 0x3000}, {0x3164, 0x3164},   {0xFE00, 0xFE0F},
        {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE0FFF},
    };
    for (const auto& [lo, hi] : kBlank) {
        if (c >= lo && c <= hi) return true;
    }
    return false;
}

}  // namespace

bool hasVisibleText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = sequenceLength(text, i);
        // Malformed bytes count only if they come before the first visible code point, since the
        // walk returns at that one.
        if (len == 0) return false;
        if (!isBlankCodePoint(decodeAt(text, i, len))) return true;
        i += len;
    }
    return false;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = sequenceLength(text, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    // Counts the bytes that are not continuation bytes (10xxxxxx), so C3 A9 adds one.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

std::string_view truncateCodePoints(std::string_view text, std::size_t maxCodePoints) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts just before the lead byte of the first code point too many, so a sequence is
            // never split. For "a", C3 A9, "b" and a limit of 2 the result is the first three
            // bytes. The result is a view into the caller's text and must not outlive it.
            if (seen == maxCodePoints) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

bool hasControlChars(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // C1 controls U+0080..U+009F are encoded as C2 80..C2 9F.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
    }
    return false;
}

std::string cleanRowText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        bool blank = c == '#' || c == ',' || c == ' ' || c < 0x20 || c == 0x7F;
        std::size_t skip = 0;
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0xA0) {  // C1 controls and no-break space
                blank = true;
                skip = 1;
            }
        }
        if (blank) {
            // A blank is only remembered, and written once a kept byte follows. That collapses
            // runs and trims both ends: "#Al,, Bo " becomes "Al Bo", as the '#' finds out empty
            // and the last space has nothing after it.
            pendingSpace = !out.empty();
            // Steps over the second byte of a C2 pair, which would otherwise be copied alone and
            // leave malformed UTF-8.
            i += skip;
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        out += static_cast<char>(c);
    }
    return out;
}

// Empty text passes, so a caller that needs at least one character must check for it.
bool isTokenText(std::string_view text, std::string_view extra) {
    for (char c : text) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && extra.find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool isDigits(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace taxi::server
