// The rules of the achievement and licence ladders, case by case.
#include <gtest/gtest.h>

#include "menus/AchieLadders.h"
#include "menus/Controller_MainMenu.h"
#include "menus/LicenceLadder.h"

namespace taxi {
namespace {

// The level is the number of steps already taken, so it also selects the threshold that the
// counter is compared with.
struct StepCase {
    AchieLadder ladder;
    int level;
    int counter;
    bool due;
};

// Thresholds are lifetime totals, the figures the badges' texts name.
TEST(AchieLadders, EachStepNeedsItsLifetimeTotal) {
    using L = AchieLadder;
    // Each threshold is tried one below and exactly at its value. At level 1 the distance ladder
    // looks at its second threshold, so 9999 is not enough and 10000 is. The 25000 row shows that
    // a total far past the first threshold also makes the step due.
    const StepCase cases[] = {
        {L::Distance, 0, 999, false},
        {L::Distance, 0, 1000, true},
        {L::Distance, 0, 25000, true},
        {L::Distance, 1, 9999, false},
        {L::Distance, 1, 10000, true},
        {L::Distance, 2, 49999, false},
        {L::Distance, 2, 50000, true},
        {L::Distance, 3, 99999, false},
        {L::Distance, 3, 100000, true},
        // A crash counts once per impact, about five a round.
        {L::Crash, 0, 4, false},
        {L::Crash, 0, 5, true},
        {L::Crash, 1, 9, false},
        {L::Crash, 1, 10, true},
        {L::Crash, 2, 49, false},
        {L::Crash, 2, 50, true},
        {L::Crash, 3, 99, false},
        {L::Crash, 3, 100, true},
        {L::Delivery, 0, 9, false},
        {L::Delivery, 0, 10, true},
        {L::Delivery, 1, 49, false},
        {L::Delivery, 1, 50, true},
        {L::Delivery, 2, 249, false},
        {L::Delivery, 2, 250, true},
        {L::Delivery, 3, 999, false},
        {L::Delivery, 3, 1000, true},
        // Engines owned, the stock one included; more than enough also steps.
        {L::Engine, 0, 0, false},
        {L::Engine, 0, 1, true},
        {L::Engine, 0, 2, true},
        {L::Engine, 1, 1, false},
        {L::Engine, 1, 2, true},
        {L::Engine, 1, 3, true},
        {L::Engine, 2, 2, false},
        {L::Engine, 2, 3, true},
        {L::Engine, 3, 3, false},
        {L::Engine, 3, 4, true},
        // A level of 4 or more is final; a broken stored level never steps.
        {L::Distance, 4, 1000000, false},
        {L::Crash, 7, 1000000, false},
        {L::Engine, 4, 4, false},
        {L::Delivery, -1, 1000000, false},
    };
    // The ladder is cast to int for the failure message because a scoped enum cannot be streamed
    // directly.
    for (const StepCase& c : cases)
        EXPECT_EQ(achieStepDue(achieRule(c.ladder), c.level, c.counter), c.due)
            << "ladder " << static_cast<int>(c.ladder) << " level " << c.level << " counter " << c.counter;
}

// Here the total is the threshold of the step last taken, not of the next one as in StepCase.
struct ReachedCase {
    AchieLadder ladder;
    int level;
    int total;
};

TEST(AchieLadders, ALevelProvesTheTotalOfItsLastStep) {
    using L = AchieLadder;
    // Distance level 2 gives 10000, the second threshold, and level 0 gives 0. Levels out of range
    // are held to the ends: 9 counts as 4 and gives 100000, and -2 gives 0.
    const ReachedCase cases[] = {
        {L::Distance, 0, 0},      {L::Distance, 1, 1000}, {L::Distance, 2, 10000}, {L::Distance, 4, 100000},
        {L::Crash, 3, 50},        {L::Delivery, 2, 50},   {L::Engine, 1, 1},       {L::Engine, 4, 4},
        {L::Distance, 9, 100000}, {L::Crash, -2, 0},
    };
    for (const ReachedCase& c : cases)
        EXPECT_EQ(achieTotalReached(achieRule(c.ladder), c.level), c.total)
            << "ladder " << static_cast<int>(c.ladder) << " level " << c.level;
}

// Each ladder owns four consecutive badges, so the number is four times the ladder's position,
// counted from 0, plus the step. Delivery step 3 is 2 * 4 + 3 = 11.
TEST(AchieLadders, BadgesRunDistanceCrashDeliveryEngine) {
    EXPECT_EQ(achieBadgeNumber(AchieLadder::Distance, 1), 1);
    EXPECT_EQ(achieBadgeNumber(AchieLadder::Distance, 4), 4);
    EXPECT_EQ(achieBadgeNumber(AchieLadder::Crash, 1), 5);
    EXPECT_EQ(achieBadgeNumber(AchieLadder::Delivery, 3), 11);
    EXPECT_EQ(achieBadgeNumber(AchieLadder::Engine, 1), 13);
    EXPECT_EQ(achieBadgeNumber(AchieLadder::Engine, 4), 16);
}

// Steps count from 1 here, unlike the levels in StepCase, which start at 0.
struct BadgeTextCase {
    AchieLadder ladder;
    int step;
    const char* text;
};

// The achievements page names the lifetime total each crash and delivery badge needs.
TEST(AchieLadders, CrashAndDeliveryBadgesNameTheTotalsTheyNeed) {
    using L = AchieLadder;
    const BadgeTextCase cases[] = {
        {L::Crash, 1, "LITTLE WRECKER - Make 5 Car Crashes"},
        {L::Crash, 2, "ROAD SLAMMER - Make 10 Car Crashes"},
        {L::Crash, 3, "DEMOLISHER - Make 50 Car Crashes"},
        {L::Crash, 4, "DOWNTOWN CRUSHER - Make 100 Car Crashes"},
        {L::Delivery, 1, "FIRST MEAT - Make 10 Successful Customer Drop."},
        {L::Delivery, 2, "TOWN TRAVELLER - Make 50 Successful Customer Drop."},
        {L::Delivery, 3, "PEOPLES' CHOICE - Make 250 Successful Customer Drop."},
        {L::Delivery, 4, "DOWNTOWN CHAUFFEUR - Make 1000 Successful Customer Drop."},
    };
    for (const BadgeTextCase& c : cases) {
        // The text is looked up through the badge number, so a change in the numbering shows up
        // here as well as a change in the wording.
        const std::string text = Controller_MainMenu::AchievementText(achieBadgeNumber(c.ladder, c.step));
        EXPECT_EQ(text, c.text);
        // Step 1 reads index 0 of the thresholds, hence the subtraction.
        const int total = achieRule(c.ladder).thresholds[static_cast<std::size_t>(c.step - 1)];
        // This ties the wording to the rule table, so that neither can change alone. The spaces
        // around the number make it match as a whole: 10 must not be found inside 100.
        EXPECT_NE(text.find(" " + std::to_string(total) + " "), std::string::npos) << text;
    }
}

// When the licence is not earned, the expected next value is the licence itself.
struct LicenceCase {
    int licence;
    AchieLevels levels;  // distance, crash, delivery, engine
    int next;
};

TEST(LicenceLadder, EachLicenceAsksForOneLevel) {
    // For each licence from 1 to 8, one row has the other three ladders full and the needed one a
    // level short, and another has only the needed level. With licence 4, distance 1 and the rest
    // at 4 stays at 4, while distance 2 alone moves on to 5. This shows that the other ladders
    // neither help nor hinder.
    const LicenceCase cases[] = {
        {1, {0, 0, 0, 0}, 1},
        {1, {0, 1, 0, 0}, 2},
        {1, {4, 0, 4, 4}, 1},
        {2, {0, 4, 4, 4}, 2},
        {2, {1, 0, 0, 0}, 3},
        {3, {4, 1, 4, 4}, 3},
        {3, {0, 2, 0, 0}, 4},
        {4, {1, 4, 4, 4}, 4},
        {4, {2, 0, 0, 0}, 5},
        {5, {4, 4, 0, 4}, 5},
        {5, {0, 0, 1, 0}, 6},
        {6, {2, 4, 4, 4}, 6},
        {6, {3, 0, 0, 0}, 7},
        {7, {4, 4, 2, 4}, 7},
        {7, {0, 0, 3, 0}, 8},
        {8, {4, 4, 4, 3}, 8},
        {8, {0, 0, 0, 4}, 9},
        // Licence 9 is the last; unknown numbers stay as they are.
        {9, {4, 4, 4, 4}, 9},
        {0, {4, 4, 4, 4}, 0},
        {10, {4, 4, 4, 4}, 10},
    };
    for (const LicenceCase& c : cases) EXPECT_EQ(nextLicence(c.licence, c.levels), c.next) << "licence " << c.licence;
}

// The licence is the one to be earned, whereas in LicenceCase it is the one already held.
struct NeedsCase {
    int licence;
    const char* text;
};

// A licence's cover names the badge that earns it and the badge's total.
TEST(LicenceLadder, EachCoverNamesTheBadgeAndItsTotal) {
    // These texts must agree with the steps tested above. Licence 5 is reached from 4 with
    // distance level 2, whose threshold is 10000, and its cover asks for 10,000 km. Totals from
    // 10,000 up carry a comma but 1000 does not, and the engine total is written as an ordinal, so
    // a plain search for the threshold would miss some of them.
    const NeedsCase cases[] = {
        {1, ""},
        {2, "Unlock LITTLE WRECKER (5 crashes)"},
        {3, "Unlock SMART RIDER (1000 km)"},
        {4, "Unlock ROAD SLAMMER (10 crashes)"},
        {5, "Unlock CRAZY RUNNER (10,000 km)"},
        {6, "Unlock FIRST MEAT (10 drops)"},
        {7, "Unlock AMAZING RUN (50,000 km)"},
        {8, "Unlock PEOPLES' CHOICE (250 drops)"},
        {9, "Unlock HOT STREAK (4th engine)"},
        {0, ""},
        {10, ""},
    };
    for (const NeedsCase& c : cases) EXPECT_EQ(licenceNeedsText(c.licence), c.text) << "licence " << c.licence;
}

}  // namespace
}  // namespace taxi
