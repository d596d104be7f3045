// DeviceKeys: the secrets of registered devices. A device's secret is never
// stored by the server: it is derived from the server's own device key, the
// device identifier and a random salt, so the database holds only the salt
// and a hash of the secret. Every server sharing a database shares the key.
//
// A submission under a registered identifier carries "ts", a stamp in
// milliseconds that grows with every submission of the device, and "sig",
// the lowercase hex HMAC-SHA256 under the secret of scoreProofText() (common/ScoreProof.h) of its
// fields.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Result.h"
#include "ScoreStore.h"

namespace taxi::server {

class DeviceKeys {
public:
    static constexpr std::size_t kKeyBytes = 32;

    /// Reads the key file, making it (mode 0600, random bytes) when missing.
    [[nodiscard]] static Result<DeviceKeys> openOrCreate(const std::string& path);
    /// The key file next to an SQLite database, or in the working directory
    /// for PostgreSQL; `configured` wins when set.
    static std::string pathFor(const std::string& configured, const std::string& db);

    explicit DeviceKeys(std::array<unsigned char, kKeyBytes> key) : key_(key) {}

    /// A new device: its record to store and its secret (hex) to hand out once.
    struct Issued {
        DeviceRecord record;
        std::string secretHex;
    };
    [[nodiscard]] Result<Issued> issue(std::string_view deviceId, int64_t nowUs) const;

    /// Whether `sigHex` is the signature of `text` under the device's secret.
    /// False too when the record was issued under another key.
    [[nodiscard]] bool verify(const DeviceRecord& device, std::string_view text, std::string_view sigHex) const;

    /// A shared rate bucket's key for a device id or address: 64 bits of an
    /// HMAC under the device key, the same on every server sharing the key,
    /// and no address a copy of the database could be searched for.
    [[nodiscard]] int64_t bucketTag(std::string_view text) const;

private:
    std::array<unsigned char, kKeyBytes> secretOf(std::string_view deviceId, std::string_view salt) const;
    std::array<unsigned char, kKeyBytes> key_;
};

}  // namespace taxi::server
