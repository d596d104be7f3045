// The form codec both ways: what the game encodes, the services decode to the
// same bytes, whatever they are; broken escapes are refused.
#include <gtest/gtest.h>

#include <string>

#include "common/FormCodec.h"

namespace taxi {
namespace {

// Sends texts through formEscape and formUnescape and compares the bytes, then pins the exact
// encoded form and the inputs the decoder must refuse. Success is the decoder's return value; the
// text itself comes back through an out parameter.
TEST(FormCodec, EveryTextComesBackAsItWent) {
    std::string allBytes;
    // The counter is an int because a char could not reach 256 and the loop would never end.
    for (int c = 0; c < 256; ++c) allBytes += static_cast<char>(c);
    const std::string texts[] = {
        "", "plain", "two words", "a+b=c&d", "100%", "%41", "~._-", "Zoë 🚕", "line\nbreak", allBytes,
    };
    for (const std::string& text : texts) {
        const std::string encoded = formEscape(text);
        EXPECT_EQ(encoded.find_first_of(" &=\n"), std::string::npos) << encoded;
        std::string decoded;
        ASSERT_TRUE(formUnescape(encoded, decoded)) << encoded;
        EXPECT_EQ(decoded, text);
    }
}

TEST(FormCodec, EncodesAsFormsDo) {
    EXPECT_EQ(formEscape("Zoë & co 100%"), "Zo%C3%AB+%26+co+100%25");
    std::string out = "name=";
    // Appending leaves what is already in the string alone, so the = of "name=" stays unescaped.
    appendFormEscaped(out, "a b");
    EXPECT_EQ(out, "name=a+b");
}

TEST(FormCodec, DecodingIsStrict) {
    const struct {
        const char* text;
        bool ok;
        const char* decoded;
    } cases[] = {
        {"a+b", true, "a b"}, {"%41%62", true, "Ab"}, {"%e2%82%ac", true, "\xe2\x82\xac"},
        {"%4", false, ""},    {"%", false, ""},       {"abc%", false, ""},
        {"%G1", false, ""},   {"%1g", false, ""},     {"", true, ""},
    };
    for (const auto& c : cases) {
        // Starting with old content shows that decoding replaces it: "a+b" must give "a b", not
        // "left overa b".
        std::string out = "left over";
        EXPECT_EQ(formUnescape(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.decoded) << c.text;
        }
    }
}

}  // namespace
}  // namespace taxi
