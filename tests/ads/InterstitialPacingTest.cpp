// How often the interstitial before a round may show, by the ad service's cap.
#include <gtest/gtest.h>

#include <string>

#include "ads/InterstitialPacing.h"

namespace taxi {
namespace {

struct Case {
    const char* name;
    InterstitialCap cap;
    double secondsPerRound;
    const char* failed;       ///< rounds whose ad did not fill: nothing shown in them
    const char* shownRounds;  ///< of rounds 1..9
};

TEST(InterstitialPacing, OneInSoManyRoundsAndSoManySecondsApart) {
    const Case cases[] = {
        {"the default: every round", {}, 30, "", "123456789"},
        {"every second round", {2, 0}, 30, "", "13579"},
        {"every third round", {3, 0}, 30, "", "147"},
        {"at least 80 s apart", {1, 80}, 30, "", "147"},
        {"at least 50 s apart", {1, 50}, 30, "", "13579"},
        {"both: the later of the two", {2, 100}, 30, "", "159"},
        {"a round that fills nothing shows again in the next", {2, 0}, 30, "3", "1468"},
        {"the first round after a failed first", {3, 0}, 30, "1", "258"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterstitialPacing pacing;
        std::string shown;
        for (int round = 1; round <= 9; ++round) {
            const double now = 10 + c.secondsPerRound * (round - 1);
            const char digit = static_cast<char>('0' + round);
            if (!pacing.roundStarts(c.cap, now)) continue;
            if (std::string(c.failed).find(digit) != std::string::npos) continue;
            pacing.shown(now + 2);  // shown a moment after it was asked for
            shown += digit;
        }
        EXPECT_EQ(shown, c.shownRounds);
    }
}

}  // namespace
}  // namespace taxi
