// TaxiCompanion: the taxi's companion on "Car". It dresses the taxi in
// the paint and tyre textures chosen in the garage, counts the lifetime
// distance and crash totals (one crash per impact, see CrashImpact), hands
// each crash to the taxi's TaxiHealth and each contact to its CrashEffects
// (a counted crash as a crash, a lighter scrape as a scrape), and pays the
// jump bonus by airtime.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/RaycastHit.h"
#include "round/CrashImpact.h"

namespace taxi {

class PhysicsWorld;
class CrashEffects;
class Rigidbody;
class TaxiHealth;

class TaxiCompanion : public Component {
public:
    float distToGround = 0;    ///< ground clearance the jump probe reaches below the car, metres
    bool isJump = false;       ///< the taxi is in the air
    float jumpStartTime = 0;   ///< play clock at take-off
    float jumpEndTime = 0;     ///< play clock at landing
    Ref<Rigidbody> rigidbody;  ///< the taxi's body, kept before the first frame

    /// The jump bonus for an airtime: nothing up to half a second, then 20 a second, truncated.
    [[nodiscard]] static int jumpBonus(float airtime);

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    void applyGarageTextures();
    bool groundBelow();
    void showContact(CrashEffects& effects, const Collision& collision, float closing, bool counted);

    PhysicsWorld* world_ = nullptr;
    std::array<RaycastHit, 8> hits_{};
    RaycastHit hit_{};
    ImpactGate impacts_;
    Ref<TaxiHealth> health_;      // on the same object, when the taxi keeps one
    Ref<CrashEffects> effects_;   // on the same object, when the taxi shows its crashes
    float distanceFraction_ = 0;  // metres driven not yet counted
};

}  // namespace taxi
