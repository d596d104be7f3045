// TextEncodings: the digit tables of the texts the game and the services
// exchange: hexadecimal and base64url (RFC 4648's URL alphabet, no padding).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace taxi {

/// A hexadecimal digit's value (either case), or -1.
[[nodiscard]] int hexValue(char c);

/// A base64url digit's value, or -1.
[[nodiscard]] int base64UrlDigit(char c);

/// Bytes as base64url without padding.
[[nodiscard]] std::string toBase64Url(std::string_view bytes);

/// The bytes of a base64url text without padding; nothing for a character
/// outside the alphabet, an impossible length or unused low bits that are set
/// (so each byte string has exactly one text).
[[nodiscard]] std::optional<std::string> fromBase64Url(std::string_view text);

}  // namespace taxi
