// Base64: the standard encoding of RFC 4648 (alphabet with "+" and "/", "="
// padding, no line breaks). Pure functions of their input.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace taxi::base64 {

/// The bytes as Base64 text, padded to a multiple of four characters.
[[nodiscard]] std::string encode(std::span<const std::uint8_t> bytes);

/// The bytes of a padded Base64 text, or nothing when the text is not one:
/// a length that is not a multiple of four, a character outside the
/// alphabet, padding anywhere but at the end, or bits set after the last byte.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace taxi::base64
