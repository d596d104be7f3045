/*
 * Maps each licence to the one achievement level that earns it, and uses the same table for the
 * check and for the cover text, so the two agree. licenceNeed() does the bounds check for both
 * callers, which answer an empty result with an unchanged licence or an empty string.
 */
#include "menus/LicenceLadder.h"

#include <array>

namespace taxi {

namespace {

using L = AchieLadder;

// Indexed by the licence earned, 2..9.
constexpr std::array<LicenceNeed, 8> kNeeds{{
    {L::Crash, 1},
    {L::Distance, 1},
    {L::Crash, 2},
    {L::Distance, 2},
    {L::Delivery, 1},
    {L::Distance, 3},
    {L::Delivery, 3},
    {L::Engine, 4},
}};

// Badge names by ladder and step, as the achievements page shows them.
constexpr std::array<std::array<const char*, kAchieSteps>, 4> kBadgeNames{{
    {"SMART RIDER", "CRAZY RUNNER", "AMAZING RUN", "DOWNTOWN CHASER"},
    {"LITTLE WRECKER", "ROAD SLAMMER", "DEMOLISHER", "DOWNTOWN CRUSHER"},
    {"FIRST MEAT", "TOWN TRAVELLER", "PEOPLES' CHOICE", "DOWNTOWN CHAUFFEUR"},
    {"LAUNCH 800", "LATINO HEAT", "BULL DOG", "HOT STREAK"},
}};

// 1000 stays "1000" as the badge texts write it; larger totals are grouped.
std::string grouped(int n) {
    std::string digits = std::to_string(n);
    if (n < 10000) return digits;
    // Works from the right so that an inserted comma does not shift the positions still to come:
    // 25000 gets its comma at 2 and becomes 25,000.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

constexpr std::array<const char*, kAchieSteps> kOrdinals{"1st", "2nd", "3rd", "4th"};

}  // namespace

std::optional<LicenceNeed> licenceNeed(int licence) {
    if (licence < 2 || licence > 9) return std::nullopt;
    // The table starts at licence 2, so licence 4 reads entry 2, Crash at level 2.
    return kNeeds[static_cast<std::size_t>(licence - 2)];
}

int nextLicence(int licence, const AchieLevels& l) {
    // The need belongs to the licence being earned, so 9 looks up 10, finds none and stays 9.
    const std::optional<LicenceNeed> need = licenceNeed(licence + 1);
    if (!need || licence < 1) return licence;
    int level = 0;
    switch (need->ladder) {
        case L::Distance:
            level = l.distance;
            break;
        case L::Crash:
            level = l.crash;
            break;
        case L::Delivery:
            level = l.delivery;
            break;
        case L::Engine:
            level = l.engine;
            break;
    }
    // Moves one licence per call, even when the levels already meet later needs.
    return level >= need->level ? licence + 1 : licence;
}

std::string licenceNeedsText(int licence) {
    const std::optional<LicenceNeed> need = licenceNeed(licence);
    if (!need) return {};
    // Levels count from 1 and the arrays from 0: licence 4 needs Crash level 2, so step 1 picks
    // ROAD SLAMMER.
    const auto step = static_cast<std::size_t>(need->level - 1);
    const std::string badge = kBadgeNames[static_cast<std::size_t>(need->ladder)][step];
    const int total = achieRule(need->ladder).thresholds[step];
    switch (need->ladder) {
        case L::Distance:
            return "Unlock " + badge + " (" + grouped(total) + " km)";
        case L::Crash:
            return "Unlock " + badge + " (" + grouped(total) + " crashes)";
        case L::Delivery:
            return "Unlock " + badge + " (" + grouped(total) + " drops)";
        case L::Engine:
            return "Unlock " + badge + " (" + kOrdinals[step] + " engine)";
    }
    return {};
}

}  // namespace taxi
