#include "round/Controller_CustomerLocation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "round/Controller_PickDrop.h"
#include "round/TaxiContact.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {
using S = Controller_StaticValues;
constexpr float kSpinDegreesPerSecond = 50;
}  // namespace

void Controller_CustomerLocation::onEnable() { isNew = true; }

void Controller_CustomerLocation::onDisable() { isNew = false; }

void Controller_CustomerLocation::start() { arrowRed = gameObject().findChild("arrow_red"); }

void Controller_CustomerLocation::update() {
    if (GameObject* arrow = arrowRed.get())
        arrow->transform().rotate(Vec3(0, kSpinDegreesPerSecond * time().deltaTime(), 0), Space::Self);
}

void Controller_CustomerLocation::onTriggerStay(Collider& other) {
    // Paused or over, the round's counters stand still.
    if (S::currentGameState != S::GAME_PLAY) return;
    // Only a taxi standing still in the zone picks up.
    Rigidbody* car = taxiBodyOf(other);
    if (!car || !taxiStandsStill(*car)) return;
    // At most 10 on board may take one more: the taxi holds 11.
    if (S::currentCustomerCount > S::maxCustomerCount) return;
    // A customer is picked up once.
    if (!isNew) return;
    // 5.
    isNew = false;
    // Looked up at the first boarding and kept for later ones.
    if (!pickDrop_) {
        if (GameObject* o = runtime().find("Controller_PickDrop")) pickDrop_ = o->getComponent<Controller_PickDrop>();
    }
    if (pickDrop_) pickDrop_->ActivateDropPoint(id);
    S::currentCustomerCount += 1;
    // The drop count is left alone here: it falls at delivery, so the wave lasts until the
    // customer has been driven home.
    S::totalPickAvailable -= 1;
    gameObject().setActive(false);
}

}  // namespace taxi
