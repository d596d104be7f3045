// CamSmoothFollow: a damped chase camera that swings behind the direction
// the target moves (or its facing) and looks at its centre of mass, kept
// on the target's side of the walls and buildings on its clearance layers.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "vehicle/CameraClearance.h"

namespace taxi {

class CamSmoothFollow : public Component {
public:
    ObjectRef target;  ///< set with the scene
    float distance = 5;
    float height = 5;
    float targetHeightRatio = 0.5f;
    float heightDamping = 2;
    float rotationDamping = 3;
    bool followVelocity = true;
    float velocityDamping = 5;

    Vec3 lastPos{0}, currentVelocity{0};
    float wantedRotationAngle = 0;
    bool reset = true;
    /// Layers of the static colliders the camera keeps out of (0: none).
    LayerMask clearanceLayers = kDefaultRaycastLayers;

    void lateUpdate() override;

private:
    CameraClearance clearance_;
    float cameraHeight_ = 0;  // the damped height, before the walls have their say
};

}  // namespace taxi
