// What a delivery pays: by the drop point's reward class, plus the tip the
// driver's licence earns.
#pragma once

#include <cstdint>

namespace taxi {

struct Reward {
    int customerFare = 10;
    int score = 10;
    int time = 10;
};

/// Class 1, 2, 3 pay 20/50/10, 40/90/20, 60/150/30; any other class 10/10/10.
[[nodiscard]] constexpr Reward rewardFor(std::uint8_t cat) {
    switch (cat) {
        case 1:
            return {20, 50, 10};
        case 2:
            return {40, 90, 20};
        case 3:
            return {60, 150, 30};
        default:
            return {10, 10, 10};
    }
}

/// Dollars a licence adds to every fare: 5 for each licence past the first,
/// so licence 9 adds 40; an unknown licence number adds nothing.
[[nodiscard]] constexpr int licenceTip(int licence) {
    constexpr int kTipPerLicence = 5;
    return licence >= 1 && licence <= 9 ? kTipPerLicence * (licence - 1) : 0;
}

}  // namespace taxi
