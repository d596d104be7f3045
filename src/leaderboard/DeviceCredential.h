// DeviceCredential: the score service's proof that a submission comes from
// the device whose identifier it carries. The service hands a device its
// secret once, at registration; the game keeps it in its settings, sealed
// with a key of this machine, and signs every later submission with it
// (HMAC-SHA256 over the fields and a stamp that only goes forward). The
// secret itself never goes over the wire again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/web/WebForm.h"

namespace taxi {

class SettingsStore;

class DeviceCredential {
public:
    /// Stored settings keys: the device the secret is for, the sealed
    /// secret, the last stamp used.
    static constexpr const char* kDeviceKey = "ScoreDevice";
    static constexpr const char* kSecretKey = "ScoreDeviceSecret";
    static constexpr const char* kStampKey = "ScoreDeviceStamp";

    /// The credential kept for `deviceId`, if there is one.
    [[nodiscard]] static std::optional<DeviceCredential> load(const SettingsStore& settings, std::string_view deviceId);
    /// Keeps the secret (64 hex digits, as the service sent it) for
    /// `deviceId`; nothing when the text is not a secret.
    static std::optional<DeviceCredential> keep(SettingsStore& settings, std::string_view deviceId,
                                                std::string_view secretHex);

    /// Adds "ts" (a stamp in milliseconds, later than the last one used,
    /// kept in the settings) and "sig" to a submission form.
    void sign(WebForm& form, SettingsStore& settings, std::int64_t nowMs) const;

    /// The signature of a submission form's fields (gameid, name, score,
    /// iconid, star, uid, date, key when the form has one, ts), as the
    /// service checks it.
    [[nodiscard]] static std::string signature(std::string_view secretHex, const WebForm& form);

private:
    explicit DeviceCredential(std::string secretHex) : secretHex_(std::move(secretHex)) {}
    std::string secretHex_;
};

/// Whether `text` is a secret as the service sends it: 64 lowercase hex digits.
[[nodiscard]] bool isDeviceSecret(std::string_view text);

}  // namespace taxi
