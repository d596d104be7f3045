// What a delivery pays by the drop point's reward class.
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
        case 1: return {20, 50, 10};
        case 2: return {40, 90, 20};
        case 3: return {60, 150, 30};
        default: return {10, 10, 10};
    }
}

}  // namespace taxi
