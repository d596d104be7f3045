// Traffic_Mover: a car or van that glides along a waypoint loop without
// physics of its own: it turns smoothly toward the next waypoint, moves
// forward at a constant speed and waits while a car is just ahead: the
// vehicles on its own loop are looked at every frame, any other car (layer
// "CAR") is felt with a ball cast one frame in four, the vehicles taking
// turns. Its starting
// waypoint comes from its scene-object name, so the vehicles sharing a loop
// are spread along it. Runs in every game state, and stands still while the
// runtime's physics is paused.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RaycastHit.h"

namespace taxi {

class PhysicsWorld;

class Traffic_Mover : public Component {
public:
    // Set with the scene.
    std::vector<ObjectRef> path;  ///< the waypoint loop; at least one entry
    int currentTarget = 0;        ///< waypoint driven to; set by name before the first frame
    float minimumDistance = 2;    ///< metres at which a waypoint counts as reached
    float speed = 5;              ///< metres per second
    float rotationSpeed = 5;      ///< turning rate factor, per second
    float radius = 2;             ///< radius of the ball that feels for cars ahead, metres
    float length = 4.4f;          ///< bumper to bumper, metres (how far ahead its back is for the others)
    bool isSteer = false;         ///< set whenever it steers or reaches a waypoint; nobody reads it

    /// The starting waypoint for a scene-object name, or -1 for names without one.
    [[nodiscard]] static int startTargetFor(std::string_view name);

    void start() override;
    void lateUpdate() override;

private:
    /// The waypoint driven to, at the height of `here`.
    [[nodiscard]] Vec3 targetPoint(const Vec3& here) const;
    /// Whether a vehicle on the same loop is within the ball's reach ahead.
    [[nodiscard]] bool loopMateAhead(const Vec3& at, const Vec3& forward) const;

    PhysicsWorld* world_ = nullptr;
    LayerMask carMask_ = 0;
    RaycastHit hit_{};
    bool felt_ = false;                          // cast at least once
    bool blocked_ = false;                       // a car was just ahead at the last cast
    std::vector<Ref<Traffic_Mover>> loopMates_;  // the others on the same waypoint loop
    unsigned phase_ = 0;                         // which frames this vehicle casts on
};

}  // namespace taxi
