/*
 * Adds a one-time reward to the shared score when an object named "Car" hits this one, taking the
 * amount from this object's own name and requesting a score prompt for it.
 */
#include "round/Controller_RoadsideHazard.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "round/BonusPrompt.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

int Controller_RoadsideHazard::rewardFor(std::string_view name) {
    if (name == "hydrant") return 20;
    if (name == "PB_upper") return 30;
    return 0;
}

void Controller_RoadsideHazard::onCollisionEnter(const Collision& collision) {
    if (!canScore || collision.gameObject().name() != "Car") return;
    const int reward = rewardFor(gameObject().name());
    // Leaving here keeps canScore set, since nothing was scored.
    if (reward == 0) return;
    canScore = false;
    Controller_StaticValues::currentScore += reward;
    requestScorePrompt(static_cast<float>(reward));
}

}  // namespace taxi
