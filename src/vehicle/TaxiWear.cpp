/*
 * Maps the global car health to how the taxi looks and drives. start() collects the child parts
 * with their rest poses and materials, then calls show(), which update() repeats only when the
 * health differs from the value last shown. show() sets most effects afresh from the health, so
 * damage and repair take the same path; dents alone accumulate on the body and have to be mended
 * before they are laid again. Collisions add dents of their own, sized by impact speed rather than
 * health.
 */
#include "vehicle/TaxiWear.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collision.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/TyreSmoke.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

constexpr Vec3 kSootTint{0.58f, 0.53f, 0.48f};
// Health below which each part has come loose.
constexpr int kFrontBumperLoose = 70, kFrontBumperHanging = 40, kRearBumperLoose = 50, kSignLoose = 30,
              kHeadlightBroken = 55;

float health01(int health) { return static_cast<float>(std::clamp(health, 0, 100)) / 100.0f; }

// Where a worn body shows its dents, in the car's space, and the way each
// pushes in: the corners and flanks that meet kerbs and posts first.
struct DentSite {
    Vec3 at, push;
};
// Taken from the front as health falls, so the order here is the order in which wear dents appear,
// and the length caps wearDents().
constexpr DentSite kDentSites[] = {
    {{-0.80f, 0.70f, 1.95f}, {0.8f, 0, -0.6f}}, {{0.88f, 0.72f, -1.75f}, {-0.9f, 0, 0.4f}},
    {{0.94f, 0.72f, 0.25f}, {-1, 0, 0}},        {{-0.30f, 0.62f, 2.22f}, {0.1f, 0, -1}},
    {{-0.94f, 0.80f, -0.85f}, {1, 0, 0}},       {{0.45f, 1.02f, 1.45f}, {0, -1, 0}},
    {{0.35f, 0.85f, -2.18f}, {0, 0, 1}},        {{-0.55f, 1.47f, -0.45f}, {0.2f, -1, 0}},
};
constexpr int kHealthPerWearDent = 12;

}  // namespace

// The cap is reached at 10 m/s; at 5 m/s the dent is 0.06 m deep.
float TaxiWear::impactDentDepth(float closing) { return std::clamp(0.012f * closing, 0.03f, 0.12f); }

float TaxiWear::impactDentRadius(float closing) { return std::clamp(0.35f + 0.04f * closing, 0.35f, 0.75f); }

float TaxiWear::topSpeedScale(int health) { return kWreckedTopSpeed + (1 - kWreckedTopSpeed) * health01(health); }

float TaxiWear::smokeAmount(int health) {
    return std::clamp(static_cast<float>(kSmokeBelow - health) / static_cast<float>(kSmokeBelow), 0.0f, 1.0f);
}

Vec3 TaxiWear::paintTint(int health) { return glm::mix(kSootTint, Vec3(1), health01(health)); }

// Integer division: health 89 still gives no dent, 88 gives one, and all eight show from health 4
// down.
int TaxiWear::wearDents(int health) {
    return std::clamp((100 - health) / kHealthPerWearDent, 0, static_cast<int>(std::size(kDentSites)));
}

// A missing child leaves part.object empty, and hang() then skips it.
void TaxiWear::keep(Part& part, const char* child) {
    if (GameObject* o = gameObject().findChild(child)) {
        part.object = o;
        part.position = o->transform().localPosition();
        part.rotation = o->transform().localRotation();
    }
}

void TaxiWear::start() {
    vehicle_ = gameObject().getComponent<VehicleController>();
    if (GameObject* body = gameObject().findChild("Body")) {
        if (auto* r = body->getComponent<MeshRenderer>()) {
            paint_ = r->sharedMaterialPtr();
            if (r->materials().size() > 1) glass_ = r->materials()[1];
        }
        // The taxi's own body mesh takes the dents.
        if (auto* f = body->getComponent<MeshFilter>()) dents_.attach(f->mesh());
    }
    if (glass_) {
        clearGlass_ = glass_->mainTexture();
        crackedGlass_ = runtime().resources().load<Texture>("Texture/taxi_glass_cracked");
    }
    if (GameObject* light = gameObject().findChild("Headlight"))
        if (auto* r = light->getComponent<MeshRenderer>()) {
            headlight_ = light;
            lit_ = r->sharedMaterialPtr();
            // A material of its own, because recolouring lit_ would darken everything else that
            // shares it.
            broken_ = std::make_shared<Material>();
            broken_->setColor(rgb(0x2a2622));
        }
    keep(bumperFront_, "Bumper_F");
    keep(bumperRear_, "Bumper_R");
    keep(sign_, "TaxiSign");
    // Comes last because it uses the parts and materials gathered above; shown_ is still -1, so
    // the first call mends nothing.
    show(S::totalCarHealth);
}

