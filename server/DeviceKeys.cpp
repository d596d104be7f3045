/*
 * Derives each device's secret from one server key, so a signature can be checked without storing
 * the secret. openOrCreate() loads the key or makes it; issue() picks a random salt, derives the
 * secret and returns it beside a record with the salt and the secret's hash; verify() derives the
 * same secret again from that record. Rate-limit tags come from the same key, kept apart from the
 * secrets by a different leading label in the HMAC message.
 */
#include "DeviceKeys.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <unistd.h>

#include "common/Digest.h"

namespace taxi::server {

namespace {

constexpr std::size_t kSaltBytes = 16;

// Reads exactly `out.size()` bytes; false when the file is shorter.
bool readAll(int fd, std::span<unsigned char> out) {
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string DeviceKeys::pathFor(const std::string& configured, const std::string& db) {
    if (!configured.empty()) return configured;
    if (db.starts_with("postgres://") || db.starts_with("postgresql://")) return "taxi-services.key";
    return db + ".key";
}

Result<DeviceKeys> DeviceKeys::openOrCreate(const std::string& path) {
    std::array<unsigned char, kKeyBytes> key{};
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        const bool whole = readAll(fd, key);
        ::close(fd);
        if (!whole) return fail("the device key file is too short: " + path);
        return DeviceKeys(key);
    }
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return fail("no randomness for the device key");
    // O_EXCL: two servers starting at once never write two keys.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Another process made the file between the two open calls; starting over reads its key
        // instead of using the one generated here.
        if (errno == EEXIST) return openOrCreate(path);
        return fail("cannot create the device key file " + path);
    }
    // The fsync comes before the key is used, since secrets derived from a key that is then lost
    // could not be verified again.
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) return fail("cannot write the device key file " + path);
    return DeviceKeys(key);
}

std::array<unsigned char, DeviceKeys::kKeyBytes> DeviceKeys::secretOf(std::string_view deviceId,
                                                                      std::string_view salt) const {
    std::string text = "taxi device secret\n";
    text += deviceId;
    text += '\n';
    text += salt;
    static_assert(kKeyBytes == std::tuple_size_v<Sha256>);
    return hmacSha256(key_, text);
}

Result<DeviceKeys::Issued> DeviceKeys::issue(std::string_view deviceId, int64_t nowUs) const {
    std::array<unsigned char, kSaltBytes> salt{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return fail("no randomness for a device");
    Issued issued;
    issued.record.deviceId = std::string(deviceId);
    issued.record.salt = toHex(salt);
    issued.record.createdUs = nowUs;
    // The hex text of the salt, not its 16 raw bytes, enters the derivation, because verify() has
    // only the stored text.
    auto secret = secretOf(deviceId, issued.record.salt);
    issued.record.secretHash = toHex(sha256(secret));
    issued.secretHex = toHex(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    return issued;
}

bool DeviceKeys::verify(const DeviceRecord& device, std::string_view text, std::string_view sigHex) const {
    auto secret = secretOf(device.deviceId, device.salt);
    const std::string hash = toHex(sha256(secret));
    const std::string expected = toHex(hmacSha256(secret, text));
    OPENSSL_cleanse(secret.data(), secret.size());
    if (hash != device.secretHash) return false;  // issued under another key
    return sameSecretText(sigHex, expected);
}

int64_t DeviceKeys::bucketTag(std::string_view text) const {
    std::string message = "taxi rate bucket\n";
    message += text;
    const Sha256 mac = hmacSha256(key_, message);
    uint64_t tag = 0;
    // Takes the first eight bytes, highest first: 00 00 00 00 00 00 01 02 gives 258. A first byte
    // of 80 hex or more makes the returned tag negative.
    for (int i = 0; i < 8; ++i) tag = tag << 8 | mac[static_cast<std::size_t>(i)];
    return static_cast<int64_t>(tag);
}

}  // namespace taxi::server
