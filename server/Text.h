// Text rules shared by the form fields and the answer writer: UTF-8 checks
// and the cleaning that keeps "#" and "," out of anything placed in a row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace taxi::server {

/// True when `text` is well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view text);

/// Number of code points in well-formed UTF-8 text.
std::size_t codePointCount(std::string_view text);

/// The first `maxCodePoints` code points of well-formed UTF-8 text.
std::string_view truncateCodePoints(std::string_view text, std::size_t maxCodePoints);

/// True when `text` holds a C0 or C1 control character or DEL.
bool hasControlChars(std::string_view text);

/// True when well-formed UTF-8 `text` has a code point that shows something:
/// not only spaces, zero-width characters, direction marks or overrides,
/// variation selectors or a byte-order mark.
bool hasVisibleText(std::string_view text);

/// Makes text safe as a row field: "#", "," and control characters become a
/// space, runs of spaces collapse to one, and the ends are trimmed. The row
/// format has no escape, so these characters cannot be kept in any form.
std::string cleanRowText(std::string_view text);

/// True when every byte is one of [A-Za-z0-9] or in `extra`.
bool isTokenText(std::string_view text, std::string_view extra);

/// True when `text` is 1..maxDigits decimal digits.
bool isDigits(std::string_view text, std::size_t maxDigits);

}  // namespace taxi::server
