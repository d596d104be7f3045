// The taxi's shaped body and lamps: a lofted body whose faces look outward,
// within its triangle budget and its colliders' width; each paint and tyre
// level its own picture; lamps that follow the brake, reverse and the night.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "VehicleFixture.h"
#include "content/CarBody.h"
#include "content/TaxiBody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "round/TaxiLooks.h"
#include "vehicle/TaxiLamps.h"
#include "vehicle/TaxiWear.h"

namespace taxi::test {
namespace {

// Checks the taxi's body shape, its pictures and its lamps. The plain tests need no world: they
// read the lofted body's vertices and index lists, or call the lamp rules on a bare state. The
// LookedAtTaxi tests build a whole taxi, set the shared static flags in S as a driver would, run
// frames, and only then read materials, meshes and lights, because the components react to the
// flags while frames run. The helper here sums the triangles of a mesh's submeshes, three indices
// to a triangle, for the budget test.
int triangles(const Mesh& mesh) {
    std::size_t n = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s) n += mesh.triangles(s).size() / 3;
    return static_cast<int>(n);
}

TEST(TaxiBodyShape, TheSideFacesLookOutwardAndTheGlassSlopes) {
    const MeshParts body = loftBody(taxibody::plan());
    int sideFaces = 0, inward = 0, screenFaces = 0;
    for (int sub : {kBodyPaint, kBodyGlass}) {
        const auto& t = body.tris_[static_cast<std::size_t>(sub)];
        // Written as i + 2 < size, not i < size - 2, because the size is unsigned and an empty
        // list would wrap round to a huge bound.
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vec3 a = body.v_[t[i]], b = body.v_[t[i + 1]], c = body.v_[t[i + 2]];
            // The cross product's direction comes from the order of the corners, so a triangle
            // wound the wrong way gives a normal pointing into the car.
            const Vec3 face = glm::cross(b - a, c - a), mid = (a + b + c) / 3.0f;
            // Triangles with almost no area have no usable direction, and normalising a zero
            // vector would give NaN.
            if (glm::length(face) < 1e-6f) continue;
            const Vec3 n = glm::normalize(face);
            // Clear sides (low on the doors) and the windscreen's middle.
            if (std::fabs(mid.x) > 0.85f && mid.y > 0.45f && mid.y < 0.95f && std::fabs(n.x) > 0.7f) {
                ++sideFaces;
                // Comparing signs serves both sides at once: a normal of x = 0.9 on a face at x =
                // -0.9 gives -0.81, so that face looks inward.
                if (n.x * mid.x < 0) ++inward;
            }
            if (sub == kBodyGlass && mid.z > 0.2f && mid.z < 0.8f && std::fabs(mid.x) < 0.3f) {
                ++screenFaces;
                EXPECT_GT(n.y, 0.3f) << "the windscreen leans back";
                EXPECT_GT(n.z, 0.3f) << "and faces forward";
            }
        }
    }
    // Without this count the check below would pass even if the filter had matched no face at all.
    EXPECT_GT(sideFaces, 40);
    EXPECT_EQ(inward, 0);
    // The slope checks run inside the loop, so this proves that they ran on some glass.
    EXPECT_GE(screenFaces, 4);
}

TEST(TaxiBodyShape, WheelArchesLiftTheSillOverTheAxles) {
    const MeshParts body = loftBody(taxibody::plan());
    // The lowest paint point at each place along the car, at the side.
    auto lowest = [&](float z) {
        float low = 10;
        for (const Vec3& v : body.v_)
            if (std::fabs(v.z - z) < 0.06f && std::fabs(v.x) > 0.8f) low = std::min(low, v.y);
        return low;
    };
    EXPECT_LT(lowest(taxibody::kRoofFront), 0.35f) << "the sill between the wheels";
    EXPECT_GT(lowest(taxibody::kFrontAxle), 0.7f) << "over the front wheel";
    EXPECT_GT(lowest(taxibody::kRearAxle), 0.7f) << "over the rear wheel";
}

