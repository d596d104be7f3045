#include "round/CarControleScript.h"

#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "round/BonusPrompt.h"
#include "round/RayPastBody.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

constexpr float kMusicVolume = 0.1f;
constexpr float kProbeLift = 0.5f;      // the jump probe starts this far above the car's origin
constexpr float kMinimumAirtime = 0.5f; // seconds
constexpr float kBonusPerSecond = 20;

std::shared_ptr<Texture> carTextureResource(Runtime& rt, int selection) {
    return rt.resources().load<Texture>("Texture/car_" + std::to_string(selection + 1));
}

}  // namespace

int CarControleScript::jumpBonus(float airtime) {
    // The limit itself pays nothing: 0.5 s gives 0, while 1.28 s gives 25.6, cut to 25.
    return airtime > kMinimumAirtime ? static_cast<int>(airtime * kBonusPerSecond) : 0;
}

void CarControleScript::start() {
    rigidbody = gameObject().getComponent<Rigidbody>();
    world_ = runtime().service<PhysicsWorld>();
    if (GameObject* state = runtime().find("Controller_StaticValues"))
        if (auto* music = state->getComponent<AudioSource>()) music->setVolume(kMusicVolume);
    applyGarageTextures();
}

// The body's paint material is shared by every painted part of the taxi
// (body and cabin), so the paint goes on the shared material: the whole car
// changes colour, as in the garage. A missing resource leaves no texture.
void CarControleScript::applyGarageTextures() {
    if (GameObject* body = gameObject().findChild("Body"))
        if (auto* renderer = body->getComponent<MeshRenderer>(); renderer && renderer->sharedMaterial())
            renderer->sharedMaterial()->setMainTexture(carTextureResource(runtime(), S::carTexture));
    if (GameObject* wheel = gameObject().findChild("FR_Wheel"))
        if (auto* renderer = wheel->getComponent<MeshRenderer>(); renderer && renderer->sharedMaterial())
            renderer->sharedMaterial()->setMainTexture(carTextureResource(runtime(), S::tyreTexture));
}

void CarControleScript::update() {
    if (S::currentGameState != S::GAME_PLAY) return;
    const Rigidbody* body = rigidbody.get();
    if (!body) return;
    // Whole metres go to the counter; the rest of a metre waits for the next frame.
    distanceFraction_ += glm::length(body->velocity()) * time().deltaTime();
    // With 0.7 m waiting and 0.6 m driven, 1 is counted and 0.3 stays.
    const float metres = std::floor(distanceFraction_);
    S::totalDistance += static_cast<int>(metres);
    distanceFraction_ -= metres;
}

bool CarControleScript::groundBelow() {
    const Vec3 origin = transform().position() + Vec3(0, kProbeLift, 0);
    // The ray is longer by the same lift its start was raised, so it still ends distToGround below
    // the car's origin.
    return world_ && raycastPastBody(*world_, rigidbody.get(), origin, -math::kUp, distToGround + kProbeLift, hits_, hit_);
}

void CarControleScript::fixedUpdate() {
    if (S::currentGameState != S::GAME_PLAY) return;
    const bool grounded = groundBelow();
    if (!grounded && !isJump) {
        // Take-off is noted once; while isJump stays set, later steps in the air leave the start
        // time alone.
        isJump = true;
        jumpStartTime = S::currentTime;
        return;
    }
    if (!isJump || !groundBelow()) return;
    isJump = false;
    jumpEndTime = S::currentTime;
    if (const int bonus = jumpBonus(jumpEndTime - jumpStartTime); bonus > 0) {
        S::currentScore += bonus;
        requestScorePrompt(static_cast<float>(bonus));
    }
}

void CarControleScript::onCollisionEnter(const Collision& collision) {
    if (&collision.gameObject() == &gameObject()) return;
    // A crash is counted per contact point, so one collision with three contacts adds 3.
    for (const ContactPoint& contact : collision.contacts) {
        if (!spark.empty()) runtime().resources().instantiate(spark, contact.point);
        // The round's counters stand still outside play.
        if (S::currentGameState == S::GAME_PLAY) ++S::totalCrash;
    }
}

}  // namespace taxi
