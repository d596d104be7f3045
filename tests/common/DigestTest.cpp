// Digests against published vectors, hex both ways, and the score proof's
// text, which the game and the services must build byte for byte alike.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/Digest.h"
#include "common/ScoreProof.h"

namespace taxi {
namespace {

// Checks the digest helpers against fixed inputs, then has scoreProofText build a text from a
// small map and signs it with a fixed key. The test's data reaches scoreProofText only through a
// lookup callback, which answers a field name with a view or with nothing. bytes() lends out the
// text's own storage, so that text must outlive the span.
std::span<const unsigned char> bytes(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

TEST(Digest, PublishedVectors) {
    EXPECT_EQ(toHex(sha256(bytes("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231, test case 2.
    EXPECT_EQ(toHex(hmacSha256(bytes("Jefe"), "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Digest, HexBothWays) {
    const std::vector<unsigned char> some = {0x00, 0x7f, 0x80, 0xff, 0x0a};
    EXPECT_EQ(toHex(some), "007f80ff0a");
    // fromHex takes capitals but toHex writes lower case, so 7F would come back as 7f.
    EXPECT_EQ(fromHex("007F80ff0a"), some);
    // Bad input gives an empty result, not the bytes decoded so far; "0g" has a valid first digit,
    // so the second is checked too.
    for (const char* bad : {"0", "abc", "zz", "0g"}) EXPECT_TRUE(fromHex(bad).empty()) << bad;
    EXPECT_TRUE(sameSecretText("abc", "abc"));
    EXPECT_FALSE(sameSecretText("abc", "abd"));
    EXPECT_FALSE(sameSecretText("abc", "abcd"));
}

TEST(ScoreProof, CoversTheFieldsInTheirOrderWithByteLengths) {
    // The map sorts by name, yet gameid must come first and ts last: the order is scoreProofText's
    // own.
    const std::map<std::string, std::string, std::less<>> sent = {
        {"ts", "1767225600000"}, {"name", "Zo\xc3\xab!"}, {"gameid", "1093"}, {"extra", "not covered"}};
    const auto field = [&sent](std::string_view name) -> std::optional<std::string_view> {
        const auto it = sent.find(name);
        if (it == sent.end()) return std::nullopt;
        return it->second;
    };
    const std::string text = scoreProofText(field);
    // Lengths count bytes, not characters: the ë takes two, so the four-character name gives 5.
    EXPECT_EQ(text,
              "savescore\ngameid=4:1093\nname=5:Zo\xc3\xab!\nscore=0:\niconid=0:\nstar=0:\nuid=0:\ndate=0:\n"
              "ts=13:1767225600000\n")
        << "missing fields are empty; the request key and the recording only when sent";
    std::vector<unsigned char> key(32);
    for (int i = 0; i < 32; ++i) key[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    // From an independent HMAC-SHA256.
    EXPECT_EQ(toHex(hmacSha256(key, text)), "eabb4662723ad5adab0ed18494f78ae43b7b2e8fbba731eec511389c6e9450e6");

    // Wraps the first lookup, adding two optional fields that belong between date and ts.
    const auto withKeyAndReplay = [&field](std::string_view name) -> std::optional<std::string_view> {
        if (name == "key") return std::string_view("k-1");
        if (name == "replay") return std::string_view("AbC");
        return field(name);
    };
    EXPECT_NE(scoreProofText(withKeyAndReplay).find("\ndate=0:\nkey=3:k-1\nreplay=3:AbC\nts="), std::string::npos);
}

}  // namespace
}  // namespace taxi
