// The ad service's list answers, read leniently and filtered to networks 3 and 4.
#include <gtest/gtest.h>

#include "ads/AdEngine.h"
#include "ads/AdListAnswer.h"

namespace taxi {
namespace {

TEST(AdListAnswer, BannerAndRewardLists) {
    struct Case {
        const char* answer;
        std::vector<int> read, filtered;
    };
    const Case cases[] = {
        {"6#4#7#3", {6, 4, 7, 3}, {4, 3}},
        {"3#4#3", {3, 4, 3}, {3, 4, 3}},
        {"4#x#3", {4}, {4}},
        {" 4 # 3\n", {4, 3}, {4, 3}},
        {"", {}, {}},
        {"#3", {}, {}},
        {"3##4", {3}, {3}},
        {"-3#4", {-3, 4}, {4}},
        {"99999999999#3", {}, {}},
        {"<html>error</html>", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<int> list;
        appendIdList(c.answer, list);
        EXPECT_EQ(list, c.read);
        removeUnsupported(list, AdEngine::BannersdkArray);
        EXPECT_EQ(list, c.filtered);
    }
}

TEST(AdListAnswer, InterstitialAnswer) {
    struct Case {
        const char* answer;
        std::vector<int> list;
        int type;
    };
    const Case cases[] = {
        {"3#4~1", {3, 4}, 1},
        {"3~1~2", {3}, 2},
        {"3#4", {}, 1},  // no "~": the whole text is no type, nothing is
                         // appended
        {"3", {}, 3},    // no "~": the whole text is the type
        {"3#4~", {}, 1},
        {"4#x~2", {4}, 2},
        {"~2", {}, 2},
        {"", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<int> list;
        int type = 1;
        readInterAnswer(c.answer, list, type);
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(type, c.type);
    }
}

TEST(AdListAnswer, InterstitialCapBetweenTheIdsAndTheType) {
    const struct {
        const char* answer;
        InterstitialCap cap;
        std::vector<int> list;
        int type;
    } cases[] = {
        {"3#4~1", {}, {3, 4}, 1},
        {"3#4~2#90~1", {2, 90}, {3, 4}, 1},
        {"3#4~3~1", {3, 0}, {3, 4}, 1},  // a lone number: rounds
        {"3~1~2", {}, {3}, 2},
        {"3#4~0#30~1", {}, {3, 4}, 1},  // no round count below one
        {"3#4~2#-5~1", {}, {3, 4}, 1},
        {"3#4~x#30~1", {}, {3, 4}, 1},
        {"3#4~2#30#7~1", {}, {3, 4}, 1},
        {"3#4~~1", {}, {3, 4}, 1},
        {"2#90", {}, {}, 1},
        {"", {}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<int> list;
        int type = 1;
        readInterAnswer(c.answer, list, type);  // a reader that knows no cap reads the same lists
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(readInterCap(c.answer), c.cap);
    }
}

}  // namespace
}  // namespace taxi
