// The city's traffic vehicles, built in code: physics cars driven by CarAI
// (a body on four wheel colliders) and cars and vans that glide along their
// loop with Traffic_Mover (a kinematic body). All of them sit on the physics
// layer "CAR" so the gliding vehicles wait behind them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/CarBody.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace taxi {

class Runtime;
class GameObject;
class Mesh;
class Material;

/// A traffic vehicle's shape: its lofted body, length and height (m) and rim colour.
struct TrafficShape {
    const char* name;
    BodyPlan plan;
    float length, height;
    Color rim;
};

/// Hatchback, saloon, van, pickup and estate, in that order.
[[nodiscard]] const std::vector<TrafficShape>& trafficShapes();

/// Shared meshes and materials of the traffic: one mesh per shape (body,
/// glass, lamps and wheels; sub-mesh 0 painted, 1 the details) and one paint
/// material per colour, so cars of a shape share their mesh whatever their paint.
struct TrafficArt {
    std::vector<std::shared_ptr<Mesh>> shapes;
    std::vector<std::shared_ptr<Material>> paints;
    /// Glass, trim and lamps; the driving cars' lamps glow at night, parked cars' do not.
    std::shared_ptr<Material> details, parkedDetails;
};

[[nodiscard]] TrafficArt makeTrafficArt();
/// The runtime's one TrafficArt, made on first use and kept with its resources.
[[nodiscard]] const TrafficArt& sharedTrafficArt(Runtime& runtime);

/// The layer of the traffic, named "CAR" in the physics world (named on first use).
int trafficLayer(Runtime& runtime);

/// A physics traffic car standing at the pose, driving the waypoint loop from `firstWaypoint`.
GameObject& buildTrafficCar(Runtime& runtime, const TrafficArt& art, std::string name, int paint,
                            const std::vector<ObjectRef>& path, int firstWaypoint, const Vec3& position,
                            const Quat& rotation);

/// A parked vehicle of a shape (index into trafficShapes()) and paint at a
/// pose on the ground: the shape's mesh with dark lamps and a static hull.
GameObject& buildParkedVehicle(Runtime& runtime, const TrafficArt& art, std::size_t shape, int paint,
                               const Vec3& position, const Quat& rotation, GameObject* parent = nullptr);

/// One drawn part of a vehicle standing on the ground at the origin, facing +z.
struct VehiclePart {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    Mat4 local{1};
    int subMesh = -1;  ///< the one sub-mesh drawn with `material`; -1: all of them
};

/// The drawn parts of a parked car or van (the city merges them into its static meshes).
[[nodiscard]] std::vector<VehiclePart> parkedVehicleParts(const TrafficArt& art, bool van, int paint);

/// A gliding car (or van) on a loop; its name picks its starting waypoint.
GameObject& buildGlidingVehicle(Runtime& runtime, const TrafficArt& art, std::string name, bool van, int paint,
                                const std::vector<ObjectRef>& path, float speed);

}  // namespace taxi
