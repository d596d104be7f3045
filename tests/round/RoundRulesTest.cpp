// The round's rules without a scene: wave table, shuffle, chooser
// arithmetic, reward classes, timer display, prompts, gear and speed texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <vector>

#include "platform/core/Random.h"
#include "round/BonusPrompt.h"
#include "round/HudTexts.h"
#include "round/PointGroupTables.h"
#include "round/RewardClass.h"
#include "round/RoundTimer.h"
#include "round/SattoloShuffle.h"
#include "round/WaveTable.h"
#include "state/Controller_StaticValues.h"
#include "support/AllocationCounter.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;

// Checks the round's rules as plain calls, with values in and values out, so no frame or scene
// object is needed. Tables of rows pin down the wave mixes, the group choice, the rewards and the
// texts, while the shuffle tests use fixed seeds so that each run sees the same sequence. State
// matters in three places: the blink clock, which the caller keeps and passes back in, the text
// cache in IntText, and the prompt statics, which their test resets before and after itself.
TEST(WaveTable, WavesOneToThirty) {
    struct Row {
        int wave, s, m, l, customers;
    };
    // Up to wave 10 each wave trades one short pick for a mid one: wave n has 10 - n short and n -
    // 1 mid. From wave 13 to 23 mid picks give way to long ones in the same manner, and from wave
    // 25 the rows hold a fixed mix of 2, 4 and 6.
    const Row rows[] = {
        {1, 9, 0, 0, 9},    {2, 8, 1, 0, 9},    {3, 7, 2, 0, 9},    {4, 6, 3, 0, 9},    {5, 5, 4, 0, 9},
        {6, 4, 5, 0, 9},    {7, 3, 6, 0, 9},    {8, 2, 7, 0, 9},    {9, 1, 8, 0, 9},    {10, 0, 9, 0, 9},
        {11, 0, 10, 0, 10}, {12, 0, 11, 0, 11}, {13, 0, 10, 1, 11}, {14, 0, 9, 2, 11},  {15, 0, 8, 3, 11},
        {16, 0, 7, 4, 11},  {17, 0, 6, 5, 11},  {18, 0, 5, 6, 11},  {19, 0, 4, 7, 11},  {20, 0, 3, 8, 11},
        {21, 0, 2, 9, 11},  {22, 0, 1, 10, 11}, {23, 0, 0, 11, 11}, {24, 0, 0, 12, 12}, {25, 2, 4, 6, 12},
        {26, 2, 4, 6, 12},  {27, 2, 4, 6, 12},  {28, 2, 4, 6, 12},  {29, 2, 4, 6, 12},  {30, 2, 4, 6, 12},
    };
    for (const Row& r : rows) {
        const WaveMix mix = waveMixFor(r.wave);
        EXPECT_EQ(mix.shortCount, r.s) << "wave " << r.wave;
        EXPECT_EQ(mix.midCount, r.m) << "wave " << r.wave;
        EXPECT_EQ(mix.longCount, r.l) << "wave " << r.wave;
        EXPECT_EQ(mix.customers, r.customers) << "wave " << r.wave;
        // The total is stored apart from the three counts, so a change to one of them must keep
        // the sum equal.
        EXPECT_EQ(mix.shortCount + mix.midCount + mix.longCount, mix.customers) << "wave " << r.wave;
    }
}

// Sattolo's shuffle gives one cycle through all entries: nobody stays put.
TEST(SattoloShuffle, EveryEntryLeavesItsPlaceInOneCycle) {
    Random random(7);
    for (int n = 2; n <= 12; ++n) {
        for (int round = 0; round < 50; ++round) {
            std::vector<int> items(static_cast<std::size_t>(n));
            std::iota(items.begin(), items.end(), 0);
            sattoloShuffle(std::span<int>(items), random);
            int steps = 0;
            int at = 0;
            // Each entry is read as the index of the next one, and the walk starts at 0. With
            // three entries, {1, 2, 0} goes 0, 1, 2, 0 in three steps, while {1, 0, 2} is back
            // after two and fails. The bound on steps ends the walk if duplicated entries trap it
            // in a loop without 0.
            do {
                EXPECT_NE(items[static_cast<std::size_t>(at)], at) << "n " << n;
                at = items[static_cast<std::size_t>(at)];
                ++steps;
            } while (at != 0 && steps <= n);
            EXPECT_EQ(steps, n) << "not a single cycle, n " << n;
        }
    }
}

TEST(SattoloShuffle, SmallArrays) {
    Random random(3);
    for (int i = 0; i < 20; ++i) {
        std::array<int, 2> two{10, 20};
        sattoloShuffle(std::span<int>(two), random);
        // Two entries have just one cyclic order, so every shuffle must swap them.
        EXPECT_EQ(two, (std::array<int, 2>{20, 10}));
        std::array<int, 1> one{5};
        sattoloShuffle(std::span<int>(one), random);
        EXPECT_EQ(one[0], 5);
    }
    std::vector<int> none;
    // Nothing is compared here: the call only has to return for an empty span.
    sattoloShuffle(std::span<int>(none), random);
}

