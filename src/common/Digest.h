// Digest: SHA-256 and HMAC-SHA256 (OpenSSL), and the hex text both sides of
// the score service exchange them as.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace taxi {

using Sha256 = std::array<unsigned char, 32>;

[[nodiscard]] Sha256 sha256(std::span<const unsigned char> bytes);
/// The digest of a whole file, read in pieces; nothing when it cannot be read.
[[nodiscard]] std::optional<Sha256> sha256OfFile(const std::filesystem::path& path);
[[nodiscard]] Sha256 hmacSha256(std::span<const unsigned char> key, std::string_view text);

/// Lowercase hex digits, two per byte.
[[nodiscard]] std::string toHex(std::span<const unsigned char> bytes);
/// The bytes of a text of hex digits (either case); empty when the text has
/// an odd length or another character.
[[nodiscard]] std::vector<unsigned char> fromHex(std::string_view text);

/// Equal texts, compared in a time that does not depend on where they differ.
[[nodiscard]] bool sameSecretText(std::string_view a, std::string_view b);

}  // namespace taxi
