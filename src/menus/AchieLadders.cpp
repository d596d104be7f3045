#include "menus/AchieLadders.h"

#include <algorithm>

namespace taxi {

// The counters are lifetime totals and are never set back: each threshold is
// the total the badge's text names ("Make 10 Car Crashes"). A crash counts once
// per impact, about five in a round, so the first crash step comes in about a
// round and the second in two or three; a round makes 30 to 40 deliveries, so
// the third delivery step (licence 8) follows the licences before it instead
// of a dozen rounds later. The engine total
// counts the engines owned, the stock one included: one step per engine, the
// last once every top-speed level is bought.
const std::array<AchieLadderRule, 4> kAchieLadders = {{
    {"achie_OpenDistance",
     {1000, 10000, 50000, 100000},
     {"You Unlocked SMART RIDER Achievement", "You Unlocked CRAZY RUNNER Achievement",
      "You Unlocked AMAZING RUN Achievement", "You Unlocked DOWNTOWN CHASER Achievement"}},
    {"achie_OpenCrash",
     {5, 10, 50, 100},
     {"You Unlocked LITTLE WRECKER Achievement", "You Unlocked ROAD SLAMMER Achievement",
      "You Unlocked DEMOLISHER Achievement", "You Unlocked DOWNTOWN CRUSHER Achievement"}},
    {"achie_OpenDelivary",
     {10, 50, 250, 1000},
     {"You Unlocked FIRST MET Achievement", "You Unlocked TOWN TRAVELLER Achievement",
      "You Unlocked PEOPLE'S CHOICE  Achievement", "You Unlocked DOWNTOWN CHAUFFEUR Achievement"}},
    {"achie_OpenCarValue",
     {1, 2, 3, 4},
     {nullptr, "You Unlocked LATINO HEAT Achievement", "You Unlocked BULL DOG  Achievement",
      "You Unlocked HOT STREAK Achievement"}},
}};

const AchieLadderRule& achieRule(AchieLadder ladder) { return kAchieLadders[static_cast<int>(ladder)]; }

bool achieStepDue(const AchieLadderRule& rule, int level, int counter) {
    if (level < 0 || level >= kAchieSteps) return false;
    return counter >= rule.thresholds[static_cast<std::size_t>(level)];
}

int achieTotalReached(const AchieLadderRule& rule, int level) {
    if (level <= 0) return 0;
    return rule.thresholds[static_cast<std::size_t>(std::min(level, kAchieSteps) - 1)];
}

}  // namespace taxi
