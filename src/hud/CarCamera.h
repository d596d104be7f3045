// CarCamera: a camera that stays behind the direction the car moves, kept
// out of the walls and buildings on its ray layers, its field of view
// widening with speed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "vehicle/CameraClearance.h"

namespace taxi {

class Rigidbody;

class CarCamera : public Component {
public:
    static constexpr float kFollowDistance = 7.5f;
    static constexpr float kMinFieldOfView = 55, kMaxFieldOfView = 72;

    ObjectRef target;  ///< the scene object "Car" before the first frame
    float height = 1.5f;
    float velocityDamping = 3;
    float backDistance = 1.5f;
    LayerMask ignoreLayers = kAllLayers;
    LayerMask raycastLayers = 0;
    Vec3 prevVelocity{0}, currentVelocity{0};

    /// Field of view for a body speed in m/s.
    [[nodiscard]] static float FieldOfViewFor(float speed);

    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    [[nodiscard]] Rigidbody* targetBody() const;
    CameraClearance clearance_;
};

}  // namespace taxi
