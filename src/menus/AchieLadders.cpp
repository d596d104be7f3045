/*
 * Holds the achievement rules as one constant table and decides whether a counter has earned the
 * next step. The rows must stay in the order of the AchieLadder values, because achieRule() uses
 * the enum value as the index.
 */
#include "menus/AchieLadders.h"

namespace taxi {

// The thresholds count from the previous step: each step resets its counter.
// Engine steps test equality, so a counter that overshoots waits for none.
const std::array<AchieLadderRule, 4> kAchieLadders = {{
    {"achie_OpenDistance",
     {1000, 10000, 50000, 100000},
     false,
     {"You Unlocked SMART RIDER Achievement", "You Unlocked CRAZY RUNNER Achievement",
      "You Unlocked AMAZING RUN Achievement", "You Unlocked DOWNTOWN CHASER Achievement"}},
    {"achie_OpenCrash",
     {50, 100, 500, 1000},
     false,
     {"You Unlocked LITTLE WRECKER Achievement", "You Unlocked ROAD SLAMMER Achievement",
      "You Unlocked DEMOLISHER Achievement", "You Unlocked DOWNTOWN CRUSHER Achievement"}},
    {"achie_OpenDelivary",
     {10, 50, 500, 1000},
     false,
     {"You Unlocked FIRST MET Achievement", "You Unlocked TOWN TRAVELLER Achievement",
      "You Unlocked PEOPLE'S CHOICE  Achievement", "You Unlocked DOWNTOWN CHAUFFEUR Achievement"}},
    {"achie_OpenCarValue",
     {1, 2, 3, 4},
     true,
     {nullptr, "You Unlocked LATINO HEAT Achievement", "You Unlocked BULL DOG  Achievement",
      "You Unlocked HOT STREAK Achievement"}},
}};

const AchieLadderRule& achieRule(AchieLadder ladder) { return kAchieLadders[static_cast<int>(ladder)]; }

// The level doubles as the index of the next threshold, so the range check also stops a finished
// ladder at level 4. Distance at level 1 is not due at 9999 but is at 10000 or more; Engine at
// level 1 is due at 2 and not at 3.
bool achieStepDue(const AchieLadderRule& rule, int level, int counter) {
    if (level < 0 || level >= kAchieSteps) return false;
    const int needed = rule.thresholds[static_cast<std::size_t>(level)];
    return rule.exact ? counter == needed : counter >= needed;
}

}  // namespace taxi
