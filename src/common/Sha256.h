// Sha256: SHA-256 and HMAC-SHA256 (FIPS 180-4, RFC 2104) written out, for
// the browser build, which has no crypto library; Digest uses them there and
// OpenSSL everywhere else.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace taxi::portable {

using Sha256Digest = std::array<std::uint8_t, 32>;

[[nodiscard]] Sha256Digest sha256(std::span<const std::uint8_t> data);
[[nodiscard]] Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

}  // namespace taxi::portable
