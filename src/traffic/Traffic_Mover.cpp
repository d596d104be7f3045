#include "traffic/Traffic_Mover.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

namespace taxi {

namespace {

constexpr float kFeelAhead = 1;  // metres the ball is cast forward
// The ball is cast on one frame in this many (and on the first), the
// vehicles taking turns; what it found holds in between.
constexpr unsigned kFeelEvery = 2;

unsigned nameHash(std::string_view name) {
    unsigned h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

constexpr std::array<std::pair<std::string_view, int>, 14> kStartTargets{{
    {"TrafficCar_1_A", 47},
    {"TrafficCar_1_B", 24},
    {"TrafficCar_1_C", 14},
    {"TrafficCar_2_A", 19},
    {"TrafficCar_2_B", 14},
    {"TrafficCar_2_C", 4},
    {"TrafficCar_3_A", 5},
    {"TrafficCar_3_B", 13},
    {"TrafficCar_3_C", 19},
    {"TrafficCar_4_A", 11},
    {"TrafficCar_4_B", 5},
    {"TrafficCar_4_C", 14},
    {"van_A", 26},
    {"van_B", 1},
}};

}  // namespace

int Traffic_Mover::startTargetFor(std::string_view name) {
    for (const auto& [n, target] : kStartTargets)
        if (n == name) return target;
    return -1;
}

void Traffic_Mover::start() {
    if (const int target = startTargetFor(gameObject().name()); target >= 0) currentTarget = target;
    world_ = runtime().service<PhysicsWorld>();
    if (world_) carMask_ = world_->layers().mask({"CAR"});
    phase_ = nameHash(gameObject().name()) % kFeelEvery;
    felt_ = false;
}

Vec3 Traffic_Mover::targetPoint() const {
    const GameObject* waypoint = path[static_cast<std::size_t>(currentTarget)].get();
    const Vec3 here = transform().position();
    if (!waypoint) return here;
    const Vec3 at = waypoint->transform().position();
    return {at.x, here.y, at.z};
}

void Traffic_Mover::lateUpdate() {
    // A paused world stands still, the gliding cars with it.
    if (path.empty() || time().physicsPaused()) return;
    Transform& t = transform();
    const float dt = time().deltaTime();
    if (glm::distance(targetPoint(), t.position()) < minimumDistance) {
        currentTarget = (currentTarget + 1) % static_cast<int>(path.size());
        isSteer = true;
    }
    const Vec3 toward = targetPoint() - t.position();
    if (glm::dot(toward, toward) > 0) {
        t.setRotation(math::slerp(t.rotation(), math::lookRotation(toward), dt * rotationSpeed));
        isSteer = true;
    }
    if (!felt_ || time().frameCount() % kFeelEvery == phase_) {
        felt_ = true;
        blocked_ = world_ && world_->sphereCast(t.position(), radius, t.forward(), hit_, kFeelAhead, carMask_);
    }
    if (!blocked_) t.translate(t.forward() * (speed * dt), Space::World);
}

}  // namespace taxi
