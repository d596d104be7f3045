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
    [[nodiscard]] float evaluate(float slip) const;
    /// Finite, 0 < extremumSlip < asymptoteSlip, values and stiffness >= 0.
    [[nodiscard]] bool valid() const;
};

/// A default curve for the longitudinal direction.
inline constexpr WheelFrictionCurve kDefaultForwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
/// A default curve for the lateral direction (peaks earlier, slides with more grip).
inline constexpr WheelFrictionCurve kDefaultSidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

}  // namespace taxi
