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
        {"3#4", {}, 1},  // no "~": the whole text is no type, nothing is appended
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

}  // namespace
}  // namespace taxi
