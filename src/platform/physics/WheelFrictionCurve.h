// WheelFrictionCurve: the tyre's friction coefficient as a function of slip,
// in two pieces: rising to the extremum, falling to the asymptote, flat after.
#pragma once

namespace taxi {

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;    ///< slip of the peak (dimensionless, see WheelCollider)
    float extremumValue = 1.0f;   ///< friction coefficient at the peak
    float asymptoteSlip = 0.8f;   ///< slip from which the coefficient stays flat
    float asymptoteValue = 0.5f;  ///< coefficient when sliding
    float stiffness = 1.0f;       ///< multiplies the whole curve (grip of the surface)

    /// Coefficient for a slip of either sign, before stiffness.
    [[nodiscard]] float evaluate(float slip) const {
        const float s = slip < 0 ? -slip : slip;
        if (s < extremumSlip) {
            // a + a² − a³ starts with slope 1, reaches 1 at a = 1 with slope 0.
            const float a = s / extremumSlip;
            return extremumValue * (a + a * a - a * a * a);
        }
        if (s < asymptoteSlip) {
            const float a = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
            return extremumValue + (asymptoteValue - extremumValue) * (3 * a * a - 2 * a * a * a);
        }
        return asymptoteValue;
    }
    /// Finite, 0 < extremumSlip < asymptoteSlip, values and stiffness >= 0.
    [[nodiscard]] bool valid() const;

    /// The curve with its divisions done once, for a solver's inner loop.
    struct Scaled {
        float extremumSlip = 1, invExtremumSlip = 1, asymptoteSlip = 2, invSpan = 1;
        float extremumValue = 1, asymptoteValue = 1;
        [[nodiscard]] static Scaled of(const WheelFrictionCurve& c) {
            return {c.extremumSlip,  1 / c.extremumSlip, c.asymptoteSlip, 1 / (c.asymptoteSlip - c.extremumSlip),
                    c.extremumValue, c.asymptoteValue};
        }
        [[nodiscard]] float evaluate(float slip) const {
            const float s = slip < 0 ? -slip : slip;
            if (s < extremumSlip) {
                const float a = s * invExtremumSlip;
                return extremumValue * (a + a * a - a * a * a);
            }
            if (s < asymptoteSlip) {
                const float a = (s - extremumSlip) * invSpan;
                return extremumValue + (asymptoteValue - extremumValue) * (3 * a * a - 2 * a * a * a);
            }
            return asymptoteValue;
        }
    };
};

/// A default curve for the longitudinal direction.
inline constexpr WheelFrictionCurve kDefaultForwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
/// A default curve for the lateral direction (peaks earlier, slides with more grip).
inline constexpr WheelFrictionCurve kDefaultSidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

}  // namespace taxi
