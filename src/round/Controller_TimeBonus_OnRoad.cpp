/*
 * Adds time to the round when the taxi drives through, then hides the pickup until the play clock
 * reaches regenrateTime. The collider's enabled flag records whether it is taken: onTriggerEnter
 * clears it, fixedUpdate sets it again, and lateUpdate spins the object only while it is set.
 */
#include "round/Controller_TimeBonus_OnRoad.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "round/BonusPrompt.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

constexpr float kBonusSeconds = 10;
constexpr float kSpinDegreesPerSecond = 50;

void setShown(Collider* collider, MeshRenderer* renderer, bool shown) {
    if (collider) collider->setEnabled(shown);
    if (renderer) renderer->setEnabled(shown);
}

}  // namespace

void Controller_TimeBonus_OnRoad::start() {
    collider_ = gameObject().getComponent<Collider>();
    renderer_ = gameObject().getComponent<MeshRenderer>();
}

void Controller_TimeBonus_OnRoad::onTriggerEnter(Collider& other) {
    // Both of the taxi's colliders may enter in the same step: a pickup
    // already switched off has been taken.
    Collider* own = collider_.get();
    if (own && !own->enabled()) return;
    const GameObject* parent = other.gameObject().parent();
    // A collider whose object has no parent is ignored, even if that object is named "Car".
    if (!parent || (parent->name() != "Car" && other.gameObject().name() != "Car")) return;
    S::currentRound_TimeLimit += kBonusSeconds;
    // Restarts the wait from this moment: with the default gap, a pickup taken at 59 returns at
    // 119, not at the old deadline of 60.
    regenrateTime = S::currentTime + regenrateTime_Gap;
    setShown(own, renderer_.get(), false);
    runtime().resources().instantiate("Prefabs/CFX_Hit_B Blue", transform().position());
    requestTimerPrompt(kBonusSeconds);
}

void Controller_TimeBonus_OnRoad::fixedUpdate() {
    if (S::currentTime < regenrateTime) return;
    // The deadline also moves on when the pickup was not taken, so this check passes once per gap.
    regenrateTime = S::currentTime + regenrateTime_Gap;
    Collider* own = collider_.get();
    if (own && !own->enabled()) setShown(own, renderer_.get(), true);
}

void Controller_TimeBonus_OnRoad::lateUpdate() {
    const Collider* own = collider_.get();
    if (own && own->enabled()) transform().rotate(math::kUp, kSpinDegreesPerSecond * time().deltaTime(), Space::Self);
}

}  // namespace taxi