void TaxiWear::update() {
    if (S::totalCarHealth != shown_) show(S::totalCarHealth);
}

void TaxiWear::hang(const Part& part, bool loose, const Vec3& drop, const Vec3& degrees) {
    GameObject* o = part.object.get();
    if (!o) return;
    // Measured from the kept rest pose, not the current one, so repeated calls do not add up and a
    // mended part returns to its place.
    o->transform().setLocalPosition(loose ? part.position + drop : part.position);
    o->transform().setLocalRotation(loose ? part.rotation * math::euler(degrees) : part.rotation);
}

void TaxiWear::onCollisionEnter(const Collision& collision) {
    if (&collision.gameObject() == &gameObject() || collision.contacts.empty() || !dents_.attached()) return;
    const ContactPoint& contact = collision.contacts[0];
    // Only the speed along the normal counts: 10 m/s at 60 degrees to it gives 5, and a pure
    // sideways scrape gives 0.
    const float closing = std::fabs(glm::dot(collision.relativeVelocity, contact.normal));
    if (closing < kDentFrom) return;
    // Deeper and wider the harder the hit, the paint scraped where it lands;
    // the normal points into the taxi.
    const Transform& t = transform();
    dents_.dent(t.inverseTransformPoint(contact.point), t.inverseTransformDirection(contact.normal),
                impactDentDepth(closing), impactDentRadius(closing), std::clamp(0.1f * closing, 0.3f, 0.9f));
}

void TaxiWear::show(int health) {
    // Mended (some or all): the body is put right and shows its wear again.
    if (health > shown_ && shown_ >= 0) {
        dents_.mend();
        // Restarting the count makes the loop below lay the wear dents afresh: going from 40 to
        // 70, five are cleared and two return. Impact dents are not laid again.
        wearDentsShown_ = 0;
    }
    shown_ = health;
    // Falling health adds just the missing dents: from 80 to 60 the count goes from 1 to 3, laying
    // sites 1 and 2.
    for (const int want = wearDents(health); wearDentsShown_ < want; ++wearDentsShown_) {
        const DentSite& site = kDentSites[wearDentsShown_];
        dents_.dent(site.at, site.push, 0.08f, 0.45f, 0.5f);
    }
    // If the cracked texture did not load, the clear one stays.
    if (glass_) glass_->setMainTexture(health < kGlassCracks && crackedGlass_ ? crackedGlass_ : clearGlass_);
    if (VehicleController* v = vehicle_.get()) v->setTopSpeedScale(topSpeedScale(health));
    if (paint_) {
        const Vec3 tint = paintTint(health);
        paint_->setColor(Color{tint.r, tint.g, tint.b, paint_->color().a});
    }
    if (TyreSmoke* smoke = engineSmoke.get()) {
        const float a = smokeAmount(health);
        smoke->setEmitting(a > 0);
        // Thin grey wisps at first, then a thick, dark column.
        smoke->rate = 5 + 25 * a;
        // At full strength 30 puffs a second living 2.4 s make about 72 at once, within
        // TyreSmoke's 80.
        smoke->lifetime = 2.4f;
        smoke->startSize = 0.35f + 0.35f * a;
        smoke->endSize = 1.2f + 1.8f * a;
        smoke->rise = 1.2f + 0.3f * a;
        const float grey = glm::mix(0.7f, 0.22f, a);
        smoke->color = Color{grey, grey, grey, glm::mix(0.55f, 0.95f, a)};
    }
    // Bumpers sag at one end, the sign leans on its roof.
    const bool hanging = health < kFrontBumperHanging;
    // Two stages: from 69 down to 40 the bumper drops 0.04 and tilts 6 degrees; below 40 it drops
    // 0.09, tilts 10 and also twists by 11.
    hang(bumperFront_, health < kFrontBumperLoose, {0, hanging ? -0.09f : -0.04f, hanging ? 0.03f : 0.0f},
         {hanging ? 10.0f : 6.0f, 0, hanging ? 11.0f : 0.0f});
    hang(bumperRear_, health < kRearBumperLoose, {0, -0.05f, -0.02f}, {-5, 0, -9});
    hang(sign_, health < kSignLoose, {0.1f, -0.04f, 0}, {0, 8, -16});
    if (GameObject* light = headlight_.get())
        if (auto* r = light->getComponent<MeshRenderer>())
            r->setSharedMaterial(health < kHeadlightBroken ? broken_ : lit_);
}

}  // namespace taxi
