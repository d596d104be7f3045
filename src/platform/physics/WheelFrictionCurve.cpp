/*
 * Evaluates a friction curve made of two cubics that meet at the peak, then stays constant.
 */
#include "platform/physics/WheelFrictionCurve.h"

#include <cmath>

namespace taxi {

float WheelFrictionCurve::evaluate(float slip) const {
    const float s = std::fabs(slip);
    if (s < extremumSlip) {
        // a + a² − a³ starts with slope 1, reaches 1 at a = 1 with slope 0.
        const float a = s / extremumSlip;
        return extremumValue * (a + a * a - a * a * a);
    }
    if (s < asymptoteSlip) {
        const float a = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        // The cubic is flat at both ends, so neither join has a kink: with the default forward
        // curve, slip 0.6 gives a = 0.5 and 0.75.
        return extremumValue + (asymptoteValue - extremumValue) * (3 * a * a - 2 * a * a * a);
    }
    return asymptoteValue;
}

bool WheelFrictionCurve::valid() const {
    const float all[] = {extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness};
    for (float v : all)
        if (!std::isfinite(v) || v < 0) return false;
    // Strict order keeps both divisors in evaluate above zero.
    return extremumSlip > 0 && asymptoteSlip > extremumSlip;
}

}  // namespace taxi
