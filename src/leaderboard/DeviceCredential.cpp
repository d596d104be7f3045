/*
 * Turns the secret a service gives this device into signatures on score forms, and keeps that
 * secret in the settings between runs. The stored text is masked by an XOR with a key drawn from
 * the machine and the device identifier, so the same routine seals on keep() and unseals on
 * load(). A credential comes into being through one of those two, and both refuse a malformed
 * secret. sign() then shares the settings with them: it moves the stored stamp forward and signs
 * the form with that stamp included.
 */
#include "leaderboard/DeviceCredential.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <vector>

#include "common/Digest.h"
#include "common/ScoreProof.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {

namespace {

constexpr std::size_t kSecretDigits = 64;

// The sealing key: this machine's identifier, so a settings file copied to
// another machine carries no usable secret.
std::vector<unsigned char> sealKey(std::string_view deviceId) {
    // The first file with a non-empty first line wins. If neither yields one, machine stays empty
    // and the key comes from the fixed prefix and deviceId.
    std::string machine;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        if (in && std::getline(in, machine) && !machine.empty()) break;
    }
    const std::string key = "taxi score secret\n" + machine;
    const Sha256 mac = hmacSha256(std::span(reinterpret_cast<const unsigned char*>(key.data()), key.size()), deviceId);
    return {mac.begin(), mac.end()};
}

// Sealing and unsealing are the same XOR with the sealing key.
std::string seal(std::string_view secretHex, std::string_view deviceId) {
    std::vector<unsigned char> secret = fromHex(secretHex);
    const std::vector<unsigned char> key = sealKey(deviceId);
    // 64 hex digits decode to 32 bytes, as long as the SHA-256 key, so each secret byte meets its
    // own key byte.
    for (std::size_t i = 0; i < secret.size(); ++i) secret[i] ^= key[i % key.size()];
    return toHex(secret);
}

}  // namespace

bool isDeviceSecret(std::string_view text) {
    if (text.size() != kSecretDigits) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<DeviceCredential> DeviceCredential::load(const SettingsStore& settings, std::string_view deviceId) {
    if (deviceId.empty() || settings.getString(kDeviceKey) != deviceId) return std::nullopt;
    const std::string sealed = settings.getString(kSecretKey);
    // XOR keeps the length, so the sealed text has the same 64-digit shape as the secret and the
    // same check fits both.
    if (!isDeviceSecret(sealed)) return std::nullopt;
    return DeviceCredential(seal(sealed, deviceId));
}

std::optional<DeviceCredential> DeviceCredential::keep(SettingsStore& settings, std::string_view deviceId,
                                                       std::string_view secretHex) {
    if (!isDeviceSecret(secretHex) || deviceId.empty()) return std::nullopt;
    settings.setString(kSecretKey, seal(secretHex, deviceId));
    settings.setString(kDeviceKey, deviceId);
    settings.deleteKey(kStampKey);
    return DeviceCredential(std::string(secretHex));
}

std::string DeviceCredential::signature(std::string_view secretHex, const WebForm& form) {
    // Looks a field up by name for the proof text; when a name occurs twice the last value counts.
    const std::string text = scoreProofText([&form](std::string_view name) -> std::optional<std::string_view> {
        std::optional<std::string_view> value;
        for (const auto& [field, text] : form.fields())
            if (field == name) value = text;
        return value;
    });
    return toHex(hmacSha256(fromHex(secretHex), text));
}

void DeviceCredential::sign(WebForm& form, SettingsStore& settings, std::int64_t nowMs) const {
    // Stamps only go forward, even when the clock goes back.
    std::int64_t last = 0;
    const std::string kept = settings.getString(kStampKey);
    std::from_chars(kept.data(), kept.data() + kept.size(), last);
    // With a last stamp of 5000, a clock at 4000 gives 5001 and a clock at 9000 gives 9000. Text
    // that is no number leaves last at 0.
    const std::int64_t stamp = std::max(nowMs, last + 1);
    settings.setString(kStampKey, std::to_string(stamp));
    // The stamp has to be in the form before signature() reads it, because the signature covers
    // "ts".
    form.addField("ts", std::to_string(stamp));
    form.addField("sig", signature(secretHex_, form));
}

}  // namespace taxi
