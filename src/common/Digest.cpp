/*
 * Computes SHA-256 and HMAC-SHA256 through one set of functions with two implementations: portable
 * code under Emscripten and OpenSSL elsewhere. The hex conversion and the comparison of secret
 * texts below them are shared by both builds.
 */
#include "common/Digest.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "common/TextEncodings.h"

#if defined(__EMSCRIPTEN__)
#include "common/Sha256.h"
#else
#include <openssl/evp.h>
#include <openssl/hmac.h>
#endif

namespace taxi {

#if defined(__EMSCRIPTEN__)
Sha256 sha256(std::span<const unsigned char> bytes) { return portable::sha256(bytes); }

std::optional<Sha256> sha256OfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The whole file is held in memory here, unlike in the OpenSSL branch.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return portable::sha256(bytes);
}

Sha256 hmacSha256(std::span<const unsigned char> key, std::string_view text) {
    return portable::hmacSha256(key, {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}
#else
std::optional<Sha256> sha256OfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The context is owned from the start, so each early return below frees it.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!in || !ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    std::vector<char> chunk(1 << 16);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read normally comes up short and puts the stream in a failed state, yet
        // gcount() still tells how many bytes arrived, so they are hashed before the loop tests
        // the stream again. A file of 100000 bytes goes in as 65536 and then 34464.
        if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    Sha256 digest{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &size) != 1 || size != digest.size()) return std::nullopt;
    return digest;
}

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
        // The high half of the byte comes first: 0xAF gives "a", then "f".
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// An empty text also gives an empty result, so a caller that must tell it from a malformed one has
// to check the text itself.
std::vector<unsigned char> fromHex(std::string_view text) {
    std::vector<unsigned char> out;
    if (text.size() % 2 != 0) return out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
        // Bytes decoded so far are thrown away, so a bad digit late in the text never yields a
        // partial result.
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return out;
}

bool sameSecretText(std::string_view a, std::string_view b) {
    // Only the contents are compared in even time; a difference in length shows at once.
    if (a.size() != b.size()) return false;
    // Every byte is looked at, wherever the first difference is.
    unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

}  // namespace taxi
