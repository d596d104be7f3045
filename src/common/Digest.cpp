#include "common/Digest.h"

#if defined(__EMSCRIPTEN__)
#include "common/Sha256.h"
#else
#include <openssl/evp.h>
#include <openssl/hmac.h>
#endif

namespace taxi {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

#if defined(__EMSCRIPTEN__)
Sha256 sha256(std::span<const unsigned char> bytes) { return portable::sha256(bytes); }

Sha256 hmacSha256(std::span<const unsigned char> key, std::string_view text) {
    return portable::hmacSha256(key, {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}
#else
Sha256 sha256(std::span<const unsigned char> bytes) {
    Sha256 digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return digest;
}

Sha256 hmacSha256(std::span<const unsigned char> key, std::string_view text) {
    Sha256 mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), mac.data(), &length);
    return mac;
}
#endif

std::string toHex(std::span<const unsigned char> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::vector<unsigned char> fromHex(std::string_view text) {
    std::vector<unsigned char> out;
    if (text.size() % 2 != 0) return out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return out;
}

bool sameSecretText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Every byte is looked at, wherever the first difference is.
    unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

}  // namespace taxi
