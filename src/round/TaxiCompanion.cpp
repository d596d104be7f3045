/*
 * Keeps the taxi's running totals during play. Each frame adds distance, each physics step probes
 * for ground to time jumps, and each new collision is measured, passed through the impact gate and
 * shown as a crash or a scrape. Only a counted crash raises the crash total and reaches the health
 * component. Both health and effects are optional, so each is checked before use.
 */
#include "round/TaxiCompanion.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "round/BonusPrompt.h"
#include "round/CrashEffects.h"
#include "round/RayPastBody.h"
#include "round/TaxiHealth.h"
#include "round/TaxiLooks.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

constexpr float kMusicVolume = 0.1f;
constexpr float kProbeLift = 0.5f;       // the jump probe starts this far above the car's origin
constexpr float kMinimumAirtime = 0.5f;  // seconds
constexpr float kBonusPerSecond = 20;
// A contact that is no crash shows sparks from this closing or sliding speed, m/s.
constexpr float kScrapeClosing = 1.0f;
constexpr float kScrapeSlide = 3.0f;

}  // namespace

// 0.5 s pays nothing, while 1.26 s gives 25.2 and pays 25.
int TaxiCompanion::jumpBonus(float airtime) {
    return airtime > kMinimumAirtime ? static_cast<int>(airtime * kBonusPerSecond) : 0;
}

void TaxiCompanion::start() {
    rigidbody = gameObject().getComponent<Rigidbody>();
    world_ = runtime().service<PhysicsWorld>();
    health_ = gameObject().getComponent<TaxiHealth>();
    effects_ = gameObject().getComponent<CrashEffects>();
    if (GameObject* state = runtime().find("Controller_StaticValues"))
        if (auto* music = state->getComponent<AudioSource>()) music->setVolume(kMusicVolume);
    applyGarageTextures();
}

void TaxiCompanion::applyGarageTextures() {
    applyTaxiPaint(runtime(), gameObject(), S::carTexture);
    applyTaxiTyres(runtime(), gameObject(), S::tyreTexture);
}

void TaxiCompanion::update() {
    if (S::currentGameState != S::GAME_PLAY) return;
    const Rigidbody* body = rigidbody.get();
    if (!body) return;
    // Whole metres go to the counter; the rest of a metre waits for the next frame.
    distanceFraction_ += glm::length(body->velocity()) * time().deltaTime();
    // With 0.7 m left over and 0.6 m driven, 1 is counted and 0.3 kept. Truncating each frame's
    // distance alone would lose nearly all of it at high frame rates.
    const float metres = std::floor(distanceFraction_);
    S::totalDistance += static_cast<int>(metres);
    distanceFraction_ -= metres;
}

// The probe starts above the origin, so the lift is added back to its length and it still reaches
// distToGround below the car. Without a physics world this reports no ground.
bool TaxiCompanion::groundBelow() {
    const Vec3 origin = transform().position() + Vec3(0, kProbeLift, 0);
    return world_ &&
           raycastPastBody(*world_, rigidbody.get(), origin, -math::kUp, distToGround + kProbeLift, hits_, hit_);
}

void TaxiCompanion::fixedUpdate() {
    if (S::currentGameState != S::GAME_PLAY) return;
    const bool grounded = groundBelow();
    // Take-off is recorded on the first step without ground; later steps in the air leave the
    // start time alone.
    if (!grounded && !isJump) {
        isJump = true;
        jumpStartTime = S::currentTime;
        return;
    }
    if (!isJump || !groundBelow()) return;
    // Cleared at landing, so one jump pays one bonus.
    isJump = false;
    jumpEndTime = S::currentTime;
    if (const int bonus = jumpBonus(jumpEndTime - jumpStartTime); bonus > 0) {
        S::currentScore += bonus;
        requestScorePrompt(static_cast<float>(bonus));
    }
}

void TaxiCompanion::onCollisionEnter(const Collision& collision) {
    if (&collision.gameObject() == &gameObject()) return;
    const float closing = closingSpeed(collision);
    CrashEffects* effects = effects_.get();
    // The round's counters stand still outside play; a scrape still shows.
    const bool counted = S::currentGameState == S::GAME_PLAY && impacts_.admit(closing, time().timeAsDouble());
    if (effects) showContact(*effects, collision, closing, counted);
    if (!counted) return;
    ++S::totalCrash;
    if (TaxiHealth* health = health_.get()) {
        const Rigidbody* body = rigidbody.get();
        // Closing at 10 with a share of 0.5 passes on 5. A missing body gives mass 0, which
        // impactShare raises to 1.
        health->takeImpact(closing * impactShare(body ? body->mass() : 0.0f, collision));
    }
}

void TaxiCompanion::showContact(CrashEffects& effects, const Collision& collision, float closing, bool counted) {
    // The contact that closed fastest, off the ground.
    const ContactPoint* hit = nullptr;
    // Starts far below zero so that a contact with no closing speed, such as a pure slide, can
    // still be chosen. If all contacts are ground, hit stays null and nothing is shown.
    float best = -1e9f;
    for (const ContactPoint& contact : collision.contacts) {
        if (contact.normal.y > kGroundNormalY) continue;
        const float c = -glm::dot(collision.relativeVelocity, contact.normal);
        if (c > best) {
            best = c;
            hit = &contact;
        }
    }
    if (!hit) return;
    if (counted) {
        effects.crash(hit->point, hit->normal, closing);
        return;
    }
    const Vec3 v = collision.relativeVelocity;
    // Removes the part of the velocity along the normal: (3, 0, 4) against normal (1, 0, 0) leaves
    // a slide of 4, enough for sparks although closing is 0.
    const float slide = glm::length(v - hit->normal * glm::dot(v, hit->normal));
    if (closing >= kScrapeClosing || slide >= kScrapeSlide) effects.scrape(hit->point, hit->normal, closing, slide);
}

}  // namespace taxi
