/*
 * Runs each customer as two legs that share the round's static state. The pick-up leg draws a fare
 * class, steps on from the last start group and sets the figure, the source beacon and the time.
 * The destination leg reuses that class and gap, hides the figure and swaps the beacons. Pick-up
 * must come first: it draws the class that the delivery time depends on, and the destination leg
 * clears firstTime.
 */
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
    // 1.
    S::currentRound_TimeLimit = 120;
    // 2. A draw of 0 keeps the gap.
    S::currentCat = random().range(0, 10);
    // Draws 8 and 9 share a gap of 8 but remain separate classes: a 9 steps 8 groups and still
    // gets the 200 seconds of class 9 for its delivery.
    if (S::currentCat >= 1 && S::currentCat <= 7) S::currentGap = static_cast<S::byte>(S::currentCat);
    else if (S::currentCat >= 8) S::currentGap = 8;
    // 3, 4.
    int g = stepGroup(S::currentStartPoint_Group, S::currentGap, S::currentDirection);
    // 5.
    if (firstTime) g = 1;
    // 6.
    S::currentStartPoint_Group = g;
    ChoosePickUp_Point(g);
}

void Controller_PositionFinder::ChoosePickUp_Point(int g) {
    // 1.
    const int i = random().range(0, groupCandidateCount(g));
    S::currentStartPoint = i;
    GameObject* point = groupPoint(g, i);
    GameObject* figure = lady.get();
    // 2.
    if (figure) {
        // textureNumber starts at 1, so the first customer gets tex_2 and the next tex_1.
        if (auto* renderer = figure->getComponent<MeshRenderer>(); renderer && renderer->material())
            renderer->material()->setTexture(Material::kMainTex, textureNumber % 2 != 0 ? tex_2 : tex_1);
    }
    ++textureNumber;
    // 3.
    SetladyRotation(g, i);
    // 4.
    if (figure) figure->setActive(true);
    SetRoundTime();
    // 5.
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
    // 1. currentEndPoint_Group is never changed.
    int g = stepGroup(S::currentEndPoint_Group, S::currentGap, S::currentDirection);
    // 2.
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
    // 1.
    const int i = random().range(0, groupCandidateCount(g));
    S::currentEndPoint = i;
    GameObject* point = groupPoint(g, i);
    // 2.
    setActive(lady, false);
    if (point) {
        const Vec3 p = point->transform().position();
        if (GameObject* beacon = destination.get()) beacon->transform().setPosition({p.x, kBeaconDepth, p.z});
    }
    setActive(destination, true);
    setActive(source, false);
    // 3.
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
