#include "hud/CamSmoothFollow.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace taxi {

void CamSmoothFollow::lateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    const Transform& tt = t->transform();
    const Vec3 position = tt.position();
    const float dt = time().deltaTime();
    // A reset places the camera behind the target at once.
    if (reset) {
        lastPos = position;
        wantedRotationAngle = tt.eulerAngles().y;
        currentVelocity = tt.forward() * 2.0f;
        cameraHeight_ = transform().position().y;
        reset = false;
    }
    // Follow the target's ground velocity once it really moves.
    if (dt > 0) {
        Vec3 v = (position - lastPos) / dt;
        v.y = 0;
        if (glm::length(v) > 1) {
            currentVelocity = math::lerp(currentVelocity, v, velocityDamping * dt);
            wantedRotationAngle = std::atan2(currentVelocity.x, currentVelocity.z) * math::kRad2Deg;
        }
    }
    // Without velocity following, the camera turns the way the target faces.
    lastPos = position;
    if (!followVelocity) wantedRotationAngle = tt.eulerAngles().y;
    // Yaw and height follow with their damping.
    const float yaw = math::lerpAngle(transform().eulerAngles().y, wantedRotationAngle, rotationDamping * dt);
    cameraHeight_ = math::lerp(cameraHeight_, position.y + height, heightDamping * dt);
    // Behind the target at the damped yaw and height; then out of the walls, seen from the look point.
    Vec3 place = position - math::euler(0, yaw, 0) * math::kForward * distance;
    place.y = cameraHeight_;
    Vec3 look = position;
    if (auto* body = t->getComponent<Rigidbody>()) look = tt.transformPoint(body->centerOfMass() / tt.localScale());
    look += math::kUp * height * targetHeightRatio;
    if (clearanceLayers != 0)
        if (auto* world = runtime().service<PhysicsWorld>())
            place = clearance_.place(*world, look, place, dt, clearanceLayers);
    transform().setPosition(place);
    transform().lookAt(look);
}

}  // namespace taxi
