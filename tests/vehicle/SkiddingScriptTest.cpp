// Per-wheel skid effects: the rules of a skid as a table, the mark strip and
// its ring, the sound lock-out, and the taxi's rear wheels in a real slide.
#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "platform/core/Runtime.h"
#include "platform/physics/WheelHit.h"
#include "platform/render/Mesh.h"
#include "support/AllocationCounter.h"
#include "vehicle/SkiddingScript.h"
#include "vehicle/TyreSmoke.h"

namespace taxi::test {
namespace {

// A wheel skids through sideways slip or through a take-off spin. Each row computes the spin first
// and passes it in with the slip, so rows with friction 0 test the spin alone.
TEST(SkidRules, WhenAWheelSkids) {
    struct Row {
        const char* what;
        float friction, rpm, vertical;
        bool startSkid, onCollider, skids;
    };
    // The slip limit is inclusive: 7.5 skids, 7.49 does not. The rpm limits are exclusive: 10 and
    // 300 fail while 299 passes, given throttle, startSkid and a collider.
    const Row rows[] = {
        {"slip exactly at skidAt", 7.5f, 600, 0, false, true, true},
        {"slip just below", 7.49f, 600, 0, false, true, false},
        {"take-off spin", 0, 150, 0.5f, true, true, true},
        {"take-off without startSkid", 0, 150, 0.5f, false, true, false},
        {"take-off off any collider", 0, 150, 0.5f, true, false, false},
        {"no throttle", 0, 150, 0, true, true, false},
        {"rpm 10 is not turning", 0, 10, 1, true, true, false},
        {"rpm 300 is no longer low", 0, 300, 1, true, true, false},
        {"rpm just inside", 0, 299, 1, true, true, true},
    };
    for (const Row& r : rows) {
        const bool takeOff = SkiddingScript::takeOffSpin(r.rpm, r.vertical, r.startSkid, r.onCollider);
        EXPECT_EQ(SkiddingScript::skids(r.friction, 7.5f, takeOff), r.skids) << r.what;
    }
}

// A wheel object of its own, stepped by hand with made-up ground hits.
struct SkidStrip : VehicleFixture {
    SkiddingScript* skid = nullptr;
    int sounds = 0;
    WheelHit hit;

