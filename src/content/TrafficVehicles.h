// The city's traffic vehicles, built in code: physics cars driven by CarAI
// (a body on four wheel colliders) and cars and vans that glide along their
// loop with Traffic_Mover (a kinematic body). All of them sit on the physics
// layer "CAR" so the gliding vehicles wait behind them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace taxi {

class Runtime;
class GameObject;
class Mesh;
class Material;

/// Shared meshes and materials of the traffic, made once per scene.
struct TrafficArt {
    std::vector<std::shared_ptr<Mesh>> carBodies;  ///< one sedan per paint
    std::vector<std::shared_ptr<Mesh>> vanBodies;  ///< one van per paint
    std::shared_ptr<Mesh> wheel;
    std::shared_ptr<Material> paint, tyre;
};

[[nodiscard]] TrafficArt makeTrafficArt();

/// The layer of the traffic, named "CAR" in the physics world (named on first use).
int trafficLayer(Runtime& runtime);

/// A physics traffic car standing at the pose, driving the waypoint loop from `firstWaypoint`.
GameObject& buildTrafficCar(Runtime& runtime, const TrafficArt& art, std::string name, int paint,
                            const std::vector<ObjectRef>& path, int firstWaypoint, const Vec3& position,
                            const Quat& rotation);

/// One drawn part of a vehicle standing on the ground at the origin, facing +z.
struct VehiclePart {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    Mat4 local{1};
};

/// The drawn parts of a parked car or van (the city merges them into its static meshes).
[[nodiscard]] std::vector<VehiclePart> parkedVehicleParts(const TrafficArt& art, bool van, int paint);

/// A gliding car (or van) on a loop; its name picks its starting waypoint.
GameObject& buildGlidingVehicle(Runtime& runtime, const TrafficArt& art, std::string name, bool van, int paint,
                                const std::vector<ObjectRef>& path, float speed);

}  // namespace taxi
