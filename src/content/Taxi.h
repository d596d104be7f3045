// The taxi: the scene object "Car" with its body, colliders on children, the
// painted "Body", four wheel colliders and wheel meshes ("FR_Wheel" among
// them, all sharing the tyre material), a centre-of-mass marker and a chase
// camera, driven by a PlayerCarController.
#pragma once

#include "platform/core/Math.h"

namespace taxi {

class Runtime;
class GameObject;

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
