// A damaged taxi: slower at the top, smoking from the bonnet, dull paint and
// loose parts, all following the global health and going when it is mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "VehicleFixture.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "vehicle/TaxiWear.h"
#include "vehicle/TyreSmoke.h"

namespace taxi::test {
namespace {

// Checks how the global health wears the taxi down and how a crash dents it. The TaxiWearRules
// tests call the static rules with plain numbers. The WornTaxi tests write S::totalCarHealth, run
// at least one frame so that the wear can read it, and then look at the smoke, paint, parts, dents
// and speed. In the table, top speed is 0.55 plus 0.45 times the health share, so 60 gives 0.55 +
// 0.27 = 0.82; smoke is (90 - health) / 90, so 60 gives 1/3. Health below 0 counts as 0, and above
// 100 as 100.
TEST(TaxiWearRules, TopSpeedAndSmokeByHealth) {
    const struct {
        int health;
        float topSpeed;
        float smoke;
    } kCases[] = {
        {100, 1, 0},         {90, 0.955f, 0}, {88, 0.946f, 2.0f / 90}, {80, 0.91f, 1.0f / 9}, {60, 0.82f, 1.0f / 3},
        {45, 0.7525f, 0.5f}, {0, 0.55f, 1},   {-10, 0.55f, 1},         {120, 1, 0},
    };
    for (const auto& c : kCases) {
        EXPECT_NEAR(TaxiWear::topSpeedScale(c.health), c.topSpeed, 1e-4f) << c.health;
        EXPECT_NEAR(TaxiWear::smokeAmount(c.health), c.smoke, 1e-4f) << c.health;
    }
}

// SetUp adds the damage parts before it fetches wear and smoke, which are plain pointers into the
// taxi and last only as long as it does.
struct WornTaxi : VehicleFixture {
    TaxiWear* wear = nullptr;
    TyreSmoke* smoke = nullptr;

    void SetUp() override {
        VehicleFixture::SetUp();
        spawnTaxi({0, 0, -900});
        addTaxiDamage(rt, *car);
        wear = car->getComponent<TaxiWear>();
        smoke = car->findChild("EngineSmoke")->getComponent<TyreSmoke>();
        frames(2);
    }
    Transform& part(const char* name) { return car->findChild(name)->transform(); }
    Material& paint() { return *car->findChild("Body")->getComponent<MeshRenderer>()->sharedMaterial(); }
    // Returns the pointer itself, so a test can tell a swapped material from a recoloured one.
    Material* headlight() { return car->findChild("Headlight")->getComponent<MeshRenderer>()->sharedMaterial(); }