// Four entries have (4 - 1)! = 6 cyclic orders; every one of them turns up.
TEST(SattoloShuffle, ReachesEveryCyclicOrder) {
    Random random(11);
    std::map<std::array<int, 4>, int> seen;
    for (int i = 0; i < 600; ++i) {
        std::array<int, 4> items{0, 1, 2, 3};
        sattoloShuffle(std::span<int>(items), random);
        ++seen[items];
    }
    EXPECT_EQ(seen.size(), 6u);
    // An even spread gives about 100 of the 600 shuffles to each order, so more than 50 leaves
    // room for chance and still catches a strong bias.
    for (const auto& [order, count] : seen) EXPECT_GT(count, 50);
}

TEST(PointGroupChooser, StepAndWrap) {
    struct Row {
        int base, gap, direction, expected;
    };
    // DIR_LEFT adds the gap and the others subtract it. A result above 11 loses 11 and one below 0
    // gains 11, although there are twelve groups, so a wrapped step lands one place away from
    // where a modulo by 12 would put it.
    const Row rows[] = {
        {5, 8, S::DIR_LEFT, 2},                                             // 13 - 11
        {5, 8, S::DIR_RIGHT, 8},                                            // -3 + 11
        {0, 1, S::DIR_RIGHT, 10},                                           // -1 wraps to 10, not 11
        {11, 1, S::DIR_LEFT, 1},                                            // 12 wraps to 1, not 0
        {3, 2, S::DIR_LEFT, 5},   {11, 0, S::DIR_RIGHT, 11}, {4, 4, 7, 0},  // any direction but DIR_LEFT steps down
    };
    for (const Row& r : rows)
        EXPECT_EQ(stepGroup(r.base, r.gap, r.direction), r.expected) << r.base << " " << r.gap << " " << r.direction;
}

TEST(PointGroupChooser, Tables) {
    const int candidates[] = {2, 2, 4, 2, 6, 5, 4, 4, 3, 6, 6, 4};
    for (int g = 0; g < 12; ++g) EXPECT_EQ(groupCandidateCount(g), candidates[g]);
    EXPECT_EQ(groupCandidateCount(12), 0);
    EXPECT_EQ(groupCandidateCount(-1), 0);
    // Index 5 is the last of the six points in group 10, so this reads the very end of that row.
    EXPECT_EQ(ladyYaw(10, 5), 210.0f);
    EXPECT_EQ(ladyYaw(8, 0), 297.0f);
    EXPECT_EQ(ladyYaw(6, 1), 58.0f);
    EXPECT_FALSE(ladyYaw(8, 3));  // group 8 has three points
    EXPECT_FALSE(ladyYaw(12, 0));
    const float legs[] = {60, 90, 120, 150, 160, 170, 180, 190, 200};
    for (int cat = 1; cat <= 9; ++cat) {
        EXPECT_EQ(destinationLegTime(cat), legs[cat - 1]);
        EXPECT_EQ(pickUpLegTime(cat), 120.0f);
    }
    // Cats run from 1 to 9; outside them the lookup gives no value instead of a time of 0, and
    // callers must check for that.
    EXPECT_FALSE(destinationLegTime(0));
    EXPECT_FALSE(pickUpLegTime(0));
    EXPECT_FALSE(destinationLegTime(10));
}

TEST(RewardClass, ByCat) {
    struct Row {
        int cat, fare, score, time;
    };
    // Cats 1 to 3 have their own rewards. Cat 0, 4 and 255, the largest value the eight-bit
    // parameter holds, all get the basic 10, 10, 10.
    const Row rows[] = {{0, 10, 10, 10},  {1, 20, 50, 10}, {2, 40, 90, 20},
                        {3, 60, 150, 30}, {4, 10, 10, 10}, {255, 10, 10, 10}};
    for (const Row& r : rows) {
        const Reward reward = rewardFor(static_cast<std::uint8_t>(r.cat));
        EXPECT_EQ(reward.customerFare, r.fare) << r.cat;
        EXPECT_EQ(reward.score, r.score) << r.cat;
        EXPECT_EQ(reward.time, r.time) << r.cat;
    }
}

