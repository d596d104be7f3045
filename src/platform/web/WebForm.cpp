/*
 * Keeps fields as given and escapes them only when encoding, names and values by the same rule, so
 * a "&" or "=" inside a field cannot be taken for a separator.
 */
#include "platform/web/WebForm.h"

#include <utility>

namespace taxi {

namespace {

// Explicit ASCII ranges keep the result independent of the C locale.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

void WebForm::addField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

std::string WebForm::encode() const {
    std::string out;
    encodeInto(out);
    return out;
}

void WebForm::encodeInto(std::string& out) const {
    out.clear();
    bool first = true;
    for (const auto& [name, value] : fields_) {
        // True on the first pass only, so "&" stands between fields and not before them.
        if (!std::exchange(first, false)) out += '&';
        appendFormEscaped(out, name);
        out += '=';
        appendFormEscaped(out, value);
    }
}

void appendFormEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Unsigned, so that c >> 4 stays within 0..15 for bytes above 0x7f: 0xE9 becomes "%E9".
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

}  // namespace taxi