    /// Full throttle from a standstill at the start of the long slab; the best speed, mph.
    float flatOut(float seconds) {
        // Place and velocity are both reset so that a second run in the same test starts like the
        // first; the 30 frames then let the car settle. At 80 mph, about 36 m/s, 25 s cover some
        // 900 m of the 1900 m ahead.
        car->transform().setPosition({0, 0, -900});
        controller->body()->setVelocity(Vec3(0));
        frames(30);
        S::isAccPressed = true;
        float best = 0;
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            rt.frame(kFrame);
            best = std::max(best, mph());
        }
        S::isAccPressed = false;
        return best;
    }
};

TEST_F(WornTaxi, ItShowsItsDamageAndLosesItWhenMended) {
    // Taken before any damage. The later comparisons are exact, so mending must put the parts back
    // at their stored places and not merely near them.
    const Vec3 bumper = part("Bumper_F").localPosition(), sign = part("TaxiSign").localPosition();
    Material* light = headlight();
    EXPECT_FALSE(smoke->emitting());
    EXPECT_NEAR(glm::distance(paint().color(), colors::kWhite), 0, 1e-5f);

    S::totalCarHealth = 60;
    // A full second, because puffs need time to appear; the later steps check the state after a
    // single frame.
    frames(60);
    EXPECT_TRUE(smoke->emitting());
    const float thinRate = smoke->rate;
    EXPECT_GT(smoke->livePuffs(), 0);
    EXPECT_LT(paint().color().r, 1.0f);
    EXPECT_NE(part("Bumper_F").localPosition(), bumper) << "the front bumper hangs";
    EXPECT_EQ(part("TaxiSign").localPosition(), sign) << "the sign holds";

    S::totalCarHealth = 10;
    frames(1);
    EXPECT_GT(smoke->rate, thinRate) << "thicker smoke";
    EXPECT_LT(smoke->color.r, 0.5f) << "darker smoke";
    EXPECT_LT(paint().color().g, 0.7f);
    EXPECT_NE(part("TaxiSign").localPosition(), sign);
    EXPECT_NE(headlight(), light) << "a headlight is broken";

    S::totalCarHealth = 100;
    frames(1);
    EXPECT_FALSE(smoke->emitting());
    EXPECT_NEAR(glm::distance(paint().color(), colors::kWhite), 0, 1e-5f);
    EXPECT_EQ(part("Bumper_F").localPosition(), bumper);
    EXPECT_EQ(part("TaxiSign").localPosition(), sign);
    EXPECT_EQ(headlight(), light);
}

TEST_F(WornTaxi, TheBodyShowsDentsAndACrackedWindscreenUntilMended) {
    // This reference is used through all the stages, so the crack has to change the texture on
    // this very material, not put another material in its place.
    Material& glass = *car->findChild("Body")->getComponent<MeshRenderer>()->materials()[1];
    const auto clear = glass.mainTexture();
    EXPECT_EQ(wear->dents().count(), 0);
    EXPECT_NEAR(wear->dents().deepest(), 0, 1e-6f);

    S::totalCarHealth = 60;
    frames(1);
    // Compared with the rule itself: 3 dents at health 60, and 7 at 10 below.
    EXPECT_EQ(wear->dents().count(), TaxiWear::wearDents(60));
    EXPECT_GT(wear->dents().deepest(), 0.03f);
    EXPECT_EQ(glass.mainTexture(), clear) << "the windscreen holds at 60 %";

    S::totalCarHealth = 10;
    frames(1);
    EXPECT_EQ(wear->dents().count(), TaxiWear::wearDents(10));
    EXPECT_EQ(glass.mainTexture(), rt.resources().load<Texture>("Texture/taxi_glass_cracked"));

    S::totalCarHealth = 100;
    frames(1);
    EXPECT_EQ(wear->dents().count(), 0);
    EXPECT_NEAR(wear->dents().deepest(), 0, 1e-6f);
    EXPECT_EQ(glass.mainTexture(), clear);
}

TEST(TaxiWearRules, MoreDentsAsHealthFalls) {
    // The first dent comes between 89 and 88, and health below zero stays at the 8 dents of zero.
    const struct { int health, dents; } kCases[] = {{100, 0}, {89, 0}, {88, 1}, {60, 3}, {10, 7}, {0, 8}, {-20, 8}};
    for (const auto& c : kCases) EXPECT_EQ(TaxiWear::wearDents(c.health), c.dents) << c.health;
}

TEST_F(WornTaxi, AHardHitDentsTheBodyWhereItLands) {
    const Mesh& body = *car->findChild("Body")->getComponent<MeshFilter>()->mesh();
    // A copy, since the dents move the vertices of this same mesh and the shape before the hit
    // would be lost.
    const std::vector<Vec3> sound(body.vertices().begin(), body.vertices().end());
    // A wall across the slab ahead of the taxi.
    GameObject& wall = rt.createObject("Wall");
    // The wall is 1 m thick, so its near face is at z = -870.5, and it stands from the ground to 2
    // m.
    wall.transform().setPosition({0, 1, -870});
    wall.addComponent<BoxCollider>().setSize({20, 2, 1});
    ASSERT_TRUE(accelerateTo(25, 20));
    // accelerateTo lets go of the pedal when it returns, so it is pressed again to carry the car
    // into the wall. The loop ends at the first dent or after 240 frames, 4 s.
    S::isAccPressed = true;
    for (int i = 0; i < 240 && wear->dents().count() == 0; ++i) rt.frame(kFrame);
    S::isAccPressed = false;
    ASSERT_GE(wear->dents().count(), 1);
    // The nose took it: the vertex moved furthest is at the front, pushed back.
    std::size_t most = 0;
    float moved = 0;
    // If nothing moved, most stays 0 and moved stays 0, and the check on moved fails.
    for (std::size_t i = 0; i < sound.size(); ++i)
        if (const float d = glm::distance(body.vertices()[i], sound[i]); d > moved) {
            moved = d;
            most = i;
        }
    EXPECT_GT(moved, 0.01f);
    EXPECT_GT(sound[most].z, 1.5f);
    EXPECT_LT(body.vertices()[most].z, sound[most].z);
    // And its paint is scraped there: darker than the same body's paint far from the hit.
    ASSERT_EQ(body.colors().size(), sound.size());
    const Color& hit = body.colors()[most];
    // The brightest vertex of the tail, as a sum of three channels, is the measure of unscraped
    // paint.
    float far = 0;
    for (std::size_t i = 0; i < sound.size(); ++i)
        if (sound[i].z < -1.5f) far = std::max(far, body.colors()[i].r + body.colors()[i].g + body.colors()[i].b);
    EXPECT_LT(hit.r + hit.g + hit.b, far - 0.3f);
}

// A rear-end at city speed dents deep and wide enough to see from the chase camera.
TEST(TaxiWearRules, ImpactDentsGrowWithTheClosingSpeed) {
    const struct {
        float closing, depthAtLeast, radiusAtLeast;
    } kCases[] = {{2.5f, 0.03f, 0.35f}, {6.2f, 0.07f, 0.59f}, {12, 0.12f, 0.75f}, {30, 0.12f, 0.75f}};
    // Each depth is compared with the row before, so the rows must stay in rising order of closing
    // speed.
    float lastDepth = 0;
    for (const auto& c : kCases) {
        EXPECT_GE(TaxiWear::impactDentDepth(c.closing), c.depthAtLeast) << c.closing;
        EXPECT_GE(TaxiWear::impactDentRadius(c.closing), c.radiusAtLeast) << c.closing;
        EXPECT_LE(TaxiWear::impactDentDepth(c.closing), BodyDents::kMaxDepth) << c.closing;
        EXPECT_GE(TaxiWear::impactDentDepth(c.closing), lastDepth);
        lastDepth = TaxiWear::impactDentDepth(c.closing);
    }
}

TEST_F(WornTaxi, AWreckedTaxiTopsOutSlower) {
    const float sound = flatOut(25);
    S::totalCarHealth = 20;
    const float wrecked = flatOut(25);
    EXPECT_GT(sound, 70) << "a sound taxi nears its top speed";
    // At health 20 the scale is 0.55 + 0.09 = 0.64: if the sound taxi reached 80 mph, the wrecked
    // one must land between 45.2 and 53.2.
    EXPECT_LT(wrecked, sound * TaxiWear::topSpeedScale(20) + 2);
    EXPECT_GT(wrecked, sound * TaxiWear::topSpeedScale(20) - 6) << "and still drives";
}

}  // namespace
}  // namespace taxi::test
