#include "round/Controller_PositionFinder.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "round/PointGroupTables.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

constexpr float kBeaconDepth = -11;

void setActive(const ObjectRef& ref, bool active) {
    if (GameObject* o = ref.get()) o->setActive(active);
}

}  // namespace

void Controller_PositionFinder::start() {
    destination = runtime().findIncludingInactive("beacon_Destination");
    source = runtime().findIncludingInactive("beacon_PickUp");
    setActive(destination, false);
    setActive(source, false);
}

GameObject* Controller_PositionFinder::groupPoint(int group, int index) const {
    GameObject* parent = runtime().findIncludingInactive("Points_" + std::to_string(group));
    return parent ? parent->child(index) : nullptr;
}

void Controller_PositionFinder::ChoosePickUp_Group() {
    // 120 s unless the pick-up leg has a time of its own (SetRoundTime).
    S::currentRound_TimeLimit = 120;
    // A draw of 0 keeps the gap.
    S::currentCat = random().range(0, 10);
    if (S::currentCat >= 1 && S::currentCat <= 7)
        S::currentGap = static_cast<S::byte>(S::currentCat);
    else if (S::currentCat >= 8)
        S::currentGap = 8;
    // The next group along the current direction, the gap away.
    int g = stepGroup(S::currentStartPoint_Group, S::currentGap, S::currentDirection);
    // The first pick-up of a run is in group 1.
    if (firstTime) g = 1;
    S::currentStartPoint_Group = g;
    ChoosePickUp_Point(g);
}

void Controller_PositionFinder::ChoosePickUp_Point(int g) {
    // A random point of the group.
    const int i = random().range(0, groupCandidateCount(g));
    S::currentStartPoint = i;
    GameObject* point = groupPoint(g, i);
    GameObject* figure = lady.get();
    // Every other customer wears the second texture.
    if (figure) {
        // textureNumber starts at 1, so the first customer gets tex_2 and the next tex_1.
        if (auto* renderer = figure->getComponent<MeshRenderer>(); renderer && renderer->material())
            renderer->material()->setTexture(Material::kMainTex, textureNumber % 2 != 0 ? tex_2 : tex_1);
    }
    ++textureNumber;
    // The customer faces the road.
    SetladyRotation(g, i);
    // 4.
    if (figure) figure->setActive(true);
    SetRoundTime();
    // The beacon and the customer at the point.
    if (point) {
        const Vec3 p = point->transform().position();
        if (GameObject* beacon = source.get()) beacon->transform().setPosition({p.x, kBeaconDepth, p.z});
        if (figure) figure->transform().setPositionAndRotation({p.x, 0, p.z}, math::euler(0, rot, 0));
    }
    // The beacons swap even when the point is missing; the source beacon then stays where it last
    // stood.
    setActive(source, true);
    setActive(destination, false);
}

void Controller_PositionFinder::SetladyRotation(int group, int point) {
    // A point without a yaw keeps the previous angle. Must run before the figure is placed, which
    // reads rot.
    if (auto yaw = ladyYaw(group, point)) rot = *yaw;
}

void Controller_PositionFinder::SetRoundTime() {
    // Class 0 has no entry, so the 120 set by ChoosePickUp_Group stays.
    if (auto t = pickUpLegTime(S::currentCat)) S::currentRound_TimeLimit = *t;
}

void Controller_PositionFinder::ChooseDestination_Group() {
    // `currentEndPoint_Group` is never changed.
    int g = stepGroup(S::currentEndPoint_Group, S::currentGap, S::currentDirection);
    // The first drop-off of a run is in group 0.
    if (firstTime) {
        // Cleared only in this leg, so both legs of the first customer use fixed groups: 1, then
        // 0.
        firstTime = false;
        g = 0;
    }
    // 3.
    ChooseDestination_Point(g);
}

void Controller_PositionFinder::ChooseDestination_Point(int g) {
    // A random point of the group.
    const int i = random().range(0, groupCandidateCount(g));
    S::currentEndPoint = i;
    GameObject* point = groupPoint(g, i);
    // The customer leaves; the drop-off beacon moves to the point.
    setActive(lady, false);
    if (point) {
        const Vec3 p = point->transform().position();
        if (GameObject* beacon = destination.get()) beacon->transform().setPosition({p.x, kBeaconDepth, p.z});
    }
    setActive(destination, true);
    setActive(source, false);
    // The time for the delivery leg.
    SetDeliveryTime();
}

void Controller_PositionFinder::SetDeliveryTime() {
    // Class 0 leaves both limits as they were.
    if (auto t = destinationLegTime(S::currentCat)) {
        S::currentRound_TimeLimit = *t;
        S::current_TimeLimit = *t;
    }
}

}  // namespace taxi
