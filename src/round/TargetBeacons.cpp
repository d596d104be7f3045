/*
 * Each frame of play checks whether the current target still serves, and only if not searches the
 * pick or drop point lists for the nearest active one. The result becomes the new target and
 * decides which of the two beacons is moved and lit, the other being switched off. Scene objects
 * not set beforehand are found by name at start.
 */
#include "round/TargetBeacons.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "round/Controller_PickDrop.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

// The best so far is passed in and out, so calls on several lists search them as one. On a tie the
// earlier point stays.
void nearestIn(std::span<const ObjectRef> points, const Vec3& from, GameObject*& best, float& bestDistance) {
    for (const ObjectRef& ref : points) {
        GameObject* p = ref.get();
        if (!p || !p->activeInHierarchy()) continue;
        const Vec3 d = p->transform().position() - from;
        // Squared distance on the ground plane, enough for comparing: 3 across and 4 along give
        // 25. Height is ignored.
        const float distance = d.x * d.x + d.z * d.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = p;
        }
    }
}

// A null `over` switches the beacon off and leaves it where it stands.
void light(const ObjectRef& beacon, GameObject* over) {
    GameObject* b = beacon.get();
    if (!b) return;
    if (over) {
        const Vec3 at = over->transform().position();
        b->transform().setPosition({at.x, TargetBeacons::kBeaconFootY, at.z});
    }
    // Calls setActive only on a change. The move above comes first, so a beacon lights up already
    // in place.
    if (b->activeSelf() != (over != nullptr)) b->setActive(over != nullptr);
}

}  // namespace

void TargetBeacons::start() {
    Runtime& rt = runtime();
    if (!pickUpBeacon) pickUpBeacon = rt.findIncludingInactive("beacon_PickUp");
    if (!destinationBeacon) destinationBeacon = rt.findIncludingInactive("beacon_Destination");
    if (!car) car = rt.find("Car");
    if (!pickDrop)
        if (GameObject* o = rt.findIncludingInactive("Controller_PickDrop"))
            pickDrop = o->getComponent<Controller_PickDrop>();
}

GameObject* TargetBeacons::nearest(bool drops) const {
    const Controller_PickDrop* pd = pickDrop.get();
    const GameObject* taxi = car.get();
    // With no target to offer, update switches both beacons off.
    if (!pd || !taxi) return nullptr;
    const Vec3 from = taxi->transform().position();
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    if (drops) {
        nearestIn(pd->shortRangeDropPoints, from, best, bestDistance);
        nearestIn(pd->midRangeDropPoints, from, best, bestDistance);
        nearestIn(pd->longRangeDropPoints, from, best, bestDistance);
    } else {
        nearestIn(pd->shortRangePickPoints, from, best, bestDistance);
        nearestIn(pd->midRangePickPoints, from, best, bestDistance);
        nearestIn(pd->longRangePickPoints, from, best, bestDistance);
    }
    return best;
}

void TargetBeacons::update() {
    if (S::currentGameState != S::GAME_PLAY) return;
    const bool wantDrop = S::currentCustomerCount > 0;
    // A nearer point does not replace a target that is still active; boarding or emptying the taxi
    // does, since it changes wantDrop.
    if (const GameObject* t = target_.get(); t && t->activeInHierarchy() && targetIsDrop_ == wantDrop) return;
    GameObject* drop = wantDrop ? nearest(true) : nullptr;
    // Customers on board whose drop points are all closed: the next waiting one.
    GameObject* t = drop ? drop : nearest(false);
    target_ = t;
    // Records what was found, not what was wanted. After falling back to a pick-up point with
    // customers aboard, the two differ, so the search runs again each frame until a drop point
    // opens.
    targetIsDrop_ = drop != nullptr;
    light(destinationBeacon, drop);
    light(pickUpBeacon, drop ? nullptr : t);
}

}  // namespace taxi