// The base SetUp has to come first, since it adds the physics and the ground that the taxi needs.
// The slab runs from z = -1000 to 1000, so a start at -900 leaves 1900 m ahead. The helpers look
// through car at each call, so they follow it when a test replaces the taxi.
struct LookedAtTaxi : VehicleFixture {
    void SetUp() override {
        VehicleFixture::SetUp();
        spawnTaxi({0, 0, -900});
        frames(2);
    }
    MeshRenderer& renderer(const char* name) { return *car->findChild(name)->getComponent<MeshRenderer>(); }
    TaxiLamps& lamps() { return *car->getComponent<TaxiLamps>(); }
    static float glow(const TaxiLamps::Lamp& l) { return l.material->getColor(Material::kEmissionColor).r; }
};

TEST_F(LookedAtTaxi, ItsMeshesStayWithinTheBudgetAndTheColliders) {
    int total = 0;
    for (GameObject* part : car->children())
        if (auto* f = part->getComponent<MeshFilter>(); f && f->mesh() && part->getComponent<MeshRenderer>())
            total += triangles(*f->mesh());
    const Mesh& body = *car->findChild("Body")->getComponent<MeshFilter>()->mesh();
    // One wheel's count times four stands for all the wheels; taking it from the total leaves the
    // body and its other parts. This holds as long as the four wheels have equal triangle counts.
    const int wheels = 4 * triangles(*car->findChild("FR_Wheel")->getComponent<MeshFilter>()->mesh());
    EXPECT_GT(total - wheels, 1000);
    EXPECT_LT(total - wheels, 2500) << "the body and its parts";
    EXPECT_LT(wheels, 1200);
    EXPECT_EQ(body.subMeshCount(), 3);
    EXPECT_LE(body.bounds().max().x, 0.96f);
    EXPECT_LE(body.bounds().max().y, 1.56f) << "under the cabin collider's top";
    EXPECT_EQ(renderer("Body").materials().size(), 3u);
    EXPECT_GT(renderer("Body").materials()[0]->getFloat(Material::kGlossiness), 0.5f) << "glossy paint";
    EXPECT_GT(renderer("Body").materials()[1]->getFloat(Material::kReflectivity), 0.6f) << "glass shows the sky";
    EXPECT_LT(renderer("FR_Wheel").materials()[0]->getFloat(Material::kGlossiness), 0.3f) << "rubber";
}

TEST_F(LookedAtTaxi, EachPaintAndTyreLevelLooksDifferent) {
    // Share of pixels that differ between two levels' pictures, in the paint half or the wheel half.
    auto differ = [&](int a, int b, bool wheel) {
        // Levels count from 0 but the pictures from 1: level 2 loads car_3.
        const auto ta = rt.resources().load<Texture>("Texture/car_" + std::to_string(a + 1));
        const auto tb = rt.resources().load<Texture>("Texture/car_" + std::to_string(b + 1));
        // The upper rows of the index range hold the wheel: in a picture 256 high, rows 0 to 127
        // are paint and 128 to 255 wheel. The second picture is read at the first one's
        // coordinates, so both must be the same size.
        const int h = ta->height() / 2, top = wheel ? h : 0;
        int n = 0;
        for (int y = top; y < top + h; ++y)
            for (int x = 0; x < ta->width(); ++x) n += glm::distance(ta->pixel(x, y), tb->pixel(x, y)) > 0.1f;
        return static_cast<float>(n) / static_cast<float>(h * ta->width());
    };
    // Starting b at a + 1 compares each pair once and never a level with itself: six pairs for
    // four levels.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            EXPECT_GT(differ(a, b, false), 0.3f) << "paints " << a << " and " << b;
            EXPECT_GT(differ(a, b, true), 0.1f) << "tyres " << a << " and " << b;
        }
    // The tyre level dresses both the tyre and the rim.
    applyTaxiTyres(rt, *car, 2);
    for (const auto& m : renderer("RL_Wheel").materials())
        EXPECT_EQ(m->mainTexture(), rt.resources().load<Texture>("Texture/car_3"));
    EXPECT_EQ(renderer("Body").materials()[1]->mainTexture(), rt.resources().load<Texture>("Texture/taxi_glass"))
        << "the paint leaves the glass alone";
}

