// The taxi: the scene object "Car" with its body, colliders on children, the
// painted "Body", four wheel colliders and wheel meshes ("FR_Wheel" among
// them, all sharing the tyre material), a centre-of-mass marker and a chase
// camera, driven by a PlayerCarController.
#pragma once

#include "platform/core/Math.h"

namespace taxi {

class Runtime;
class GameObject;

/// The chase camera's place on the taxi, and the point on the taxi (over and
/// ahead of its origin) it looks at, metres; its vertical field of view, degrees.
inline const Vec3 kChaseCameraPlace{0, 3.3f, -7.4f};
inline const Vec3 kChaseCameraLook{0, 1.4f, 6.0f};
inline constexpr float kChaseCameraFieldOfView = 62;

/// Registers the paint textures "Texture/car_1" .. "Texture/car_4" (once).
void registerTaxiTextures(Runtime& runtime);

/// The taxi's looks alone ("Car" with "Body", "FR_Wheel" and the other parts,
/// no physics): a show model.
GameObject& buildTaxiModel(Runtime& runtime, const Vec3& position, const Quat& rotation);

/// Builds the taxi standing on its wheels at the pose (position on the ground).
GameObject& buildTaxi(Runtime& runtime, const Vec3& position, const Quat& rotation);

/// Gives a round's taxi its state of repair: the health it keeps between
/// rounds, and the smoke, looks and top speed that show it.
void addTaxiDamage(Runtime& runtime, GameObject& car);

}  // namespace taxi
