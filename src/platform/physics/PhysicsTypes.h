// Small value types shared by the physics module's public headers: force
// modes, body options, cast options and the layer-mask constants.
#pragma once

#include <cstdint>

namespace taxi {

/// How a force or torque given to a rigid body is read.
enum class ForceMode {
    Force,           ///< N (or N·m), spread over the physics step, scaled by the mass
    Acceleration,    ///< m/s² (or rad/s²), spread over the step, independent of the mass
    Impulse,         ///< N·s (or N·m·s), applied at once
    VelocityChange,  ///< m/s (or rad/s), applied at once, independent of the mass
};

/// Whether the transform of a body shows the pose between physics steps.
enum class RigidbodyInterpolation { None, Interpolate };

/// Discrete tests only at the step's end pose; the continuous modes sweep
/// the body so that a fast body does not pass through thin colliders.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

/// Whether a cast reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  ///< as PhysicsWorld::queriesHitTriggers()
    Ignore,
    Collide,
};

/// Layer masks: bit n stands for layer n.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
/// Layer 2 is "Ignore Raycast": casts without a mask skip it.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

}  // namespace taxi