TEST(RoundTimer, ShownValueAndGate) {
    EXPECT_EQ(timerShown(59.9f), 59);
    EXPECT_EQ(timerShown(60.4f), 60);
    EXPECT_EQ(timerShown(0.7f), 0);
    // Cutting towards zero makes 0.7 and -0.7 both show 0, so the display stays at 0 for almost
    // two seconds.
    EXPECT_EQ(timerShown(-0.7f), 0);
    EXPECT_EQ(timerShown(-2.5f), -2);
    struct Row {
        int shown;
        float playClock;
        bool over;
    };
    // The gate works on the shown number: 0 or less, with a play clock strictly above 10. A round
    // can therefore end with a fraction of a second left.
    const Row gate[] = {{0, 10.0f, false}, {-2, 9.0f, false}, {0, 10.01f, true}, {-5, 30, true}, {1, 30, false}};
    for (const Row& r : gate) EXPECT_EQ(roundTimeIsUp(r.shown, r.playClock), r.over) << r.shown << " " << r.playClock;
}

TEST(RoundTimer, BlinksOnceASecondBelowAMinute) {
    float blinkTime = 0;
    std::vector<bool> shown;
    // A step of 0.25 is exact in binary, so four of them make exactly 1 and the blank falls on a
    // fixed frame.
    for (int frame = 0; frame < 11; ++frame) shown.push_back(timerStepShowsNumber(59, 0.25f, blinkTime, 1.0f));
    // Four frames grow the blink clock to 1 s, the fifth blanks and restarts it.
    const std::vector<bool> expected{true, true, true, true, false, true, true, true, true, false, true};
    EXPECT_EQ(shown, expected);

    // At a minute or more the number stays and the blink clock is held at 0.
    blinkTime = 0.9f;
    for (int frame = 0; frame < 10; ++frame) EXPECT_TRUE(timerStepShowsNumber(60, 0.25f, blinkTime, 1.0f));
    // The leftover 0.9 is dropped, so once the timer falls below a minute a full second passes
    // before the first blank.
    EXPECT_EQ(blinkTime, 0.0f);
}

TEST(HudTexts, GearSpeedAndPrompts) {
    const std::pair<int, const char*> gears[] = {{-2, "0"},       {-1, "R Gear"},  {0, "0 Gear"},
                                                 {1, "1st Gear"}, {2, "2nd Gear"}, {3, "3rd Gear"},
                                                 {4, "4th Gear"}, {5, "5th Gear"}, {6, "0"}};
    for (const auto& [gear, text] : gears) EXPECT_EQ(gearText(gear), text) << gear;

    EXPECT_EQ(speedShown(35.9f), 35);
    // Negative speeds are cut towards zero as well, giving -3 and not -4.
    EXPECT_EQ(speedShown(-3.7f), -3);
    EXPECT_EQ(speedShown(0.99f), 0);

    EXPECT_EQ(promptText(PromptKind::Score, 50), "GOT 50 BONUS");
    EXPECT_EQ(promptText(PromptKind::Timer, 10), "GOT 10 SECONDS");
    EXPECT_EQ(promptText(PromptKind::Money, 40), "GOT 40 $");
    EXPECT_EQ(promptText(PromptKind::Score, 2.5f), "GOT 2.5 BONUS");
    // Large amounts must keep plain digits; six significant digits, the usual stream default,
    // would turn this into 1e+06.
    EXPECT_EQ(promptText(PromptKind::Money, 1000000), "GOT 1000000 $");
}

TEST(HudTexts, IntTextRewritesOnlyOnChangeWithoutAllocating) {
    IntText speed;
    EXPECT_TRUE(speed.set(35, " mph"));
    EXPECT_EQ(speed.text(), "35 mph");
    // Counting starts after the first set, so any buffer made there is not held against the later
    // calls.
    test::AllocationScope scope;
    EXPECT_FALSE(speed.set(35, " mph"));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // With its suffix it fills 15 characters, which must fit without a new allocation.
    EXPECT_TRUE(speed.set(-2147483647 - 1, " mph"));
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(speed.text(), "-2147483648 mph");
    // After this the same number counts as a change again, so the caller writes its label once
    // more.
    speed.invalidate();
    EXPECT_TRUE(speed.set(-2147483647 - 1, " mph"));
}

TEST(BonusPrompt, APendingPromptWins) {
    S::ResetStatics();
    requestScorePrompt(50);
    requestScorePrompt(30);
    EXPECT_TRUE(S::showScorePrompt);
    EXPECT_EQ(S::scorePromptValue, 50);
    requestTimerPrompt(10);
    requestMoneyPrompt(40);
    EXPECT_EQ(S::timerPromptValue, 10);
    EXPECT_EQ(S::moneyPromptValue, 40);
    // Clearing the flag alone frees the slot: the old value 40 is still there, yet the next
    // request replaces it with 20.
    S::showMoneyPrompt = false;
    requestMoneyPrompt(20);
    EXPECT_EQ(S::moneyPromptValue, 20);
    // The statics outlive this test, so pending prompts are cleared before another test can see
    // them.
    S::ResetStatics();
}

}  // namespace
}  // namespace taxi
