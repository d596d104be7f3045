/*
 * Turns one wheel's ground contact into skid sounds, smoke and a trail of mark quads. On each
 * played frame update() passes the contact and rpm to step(), which drops aged quads, decides
 * whether the wheel skids and then lays at most one quad. The quads form a ring kept by next_,
 * oldest_ and live_, and upload() sends the full arrays to the mesh after a change. start() has to
 * run first, as it sizes the arrays the ring code indexes.
 */
#include "vehicle/SkiddingScript.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/QuadRing.h"
#include "vehicle/TyreSmoke.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

constexpr std::size_t kVerts = 4 * SkiddingScript::kMaxQuads;

}  // namespace

// Both rpm bounds are exclusive, so a stopped wheel, one at exactly 300 and one with negative rpm
// do not count.
bool SkiddingScript::takeOffSpin(float rpm, float vertical, bool startSkid, bool onCollider) {
    return rpm < 300 && rpm > 10 && vertical > 0 && startSkid && onCollider;
}

void SkiddingScript::start() {
    wheel_ = gameObject().getComponent<WheelCollider>();
    if (!wheel_) log().line("SkiddingScript on \"" + gameObject().name() + "\": no wheel collider beside it");
    if (const auto* store = runtime().service<SettingsStore>()) isSound = store->getInt("isSound");
    if (GameObject* smoke = skidSmoke.get())
        smoke->transform().setPosition(transform().position() - Vec3(0, smokeDepth, 0));

    // The ring: every quad starts collapsed at the origin.
    vertices_.assign(kVerts, Vec3(0));
    normals_.assign(kVerts, math::kUp);
    mesh_ = makeQuadRing(runtime(), "SkidMarks " + gameObject().name(), kMaxQuads,
                         {Vec2(1, 0), Vec2(0, 0), Vec2(0, 1), Vec2(1, 1)}, skidMaterial);
    mesh_->setNormals(normals_);
}

void SkiddingScript::update() {
    if (S::currentGameState != S::GAME_PLAY) return;
    const WheelCollider* wheel = wheel_.get();
    if (!wheel) return;
    WheelHit hit;
    const bool grounded = wheel->getGroundHit(hit);
    step(time().deltaTime(), grounded ? &hit : nullptr, wheel->rpm());
}

void SkiddingScript::step(float dt, const WheelHit* hit, float rpm) {
    clock_ += dt;
    expire();
    // The pedals, smoothed.
    const float target = S::isAccPressed ? 1.0f : (S::isBrakePressed ? -1.0f : 0.0f);
    // At 5 per second the axis needs 0.2 s from rest to full throttle and 0.4 s from full brake;
    // the accelerator wins when both pedals are down.
    vertical = math::moveTowards(vertical, target, 5 * dt);
    // Sideways slip, or a take-off spin, makes a skid.
    currentFrictionValue = hit ? std::abs(hit->sidewaysSlip) : 0.0f;
    const bool takeOff = takeOffSpin(rpm, vertical, startSkid, hit && hit->collider);
    const bool skid = hit && skids(currentFrictionValue, skidAt, takeOff);
    // One skid sound, then a pause that soundEmition shortens.
    if (skid && soundWait <= 0) {
        if (isSound == 1 && !skidSound.empty()) runtime().resources().instantiate(skidSound, hit->point);
        soundWait = 1;
    }
    // At 15 per second and dt 0.02 a frame takes off 0.3: 1 falls to 0.7, 0.4, 0.1, then -0.2, so
    // a steady skid sounds on every fourth frame.
    soundWait -= dt * soundEmition;
    // Skid marks while skidding.
    if (skid)
        layQuad(*hit);
    else
        skidding = 0;
    if (GameObject* smoke = skidSmoke.get())
        if (auto* puffs = smoke->getComponent<TyreSmoke>())
            puffs->setEmitting(skid || (hit && std::abs(hit->forwardSlip) >= smokeAtForwardSlip));
}

void SkiddingScript::layQuad(const WheelHit& hit) {
    const Quat r = transform().rotation();
    const Vec3 left = hit.point + r * Vec3(-markWidth, 0.01f, 0);
    const Vec3 right = hit.point + r * Vec3(markWidth, 0.01f, 0);
    const int quad = next_;
    if (skidding == 0) {
        // A new strip starts with a zero-length quad.
        writeQuad(quad, right, left, left, right);
        skidding = 1;
    } else {
        // Corners run old right, old left, new left, new right: round the outline, as the ring's
        // two triangles expect, and sharing an edge with the previous quad so the strip has no
        // gap.
        writeQuad(quad, lastPos[1], lastPos[0], left, right);
    }
    lastPos[0] = left;
    lastPos[1] = right;
    for (int i = 0; i < 4; ++i) normals_[static_cast<std::size_t>(4 * quad + i)] = hit.normal;
    laidAt_[static_cast<std::size_t>(quad)] = clock_;
    // Slot 419 is followed by 0. In a full ring the slot just written held the oldest quad, so the
    // one after it is now the oldest.
    next_ = (next_ + 1) % kMaxQuads;
    // A full ring gives up its oldest quad to the new one.
    if (live_ == kMaxQuads)
        oldest_ = next_;
    else
        ++live_;
    upload();
}

// Quads are laid in clock order, so the walk from oldest_ can stop at the first one still young
// enough.
void SkiddingScript::expire() {
    bool changed = false;
    while (live_ > 0 && clock_ - laidAt_[static_cast<std::size_t>(oldest_)] >= markLifetime) {
        writeQuad(oldest_, Vec3(0), Vec3(0), Vec3(0), Vec3(0));
        oldest_ = (oldest_ + 1) % kMaxQuads;
        --live_;
        changed = true;
    }
    if (changed) upload();
}

void SkiddingScript::writeQuad(int quad, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    const auto v = static_cast<std::size_t>(4 * quad);
    vertices_[v] = a;
    vertices_[v + 1] = b;
    vertices_[v + 2] = c;
    vertices_[v + 3] = d;
}

void SkiddingScript::upload() {
    if (!mesh_) return;
    mesh_->setVertices(vertices_);
    mesh_->setNormals(normals_);
    mesh_->recalculateBounds();
}

}  // namespace taxi
