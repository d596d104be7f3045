/*
 * Builds JSON text by appending to one string. Each value and opening brace goes through key(),
 * which writes the comma and the name, while a single flag tells whether the current object is
 * still empty. Callers must pair beginObject with endObject, since nesting is not checked.
 */
#include "platform/core/Json.h"

#include <cmath>
#include <cstdio>

namespace taxi {

std::string JsonWriter::quote(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20
        // and pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

void JsonWriter::key(std::string_view k) {
    if (!first_) out_ += ',';
    first_ = false;
    // An empty name writes the value bare, as the outermost object needs.
    if (!k.empty()) {
        out_ += quote(k);
        out_ += ':';
    }
}

JsonWriter& JsonWriter::beginObject(std::string_view k) {
    key(k);
    out_ += '{';
    first_ = true;
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    // The closed object is a member of its parent, so whatever follows it there needs a comma.
    first_ = false;
    return *this;
}

JsonWriter& JsonWriter::field(std::string_view k, double value) {
    key(k);
    if (!std::isfinite(value)) {
        out_ += "null";  // JSON has no NaN or infinity
        return *this;
    }
    char buf[32];
    // Nine significant digits bring a float back exactly; a double is rounded.
    std::snprintf(buf, sizeof buf, "%.9g", value);
    out_ += buf;
    return *this;
}

JsonWriter& JsonWriter::field(std::string_view k, std::int64_t value) {
    key(k);
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::field(std::string_view k, bool value) {
    key(k);
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::field(std::string_view k, std::string_view value) {
    key(k);
    out_ += quote(value);
    return *this;
}

}  // namespace taxi
