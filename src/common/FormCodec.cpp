/*
 * Converts between raw bytes and form-encoded text one byte at a time, so UTF-8 characters become
 * one escape for each of their bytes.
 */
#include "common/FormCodec.h"

#include "common/TextEncodings.h"

namespace taxi {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

void appendFormEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The bytes are taken as unsigned so that the shift below gives a table index from 0 to 15
    // even above 0x7F: 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

std::string formEscape(std::string_view text) {
    std::string out;
    appendFormEscaped(out, text);
    return out;
}

bool formUnescape(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%41" passes and gives "A", while "%4" fails.
            // On failure `out` keeps what was decoded before the escape.
            if (i + 2 >= text.size()) return false;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

}  // namespace taxi
