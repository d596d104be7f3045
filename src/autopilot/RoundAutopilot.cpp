#include "autopilot/RoundAutopilot.h"

#include <limits>

#include "autopilot/PathFollower.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "round/Controller_CustomerDestination.h"
#include "round/Controller_CustomerLocation.h"
#include "round/Controller_PickDrop.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

bool isOpen(const GameObject* point) { return point && point->activeInHierarchy(); }

bool isDrop(const GameObject& point) { return point.getComponent<Controller_CustomerDestination>() != nullptr; }

}  // namespace

void RoundAutopilot::start() {
    if (GameObject* car = runtime().find("Car")) car_ = car->getComponent<VehicleController>();
    if (GameObject* pd = runtime().find("Controller_PickDrop")) pickDrop_ = pd->getComponent<Controller_PickDrop>();
    if (!follower_) follower_ = gameObject().getComponent<PathFollower>();
    if (PathFollower* f = follower_.get()) {
        f->setVehicle(car_.get());
        f->setCruiseSpeed(cruiseMph);
        f->setCornerAcceleration(cornerAcceleration);
    }
}

GameObject* RoundAutopilot::chooseTarget(const Vec3& position, const Vec3& heading) const {
    const Controller_PickDrop* pd = pickDrop_.get();
    if (!pd) return nullptr;
    GameObject* best = nullptr;
    float bestCost = std::numeric_limits<float>::infinity();
    auto consider = [&](const std::vector<ObjectRef>& points) {
        for (const ObjectRef& ref : points) {
            GameObject* p = ref.get();
            if (!isOpen(p)) continue;
            const float c = graph_.cost(position, heading, p->transform().position());
            if (c < bestCost) {
                bestCost = c;
                best = p;
            }
        }
    };
    // Whichever is nearest: a customer on board is taken home, or one waiting
    // on the way is picked up first (the taxi holds eleven).
    for (const auto* drops : {&pd->shortRangeDropPoints, &pd->midRangeDropPoints, &pd->longRangeDropPoints})
        consider(*drops);
    for (const auto* picks : {&pd->shortRangePickPoints, &pd->midRangePickPoints, &pd->longRangePickPoints})
        consider(*picks);
    return best;
}

void RoundAutopilot::drive(VehicleController& car) {
    PathFollower* follower = follower_.get();
    if (!follower) return;
    const float dt = time().deltaTime();
    GameObject* target = target_.get();
    if (target && !isOpen(target)) {
        // The point switched itself off: the customer boarded or was delivered.
        (isDrop(*target) ? deliveries_ : pickUps_) += 1;
        target = nullptr;
        target_.reset();
    }

    const Transform& t = car.transform();
    bool replan = target == nullptr;
    if (target) {
        const Rigidbody* body = car.body();
        const float speed = body ? glm::length(body->velocity()) : 0.0f;
        stillTime_ = speed < 0.5f && !follower->arrived() ? stillTime_ + dt : 0;
        arrivedTime_ = follower->arrived() ? arrivedTime_ + dt : 0;
        // Standing off the point, or stuck on the way: plan again from here.
        replan = stillTime_ > stuckReplan || arrivedTime_ > 3 || !follower->hasPath();
    }
    if (!replan) return;
    stillTime_ = arrivedTime_ = 0;
    target = chooseTarget(t.position(), t.forward());
    target_ = target;
    if (!target || !graph_.plan(t.position(), t.forward(), target->transform().position(), route_)) {
        follower->clearPath();
        return;
    }
    follower->setStopAtEnd(true);
    follower->setPath(route_.points, false);
    ++routes_;
}

void RoundAutopilot::update() {
    // The screens are AutopilotTaps'; a round left from its game over counts
    // as a restart.
    if (lastState_ == S::GAME_OVER && S::currentGameState != S::GAME_OVER) ++restarts_;
    lastState_ = S::currentGameState;
    VehicleController* car = car_.get();
    if (car && S::currentGameState == S::GAME_PLAY) drive(*car);
}

void RoundAutopilot::writeReport(JsonWriter& out) const {
    out.beginObject("autopilot")
        .field("routes", routes_)
        .field("pickUps", pickUps_)
        .field("deliveries", deliveries_)
        .field("restarts", restarts_)
        .field("wave", S::currentWave)
        .endObject();
}

}  // namespace taxi
