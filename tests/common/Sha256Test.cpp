// The browser build's own SHA-256 and HMAC-SHA256 against the published
// vectors, and against OpenSSL, which signs on the desktop.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <string_view>

#include "common/Sha256.h"

namespace taxi::portable {
namespace {

// Runs the portable hash and HMAC over known texts, then over a grid of key and text lengths where
// OpenSSL supplies the expected value. Digests are compared as hex, so a mismatch prints readably.
// bytes() only views the string, which must live until the call returns; the temporaries made
// inside a full expression do.
std::span<const std::uint8_t> bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string hex(const Sha256Digest& d) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // The high four bits come first: 0xba gives b, then a.
    for (std::uint8_t b : d) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

TEST(Sha256, MatchesThePublishedDigests) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // A failure names the length, as one of the texts is a million characters long.
    for (const Case& c : cases) EXPECT_EQ(hex(sha256(bytes(c.text))), c.digest) << c.text.size();
}

TEST(Sha256, HmacMatchesTheRfcVectors) {
    // 131 bytes is more than SHA-256's 64-byte block, so HMAC must hash this key before using it.
    const std::string key20(20, '\x0b'), key131(131, '\xaa');
    EXPECT_EQ(hex(hmacSha256(bytes(key20), bytes("Hi There"))),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(hex(hmacSha256(bytes("Jefe"), bytes("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(hex(hmacSha256(bytes(key131), bytes("Test Using Larger Than Block-Size Key - Hash Key First"))),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Sha256, HmacAgreesWithOpenSslAcrossLengths) {
    // Lengths sit on both sides of the block edges. A key of 64 bytes is used as it is, one of 65
    // is hashed first. Padding needs 9 bytes, so a 55-byte text just fills a block (55 + 9 = 64)
    // and 56 spills into another; 119 and 120 do the same one block later.
    for (std::size_t keyLength : {0u, 1u, 32u, 63u, 64u, 65u, 200u})
        for (std::size_t textLength : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
            std::string key(keyLength, '\0'), text(textLength, '\0');
            // The cast keeps the low eight bits, so long keys wrap: i = 37 gives 262, stored as 6.
            for (std::size_t i = 0; i < keyLength; ++i) key[i] = static_cast<char>(i * 7 + 3);
            for (std::size_t i = 0; i < textLength; ++i) text[i] = static_cast<char>(i * 13 + 1);
            // The buffer has room for OpenSSL's largest digest; HMAC reports through length how
            // much it wrote, and only that much is copied.
            unsigned char mac[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes(text).data(), text.size(), mac, &length);
            Sha256Digest expected{};
            std::copy(mac, mac + length, expected.begin());
            EXPECT_EQ(hex(hmacSha256(bytes(key), bytes(text))), hex(expected)) << keyLength << " " << textLength;
        }
}

}  // namespace
}  // namespace taxi::portable
