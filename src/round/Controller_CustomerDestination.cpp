#include "round/Controller_CustomerDestination.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "round/BonusPrompt.h"
#include "round/RewardClass.h"
#include "round/TaxiContact.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {
using S = Controller_StaticValues;
constexpr float kSpinDegreesPerSecond = 50;
}  // namespace

void Controller_CustomerDestination::onEnable() { isNew = true; }

void Controller_CustomerDestination::onDisable() { isNew = false; }

void Controller_CustomerDestination::start() {
    // The reward class replaces the fields' default values of 10.
    const Reward r = rewardFor(cat);
    customerFare = r.customerFare;
    score = r.score;
    time = r.time;
}

void Controller_CustomerDestination::update() {
    // The int member `time` hides the inherited time(), hence the qualified call.
    transform().rotate(Vec3(0, kSpinDegreesPerSecond * Component::time().deltaTime(), 0), Space::Self);
}

void Controller_CustomerDestination::onTriggerStay(Collider& other) {
    // Paused or over, the round's counters stand still.
    if (S::currentGameState != S::GAME_PLAY) return;
    // Only the taxi, standing still in the point, delivers.
    Rigidbody* car = taxiBodyOf(other);
    if (!car || !taxiStandsStill(*car)) return;
    // Once per customer.
    if (!isNew) return;
    isNew = false;
    S::whatIsCarDoing = S::NOTHING;
    S::isCarHasCust = false;
    S::currentCustomerCount -= 1;
    S::totalDropAvailable -= 1;
    S::totalDelivery += 1;
    // A higher licence earns a better fare: each licence is felt at every drop.
    const int fare = customerFare + licenceTip(S::totalLicence);
    S::currentMoney += fare;
    S::currentScore += score;
    S::currentRound_TimeLimit += static_cast<float>(time);
    requestMoneyPrompt(static_cast<float>(fare));
    gameObject().setActive(false);
}

}  // namespace taxi
