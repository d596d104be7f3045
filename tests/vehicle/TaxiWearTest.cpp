// A damaged taxi: slower at the top, smoking from the bonnet, dull paint and
// loose parts, all following the global health and going when it is mended.
#include <gtest/gtest.h>

#include <algorithm>

#include "VehicleFixture.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/TaxiWear.h"
#include "vehicle/TyreSmoke.h"

namespace taxi::test {
namespace {

TEST(TaxiWearRules, TopSpeedAndSmokeByHealth) {
    const struct { int health; float topSpeed; float smoke; } kCases[] = {
        {100, 1, 0}, {80, 0.91f, 0}, {60, 0.82f, 0.25f}, {40, 0.73f, 0.5f}, {0, 0.55f, 1}, {-10, 0.55f, 1}, {120, 1, 0},
    };
    for (const auto& c : kCases) {
        EXPECT_NEAR(TaxiWear::topSpeedScale(c.health), c.topSpeed, 1e-4f) << c.health;
        EXPECT_NEAR(TaxiWear::smokeAmount(c.health), c.smoke, 1e-4f) << c.health;
    }
}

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
    Material* headlight() { return car->findChild("Headlight")->getComponent<MeshRenderer>()->sharedMaterial(); }

    /// Full throttle from a standstill at the start of the long slab; the best speed, mph.
    float flatOut(float seconds) {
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
    const Vec3 bumper = part("Bumper_F").localPosition(), sign = part("TaxiSign").localPosition();
    Material* light = headlight();
    EXPECT_FALSE(smoke->emitting());
    EXPECT_NEAR(glm::distance(paint().color(), colors::kWhite), 0, 1e-5f);

    S::totalCarHealth = 60;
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

TEST_F(WornTaxi, AWreckedTaxiTopsOutSlower) {
    const float sound = flatOut(25);
    S::totalCarHealth = 20;
    const float wrecked = flatOut(25);
    EXPECT_GT(sound, 70) << "a sound taxi nears its top speed";
    EXPECT_LT(wrecked, sound * TaxiWear::topSpeedScale(20) + 2);
    EXPECT_GT(wrecked, sound * TaxiWear::topSpeedScale(20) - 6) << "and still drives";
}

}  // namespace
}  // namespace taxi::test