TEST(TaxiLampLevels, ByTheStateOfTheCar) {
    // The first flag lifts the head lamps from 0.25 to 1 and the tail to 0.4, the second takes the
    // tail to 1, and the third lights the reversing lamp. The levels don't add up: with the first
    // two flags set the tail is 1, not 1.4.
    const struct {
        TaxiLamps::State s;
        float head, tail, reverse;
    } kCases[] = {
        {{false, false, false}, 0.25f, 0, 0}, {{false, true, false}, 0.25f, 1, 0}, {{true, false, false}, 1, 0.4f, 0},
        {{true, true, false}, 1, 1, 0},       {{false, false, true}, 0.25f, 0, 1},
    };
    for (const auto& c : kCases) {
        EXPECT_FLOAT_EQ(TaxiLamps::headLevel(c.s), c.head);
        EXPECT_FLOAT_EQ(TaxiLamps::tailLevel(c.s), c.tail);
        EXPECT_FLOAT_EQ(TaxiLamps::reverseLevel(c.s), c.reverse);
    }
}

TEST_F(LookedAtTaxi, TheBrakeLampsLightWhenBraking) {
    // The car must be rolling, because a brake held at a standstill engages reverse, as the next
    // test relies on, and would light the other lamps.
    ASSERT_TRUE(accelerateTo(15));
    frames(2);
    const float cruising = glow(lamps().tail);
    EXPECT_NEAR(cruising, 0, 1e-4f);
    S::isBrakePressed = true;
    frames(5);
    EXPECT_GT(glow(lamps().tail), 2.0f);
    EXPECT_NEAR(glow(lamps().reverse), 0, 1e-4f);
    S::isBrakePressed = false;
    frames(2);
    EXPECT_NEAR(glow(lamps().tail), cruising, 1e-4f);
}

TEST_F(LookedAtTaxi, TheReversingLampsLightInReverse) {
    S::isBrakePressed = true;
    seconds(2);
    // Stops here if reverse never engaged, as the lamp checks would then say nothing.
    ASSERT_LT(controller->currentGear, 0);
    EXPECT_GT(glow(lamps().reverse), 1.0f);
    S::isBrakePressed = false;
    S::isAccPressed = true;
    seconds(2);
    S::isAccPressed = false;
    frames(2);
    EXPECT_NEAR(glow(lamps().reverse), 0, 1e-4f);
}

TEST_F(LookedAtTaxi, AtNightTheHeadlightsShineUnlessBroken) {
    Light* left = car->findChild("HeadlightBeam_L")->getComponent<Light>();
    Light* right = car->findChild("HeadlightBeam_R")->getComponent<Light>();
    EXPECT_EQ(left->type(), LightType::Spot);
    EXPECT_FALSE(left->enabled());
    const float day = glow(lamps().head);
    // A night scene: the lamps find its settings when they start.
    GameObject* old = car;
    RenderSettings& night = rt.createObject("RenderSettings").addComponent<RenderSettings>();
    night.nightLights = 1;
    rt.destroy(*old);
    frames(1);
    spawnTaxi({0, 0, -900});
    // SetUp gives this fixture's taxi no damage parts; they are added here so that low health can
    // break a lamp.
    addTaxiDamage(rt, *car);
    frames(2);
    left = car->findChild("HeadlightBeam_L")->getComponent<Light>();
    right = car->findChild("HeadlightBeam_R")->getComponent<Light>();
    EXPECT_TRUE(left->enabled());
    EXPECT_TRUE(right->enabled());
    EXPECT_GT(glow(lamps().head), day * 2);
    EXPECT_GT(glow(lamps().sign), 1.0f) << "the roof sign glows";
    S::totalCarHealth = 10;  // a broken headlight
    frames(2);
    // Asks for exactly one lit beam without fixing which side fails.
    EXPECT_NE(left->enabled(), right->enabled()) << "one beam goes out with its lamp";
}

}  // namespace
}  // namespace taxi::test
