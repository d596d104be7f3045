// The house-ad network's answer, read leniently.
#include <gtest/gtest.h>

#include "platform/ads_sdk/HouseAd.h"

namespace taxi {
namespace {

TEST(HouseAdAnswer, Reads) {
    using K = HouseAdAnswer::Kind;
    struct Case {
        const char* text;
        K kind;
        const char* title;
        float seconds;
    };
    const Case cases[] = {
        {"ad\nid=1\ntitle=Cargo Drift\npicture=http://h/p.png\nlink=http://h/l\nseconds=6\n", K::Ad, "Cargo Drift", 6},
        {"ad\r\npicture=https://h/p.png\r\nlink=https://h/l\r\n", K::Ad, "", 15},
        {"ad\ntitle=a=b\npicture=http://h/p.png\nlink=http://h/l\nseconds=999\nzzz\n", K::Ad, "a=b", 15},
        {"nofill", K::NoFill, "", 15},
        {"nofill\n", K::NoFill, "", 15},
        {"ad\npicture=http://h/p.png\n", K::Malformed, "", 15},  // no link
        {"ad\npicture=file:///etc/passwd\nlink=http://h/l\n", K::Malformed, "", 15},
        {"ad\npicture=http://h/p.png\nlink=javascript:alert(1)\n", K::Malformed, "", 15},
        {"", K::Malformed, "", 15},
        {"<html>busy</html>", K::Malformed, "", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const HouseAdAnswer a = readHouseAdAnswer(c.text);
        EXPECT_EQ(a.kind, c.kind);
        if (a.kind != K::Ad) continue;
        EXPECT_EQ(a.ad.title, c.title);
        EXPECT_EQ(a.ad.seconds, c.seconds);
    }
}

}  // namespace
}  // namespace taxi