    // The sound template, the setting and the prefab path are all in place before the frame that
    // starts the component. The template's factory counts its calls, which is how the tests know
    // how many sounds were made.
    void SetUp() override {
        VehicleFixture::SetUp();
        rt.resources().addTemplate("Prefabs/SkidSound", [this](Runtime& r) -> GameObject& {
            ++sounds;
            return r.createObject("SkidSound");
        });
        rt.service<SettingsStore>()->setInt("isSound", 1);
        GameObject& w = rt.createObject("Wheel");
        skid = &w.addComponent<SkiddingScript>();
        skid->skidSound = "Prefabs/SkidSound";
        frames(1);  // start
        hit.sidewaysSlip = 8;
    }
    // Only the point changes here. The slip in hit carries over from call to call, so a test
    // starts or ends a skid by setting sidewaysSlip first.
    void slideTo(const Vec3& at, float dt = kFrame) {
        hit.point = at;
        skid->step(dt, &hit, 500);
    }
    // Each quad owns four consecutive vertices, so vertex(1, 2) is number 6 in the mesh.
    [[nodiscard]] Vec3 vertex(int quad, int i) const {
        return skid->marks()->vertices()[static_cast<std::size_t>(4 * quad + i)];
    }
};

// Corners 0 and 1 are a quad's near edge, 3 and 2 its far edge. A strip's first quad has both
// edges in one place; each later quad starts from the far edge before it.
TEST_F(SkidStrip, FirstQuadIsDegenerateThenTheStripJoins) {
    slideTo({0, 0, 0});
    EXPECT_EQ(skid->skidding, 1);
    EXPECT_EQ(vertex(0, 1), vertex(0, 2));  // zero length
    EXPECT_EQ(vertex(0, 0), vertex(0, 3));
    // The mark reaches markWidth to either side of the contact point, so its full width is twice
    // that.
    EXPECT_FLOAT_EQ(glm::distance(vertex(0, 0), vertex(0, 1)), 2 * skid->markWidth);
    slideTo({0, 0, 1});
    EXPECT_EQ(vertex(1, 0), vertex(0, 3));  // joined to the last quad's far corners
    EXPECT_EQ(vertex(1, 1), vertex(0, 2));
    EXPECT_FLOAT_EQ(vertex(1, 2).z, 1);
    EXPECT_FLOAT_EQ(vertex(1, 2).y, 0.01f);
    hit.sidewaysSlip = 7;  // below skidAt: the strip ends
    slideTo({0, 0, 2});
    EXPECT_EQ(skid->skidding, 0);
    // The step that ends the skid adds no quad, so the count stays at the two already laid.
    EXPECT_EQ(skid->liveQuads(), 2);
    hit.sidewaysSlip = -9;  // either way
    slideTo({0, 0, 3});
    EXPECT_EQ(vertex(2, 1), vertex(2, 2));  // a new strip, degenerate again
}

TEST_F(SkidStrip, QuadsVanishAfterTheirLifetimeAndTheRingWraps) {
    for (int i = 0; i < 60; ++i) slideTo({0, 0, 0.2f * static_cast<float>(i)});
    EXPECT_EQ(skid->liveQuads(), 60);
    hit.sidewaysSlip = 0;
    // The oldest quad was laid 59 frames before the last one, so after these 360 frames it is
    // about 6.98 s old and still just inside its lifetime.
    for (int i = 0; i < 60 * 6; ++i) slideTo(Vec3(0));
    EXPECT_EQ(skid->liveQuads(), 60);  // 7 s not yet over
    for (int i = 0; i < 60; ++i) slideTo(Vec3(0));
    EXPECT_EQ(skid->liveQuads(), 0);
    // An expired quad's corners are set to the origin; this one was laid at z = 2.
    EXPECT_EQ(vertex(10, 2), Vec3(0));
    hit.sidewaysSlip = 8;
    for (int i = 0; i < SkiddingScript::kMaxQuads + 5; ++i) slideTo({0, 0, 0.1f * static_cast<float>(i)});
    // Five more quads than the ring holds: the count stops at the capacity instead of growing.
    EXPECT_EQ(skid->liveQuads(), SkiddingScript::kMaxQuads);
}

TEST_F(SkidStrip, SoundLockOutAndTheSoundSwitch) {
    // One sound, then the next after 1/15 s of skidding.
    for (int i = 0; i < 12; ++i) slideTo(Vec3(0), 0.01f);
    // Twelve steps cover 0.12 s. The first sound comes at once and the second after about 0.067 s;
    // a third would need about 0.133 s.
    EXPECT_EQ(sounds, 2);
    skid->isSound = 0;
    for (int i = 0; i < 12; ++i) slideTo(Vec3(0), 0.01f);
    EXPECT_EQ(sounds, 2);
    EXPECT_LT(skid->soundWait, 1);  // still runs down
}

// The wheel is stepped by the runtime here, not by hand, so the pause has to hold back both the
// pedal axis and the marks.
TEST_F(SkidStrip, NothingChangesOutsidePlay) {
    S::currentGameState = S::GAME_PAUSE;
    S::isAccPressed = true;
    frames(30);
    EXPECT_EQ(skid->vertical, 0);
    EXPECT_EQ(skid->liveQuads(), 0);
}

TEST_F(VehicleFixture, HardTurnAtSpeedMarksAndSmokesStraightDrivingDoesNot) {
    spawnTaxi();
    frames(30);
    ASSERT_TRUE(accelerateTo(40));
    std::vector<SkiddingScript*> skids;
    std::vector<TyreSmoke*> smokes;
    car->getComponentsInChildren(skids);
    car->getComponentsInChildren(smokes);
    ASSERT_EQ(skids.size(), 2u);
    ASSERT_EQ(smokes.size(), 2u);
    S::isAccPressed = true;
    frames(30);
    for (const SkiddingScript* s : skids) EXPECT_EQ(s->liveQuads(), 0);
    for (const TyreSmoke* s : smokes) EXPECT_EQ(s->livePuffs(), 0);
    S::isAccPressed = false;
    S::isRightPressed = S::isPressed = true;
    float slip = 0;
    // Opened after the component lists are filled, so their growth is not counted, but before the
    // turn, so the first marks and puffs are.
    AllocationScope scope;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        // The peak slip decides nothing; it is printed when a wheel leaves too few marks.
        for (const SkiddingScript* s : skids) slip = std::max(slip, s->currentFrictionValue);
    }
    EXPECT_EQ(scope.count(), 0u) << "marks and smoke reuse their rings";
    for (const SkiddingScript* s : skids) EXPECT_GT(s->liveQuads(), 5) << slip;
    for (const TyreSmoke* s : smokes) EXPECT_GT(s->livePuffs(), 5);
}

TEST_F(VehicleFixture, SmokePuffsRiseFadeAndEnd) {
    GameObject& o = rt.createObject("Smoke");
    o.transform().setPosition({3, 0, 4});
    auto& smoke = o.addComponent<TyreSmoke>();
    frames(1);
    smoke.setEmitting(true);
    const Quat view(1, 0, 0, 0);
    for (int i = 0; i < 30; ++i) smoke.step(kFrame, view);
    const int puffs = smoke.livePuffs();
    // Thirty frames are half a second, hence half the rate; the tolerance of 2 allows for rounding
    // at either end.
    EXPECT_NEAR(puffs, smoke.rate * 0.5f, 2);
    const auto& mesh = *smoke.puffs();
    EXPECT_GT(mesh.bounds().max().y, 0.5f);    // risen and grown
    EXPECT_GE(mesh.bounds().min().y, -1e-4f);  // never below its point
    // Stopping the emission leaves the live puffs to age out: some are gone after 1.5 s, and all
    // of them after 2.5 s.
    smoke.setEmitting(false);
    for (int i = 0; i < 90; ++i) smoke.step(kFrame, view);  // the first ones are past their lifetime
    EXPECT_LT(smoke.livePuffs(), puffs);
    for (int i = 0; i < 60; ++i) smoke.step(kFrame, view);
    EXPECT_EQ(smoke.livePuffs(), 0);
    // Outside play a skid asks for none.
    S::currentGameState = S::GAME_PAUSE;
    // The same half second of emitting that filled the mesh in play must yield no puff here.
    smoke.setEmitting(true);
    for (int i = 0; i < 30; ++i) smoke.step(kFrame, view);
    EXPECT_EQ(smoke.livePuffs(), 0);
}

}  // namespace
}  // namespace taxi::test
