// Reading the feed answer: the rules, and malformed answers.
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "promo/FeedAnswer.h"

namespace taxi {
namespace {

// Splits an answer into entries at "##" or a comma, then each entry into a picture address and a
// link at "#", stopping at the first entry that does not fit. The first test fixes these rules on
// small answers; the second checks on odd and random text that the lists stay paired and capped.
TEST(FeedAnswer, EntriesLinksAndBadPieces) {
    const FeedAnswer two = FeedAnswer::read("a.png#s1##b.png#s2\n");
    EXPECT_FALSE(two.failed);
    EXPECT_EQ(two.AppImage, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(two.AppLink, (std::vector<std::string>{"s1", "s2"}));

    // A comma in an address separates entries too; what came before a bad piece stays.
    const FeedAnswer comma = FeedAnswer::read("a,b.png#s1");
    EXPECT_TRUE(comma.failed);
    EXPECT_TRUE(comma.AppImage.empty());
    // DataLine holds the raw pieces "a" and "b.png#s1". Reading fails on the first, which has no
    // "#", so no pair is stored.
    EXPECT_EQ(comma.DataLine.size(), 2u);

    const FeedAnswer later = FeedAnswer::read("a.png#s1##broken##c.png#s3");
    EXPECT_TRUE(later.failed);
    EXPECT_EQ(later.AppLink, (std::vector<std::string>{"s1"}));

    // "###" leaves an empty link on one side and a "#"-led piece on the other.
    const FeedAnswer three = FeedAnswer::read("a.png#s1###b.png");
    EXPECT_FALSE(three.failed);
    // The split takes the first two "#", leaving "a.png#s1" and "#b.png"; the second reads as an
    // empty address with link b.png.
    EXPECT_EQ(three.AppImage, (std::vector<std::string>{"a.png", ""}));
    EXPECT_EQ(three.AppLink, (std::vector<std::string>{"s1", "b.png"}));

    for (const char* none : {"NA", "", " \r\n", "NA\n"}) EXPECT_TRUE(FeedAnswer::read(none).failed) << none;
}

TEST(FeedAnswer, MalformedAnswersStayBounded) {
    // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
    Random random(11);
    const std::string_view alphabet = "#,ab.:/ NA\n";
    // Addresses and links must pair up even after a failure, but only a successful read has to
    // turn every raw piece into a pair.
    auto check = [](std::string_view text) {
        const FeedAnswer f = FeedAnswer::read(text);
        EXPECT_EQ(f.AppImage.size(), f.AppLink.size());
        EXPECT_LE(f.DataLine.size(), FeedAnswer::kMaxEntries);
        EXPECT_LE(f.AppImage.size(), f.DataLine.size());
        if (!f.failed) {
            EXPECT_EQ(f.AppImage.size(), f.DataLine.size());
        }
        for (const auto& link : f.AppLink) EXPECT_EQ(link.find('#'), std::string::npos);
    };
    for (const char* text : {"#", "##", "###", "####", ",", ",,", "#,#", "##NA", "a#", "#a"}) check(text);
    for (int i = 0; i < 3000; ++i) {
        std::string text(static_cast<std::size_t>(random.range(0, 60)), ' ');
        for (char& c : text) c = alphabet[static_cast<std::size_t>(random.range(0, static_cast<int>(alphabet.size())))];
        check(text);
    }
    std::string many;
    for (int i = 0; i < 100; ++i) many += "p.png#l##";
    const FeedAnswer capped = FeedAnswer::read(many);
    EXPECT_EQ(capped.AppImage.size(), FeedAnswer::kMaxEntries);
}

}  // namespace
}  // namespace taxi
