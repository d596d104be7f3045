/*
 * Builds the default torque curves, one per gear from 1 to kGearTableSize, so gear g sits at index
 * g - 1.
 */
#include "vehicle/VehicleSettings.h"

namespace taxi {

AnimationCurve defaultGearCurve(int gear) {
    switch (gear) {
        case 1:
            return AnimationCurve{{0, 1.5f}, {10, 2}, {30, 0}};
        case 2:
            return AnimationCurve{{0, 0.2f}, {30, 1}, {45, 0}};
        case 3:
            return AnimationCurve{{0, 0.2f}, {45, 1}, {60, 0}};
        default: {
            const auto g = static_cast<float>(gear);
            // Gear 4 rises from 0 at 15 to its peak at 60 and is back to 0 at 75.
            return AnimationCurve{{15 * (g - 3), 0}, {15 * g, 1}, {15 * (g + 1), 0}};
        }
    }
}

std::vector<AnimationCurve> TorqueAdjustmentClassFree::defaultGears() {
    std::vector<AnimationCurve> curves;
    curves.reserve(kGearTableSize);
    for (int g = 1; g <= kGearTableSize; ++g) curves.push_back(defaultGearCurve(g));
    return curves;
}

}  // namespace taxi
