/*
 * Tells whether a curve's five numbers are usable: none negative or non-finite, and both slip
 * spans that evaluate() divides by positive.
 */
#include "platform/physics/WheelFrictionCurve.h"

#include <cmath>

namespace taxi {

bool WheelFrictionCurve::valid() const {
    const float all[] = {extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness};
    // The finite test also catches NaN, which v < 0 alone would let through because every
    // comparison with NaN is false.
    for (float v : all)
        if (!std::isfinite(v) || v < 0) return false;
    return extremumSlip > 0 && asymptoteSlip > extremumSlip;
}

}  // namespace taxi
