// Sha256: SHA-256 and HMAC-SHA256 (FIPS 180-4, RFC 2104) for builds that
// have no crypto library (the browser's); the desktop signs through OpenSSL.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace taxi {

using Sha256Digest = std::array<std::uint8_t, 32>;

[[nodiscard]] Sha256Digest sha256(std::span<const std::uint8_t> data);
[[nodiscard]] Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

}  // namespace taxi
