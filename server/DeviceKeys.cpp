#include "DeviceKeys.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

namespace taxi::server {

namespace {

constexpr std::size_t kSaltBytes = 16;

std::string hex(std::span<const unsigned char> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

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

std::string hmacHex(std::span<const unsigned char> key, std::string_view text) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &length);
  return hex(std::span<const unsigned char>(mac, length));
}

std::string sha256Hex(std::span<const unsigned char> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return hex(std::span<const unsigned char>(digest, length));
}

std::string signedText(std::span<const std::pair<std::string_view, std::string_view>> fields) {
  std::string text = "savescore\n";
  for (const auto& [name, value] : fields) {
    text += name;
    text += '=';
    text += std::to_string(value.size());
    text += ':';
    text += value;
    text += '\n';
  }
  return text;
}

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
    if (errno == EEXIST) return openOrCreate(path);
    return fail("cannot create the device key file " + path);
  }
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
  std::array<unsigned char, kKeyBytes> secret{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), secret.data(), &length);
  return secret;
}

Result<DeviceKeys::Issued> DeviceKeys::issue(std::string_view deviceId, int64_t nowUs) const {
  std::array<unsigned char, kSaltBytes> salt{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return fail("no randomness for a device");
  Issued issued;
  issued.record.deviceId = std::string(deviceId);
  issued.record.salt = hex(salt);
  issued.record.createdUs = nowUs;
  auto secret = secretOf(deviceId, issued.record.salt);
  issued.record.secretHash = sha256Hex(secret);
  issued.secretHex = hex(secret);
  OPENSSL_cleanse(secret.data(), secret.size());
  return issued;
}

bool DeviceKeys::verify(const DeviceRecord& device, std::string_view text, std::string_view sigHex) const {
  auto secret = secretOf(device.deviceId, device.salt);
  const std::string hash = sha256Hex(secret);
  const std::string expected = hmacHex(secret, text);
  OPENSSL_cleanse(secret.data(), secret.size());
  if (hash != device.secretHash) return false;  // issued under another key
  return sigHex.size() == expected.size() &&
         CRYPTO_memcmp(sigHex.data(), expected.data(), expected.size()) == 0;
}

int64_t DeviceKeys::bucketTag(std::string_view text) const {
  std::string message = "taxi rate bucket\n";
  message += text;
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(), &length);
  uint64_t tag = 0;
  for (int i = 0; i < 8; ++i) tag = tag << 8 | mac[static_cast<std::size_t>(i)];
  return static_cast<int64_t>(tag);
}

}  // namespace taxi::server
