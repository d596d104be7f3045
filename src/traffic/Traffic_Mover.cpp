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
// vehicles taking turns; what it found holds in between. The vehicles of
// the same loop, the ones most often just ahead, are looked at every frame.
constexpr unsigned kFeelEvery = 4;
constexpr float kHalfWidth = 0.9f;  // of a gliding vehicle's hull, metres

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
    loopMates_.clear();
    if (path.empty()) return;
    std::vector<Traffic_Mover*> movers;
    runtime().findObjectsOfType(movers);
    for (Traffic_Mover* m : movers)
        if (m != this && !m->path.empty() && m->path.front().get() == path.front().get()) loopMates_.emplace_back(m);
}

bool Traffic_Mover::loopMateAhead(const Vec3& at, const Vec3& forward) const {
    for (const Ref<Traffic_Mover>& ref : loopMates_) {
        const Traffic_Mover* m = ref.get();
        if (!m || !m->isActiveAndEnabled()) continue;
        const Vec3 d = m->transform().position() - at;
        // Its back within the ball's sweep: ahead by up to the ball's reach, and beside by less than its radius.
        const float along = glm::dot(d, forward);
        if (along <= 0 || along > kFeelAhead + radius + m->length * 0.5f) continue;
        const Vec3 side = d - forward * along;
        const float beside = radius + kHalfWidth;
        if (side.x * side.x + side.z * side.z <= beside * beside) return true;
    }
    return false;
}

Vec3 Traffic_Mover::targetPoint(const Vec3& here) const {
    const GameObject* waypoint = path[static_cast<std::size_t>(currentTarget)].get();
    if (!waypoint) return here;
    const Vec3 at = waypoint->transform().position();
    return {at.x, here.y, at.z};
}

void Traffic_Mover::lateUpdate() {
    // A paused world stands still, the gliding cars with it.
    if (path.empty() || time().physicsPaused()) return;
    Transform& t = transform();
    const float dt = time().deltaTime();
    const Vec3 here = t.position();
    Vec3 target = targetPoint(here);
    if (glm::distance(target, here) < minimumDistance) {
        currentTarget = (currentTarget + 1) % static_cast<int>(path.size());
        target = targetPoint(here);
        isSteer = true;
    }
    const Vec3 toward = target - here;
    if (glm::dot(toward, toward) > 0) {
        t.setRotation(math::slerp(t.rotation(), math::lookRotation(toward), dt * rotationSpeed));
        isSteer = true;
    }
    // A root's rotation is its local one, read without working out its matrix again.
    const Vec3 forward = (gameObject().parent() ? t.rotation() : t.localRotation()) * math::kForward;
    if (!felt_ || time().frameCount() % kFeelEvery == phase_) {
        felt_ = true;
        blocked_ = world_ && world_->sphereCast(here, radius, forward, hit_, kFeelAhead, carMask_);
    }
    if (!blocked_ && !loopMateAhead(here, forward)) t.setPosition(here + forward * (speed * dt));
}

}  // namespace taxi
