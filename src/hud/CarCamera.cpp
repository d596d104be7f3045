#include "hud/CarCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {
using S = Controller_StaticValues;
}

float CarCamera::FieldOfViewFor(float speed) {
    // The floor of 0.2 applies up to a speed of 14 and gives 58.4; 35 gives 63.5, and 70 or more
    // gives 72.
    const float f = std::max(math::clamp01(speed / 70.0f), 0.2f);
    return kMinFieldOfView + (kMaxFieldOfView - kMinFieldOfView) * f;
}

Rigidbody* CarCamera::targetBody() const {
    // The body is taken from the topmost parent, so target may be a child of the car.
    GameObject* o = target.get();
    if (!o) return nullptr;
    while (o->parent()) o = o->parent();
    return o->getComponent<Rigidbody>();
}

void CarCamera::start() {
    target = runtime().find("Car");
    // Ignoring all layers leaves a mask of 0, and lateUpdate then casts no ray.
    raycastLayers = ~ignoreLayers;
}

void CarCamera::fixedUpdate() {
    Rigidbody* body = targetBody();
    if (!body) return;
    Vec3 v = math::lerp(prevVelocity, body->velocity(), velocityDamping * time().deltaTime());
    v.y = 0;
    prevVelocity = v;
    currentVelocity = v;
}

void CarCamera::lateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    Rigidbody* body = targetBody();
    // The field of view widens with speed.
    if (auto* camera = gameObject().getComponent<Camera>())
        camera->setFieldOfView(FieldOfViewFor(body ? glm::length(body->velocity()) : 0.0f));
    // At rest the camera looks along the car; otherwise along its motion.
    if (S::carSpeed < 0.1f)
        currentVelocity.z = 1;
    else
        currentVelocity = math::normalizeSafe(currentVelocity);
    // Behind the look point, against the motion.
    const Transform& tt = t->transform();
    const Vec3 look = tt.position() + math::kUp * height;
    Vec3 wanted = look - currentVelocity * kFollowDistance - tt.forward() * backDistance;
    wanted.y = look.y;
    // Walls and buildings on the ray layers pull the camera in, short of
    // their surface, and let it back out gently.
    Vec3 place = wanted;
    if (raycastLayers != 0)
        if (auto* world = runtime().service<PhysicsWorld>())
            place = clearance_.place(*world, look, wanted, time().deltaTime(), raycastLayers);
    transform().setPosition(place);
    transform().lookAt(look);
}

}  // namespace taxi
