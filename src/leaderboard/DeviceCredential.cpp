#include "leaderboard/DeviceCredential.h"

#if defined(__EMSCRIPTEN__)
#include "leaderboard/Sha256.h"
#else
#include <openssl/evp.h>
#include <openssl/hmac.h>
#endif

#include <array>
#include <algorithm>
#include <charconv>
#include <fstream>
#include <vector>

#include "platform/settings/SettingsStore.h"

namespace taxi {

namespace {

constexpr std::size_t kSecretDigits = 64;

std::string hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

std::vector<unsigned char> bytesOf(std::string_view hexText) {
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < hexText.size(); i += 2) {
        unsigned value = 0;
        std::from_chars(hexText.data() + i, hexText.data() + i + 2, value, 16);
        out.push_back(static_cast<unsigned char>(value));
    }
    return out;
}

std::string hmacHex(const std::vector<unsigned char>& key, std::string_view text) {
#if defined(__EMSCRIPTEN__)
    const Sha256Digest mac = hmacSha256(key, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return hex(mac.data(), mac.size());
#else
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &length);
    return hex(mac, length);
#endif
}

// The sealing key: this machine's identifier, so a settings file copied to
// another machine carries no usable secret.
std::vector<unsigned char> sealKey(std::string_view deviceId) {
    std::string machine;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        if (in && std::getline(in, machine) && !machine.empty()) break;
    }
    const std::string key = "taxi score secret\n" + machine;
    const std::vector<unsigned char> keyBytes(key.begin(), key.end());
    return bytesOf(hmacHex(keyBytes, deviceId));
}

// Sealing and unsealing are the same XOR with the sealing key.
std::string seal(std::string_view secretHex, std::string_view deviceId) {
    std::vector<unsigned char> secret = bytesOf(secretHex);
    const std::vector<unsigned char> key = sealKey(deviceId);
    for (std::size_t i = 0; i < secret.size(); ++i) secret[i] ^= key[i % key.size()];
    return hex(secret.data(), secret.size());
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
    // "savescore", then each field as name=<length>:<value>, a line each;
    // the request key only when the form has one.
    static constexpr std::array<std::string_view, 9> kSigned = {"gameid", "name", "score", "iconid", "star",
                                                                "uid",    "date", "key",   "ts"};
    std::string text = "savescore\n";
    for (std::string_view name : kSigned) {
        std::string_view value;
        bool present = false;
        for (const auto& [field, text_] : form.fields())
            if (field == name) {
                value = text_;
                present = true;
            }
        if (name == "key" && !present) continue;
        text += name;
        text += '=';
        text += std::to_string(value.size());
        text += ':';
        text += value;
        text += '\n';
    }
    return hmacHex(bytesOf(secretHex), text);
}

void DeviceCredential::sign(WebForm& form, SettingsStore& settings, std::int64_t nowMs) const {
    // Stamps only go forward, even when the clock goes back.
    std::int64_t last = 0;
    const std::string kept = settings.getString(kStampKey);
    std::from_chars(kept.data(), kept.data() + kept.size(), last);
    const std::int64_t stamp = std::max(nowMs, last + 1);
    settings.setString(kStampKey, std::to_string(stamp));
    form.addField("ts", std::to_string(stamp));
    form.addField("sig", signature(secretHex_, form));
}

}  // namespace taxi
