// Form encoding and the address rule shared by requests and the browser.
#include <gtest/gtest.h>

#include "platform/web/WebForm.h"
#include "platform/web/WebUrl.h"

namespace taxi {
namespace {

// Fields must come out in the order they were added, joined by "=" and "&", with no separator at
// the end.
TEST(WebForm, EncodesFieldsInOrderWithFormEscapes) {
    WebForm form;
    form.addField("id", "1037");
    form.addField("imei", "2616236463767");
    form.addField("aid", "61623471627");
    form.addField("adid", "6723243");
    EXPECT_EQ(form.encode(), "id=1037&imei=2616236463767&aid=61623471627&adid=6723243");

    // A space becomes "+", so a real plus has to become %2B to stay distinct. Text outside ASCII
    // is escaped byte by byte. The explicit length 2 keeps the NUL in the string, which a plain
    // literal would end at.
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a+b"},
        {"a&b=c", "a%26b%3Dc"},
        {"x+y", "x%2By"},
        {"##", "%23%23"},
        {"Zo\xC3\xAB", "Zo%C3%AB"},
        {"-._~", "-._~"},
        {std::string("\0\n", 2), "%00%0A"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(formEscape(text), escaped) << text;
    EXPECT_EQ(WebForm{}.encode(), "");
}

TEST(WebUrl, OnlyPlainHttpAndHttpsAddresses) {
    // The scheme may be in any case and the host may be a bracketed IPv6 address. Text before "@"
    // could pass for the host, so user info is refused; ports 0 and 65536 lie just outside the
    // valid range.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8080/links/friendlink.aspx?id=1053", true},
        {"https://store.example.org/app/cargo", true},
        {"HTTPS://Store.Example.org", true},
        {"http://[::1]:8080/x", true},
        {"http://host/a%20b#frag", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://host/x", false},
        {"market://details?id=x", false},
        {"http://", false},
        {"http:///path", false},
        {"http://user@evil.example", false},
        {"http://store.example.org@evil.example/", false},
        {"http://host:0/", false},
        {"http://host:65536/", false},
        {"http://host:80a/", false},
        {"http://ho st/", false},
        {"http://host/a b", false},
        {"http://host/\n", false},
        {"http://host\\evil/", false},
        {"http://h\xC3\xB6st/", false},
        {"http://-host/", false},
        {"http://[::1/", false},
        {" http://host/", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(isWebUrl(url), ok) << url;
    EXPECT_TRUE(isWebUrl("http://h/" + std::string(kMaxUrlLength - 9, 'a')));
    EXPECT_FALSE(isWebUrl("http://h/" + std::string(kMaxUrlLength - 8, 'a')));
}

}  // namespace
}  // namespace taxi
