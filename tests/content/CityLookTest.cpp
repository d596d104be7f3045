// The city as built for a round: merged meshes that keep the draw count
// low, fronts laid out storey by storey, every facade with its night
// lights, street lamps whose point lights follow the night lights, and the
// small things drawn only near the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/CityBuilder.h"
#include "content/CityFacadeArt.h"
#include "content/CityPlan.h"
#include "content/DetailRange.h"
#include "content/NightLamps.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"

namespace taxi {
namespace {

struct City : ::testing::Test {
    Runtime rt;
    void SetUp() override {
        rt.addService(std::make_unique<PhysicsWorld>());
        buildCity(rt);
    }
    std::vector<MeshRenderer*> renderers() const {
        std::vector<MeshRenderer*> out;
        rt.findObjectsOfType(out);
        return out;
    }
};

// Draws the city asks for: one per material of each of its meshes.
TEST_F(City, MergedMeshesKeepTheDrawsFew) {
    int draws = 0;
    for (const MeshRenderer* r : renderers()) {
        const Mesh* m = r->mesh();
        if (!m) continue;
        for (int s = 0; s < m->subMeshCount(); ++s) draws += m->triangles(s).empty() ? 0 : 1;
    }
    // A building, lamp or tree of its own each would be well over a thousand.
    EXPECT_LT(draws, 500);
    EXPECT_GT(draws, 20);
}

// Each quad of a front takes one storey's row of the picture, never the
// whole picture stretched over the building.
TEST_F(City, FrontsRepeatTheirWindowsPerStorey) {
    int fronts = 0;
    for (const MeshRenderer* r : renderers()) {
        const Mesh* m = r->mesh();
        if (!m) continue;
        const auto materials = r->materials();
        for (int s = 0; s < m->subMeshCount() && s < static_cast<int>(materials.size()); ++s) {
            if (materials[static_cast<std::size_t>(s)]->name() != "Facade") continue;
            const auto tris = m->triangles(s);
            for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
                float lo = 1e9f, hi = -1e9f, top = -1e9f, bottom = 1e9f;
                for (int k = 0; k < 3; ++k) {
                    const auto i = tris[t + static_cast<std::size_t>(k)];
                    lo = std::min(lo, m->uv()[i].y);
                    hi = std::max(hi, m->uv()[i].y);
                    top = std::max(top, m->vertices()[i].y);
                    bottom = std::min(bottom, m->vertices()[i].y);
                }
                ++fronts;
                ASSERT_LE(hi - lo, 0.25f + 1e-4f);
                ASSERT_LE(top - bottom, 4.0f + 1e-3f);
            }
        }
    }
    EXPECT_GT(fronts, 1000);
}

// Fronts stand the right way up (texture v runs up from the picture's
// bottom, its rows count down from the top): the top of each quad shows the
// top of its row, shop rows only on the ground floor, with their signs above
// the windows.
TEST_F(City, FrontsStandUprightWithShopsOnTheGroundFloor) {
    const float shopTop = 1.0f - static_cast<float>(facadeArt::kShopRow) / facadeArt::kRows;
    int upright = 0, shopsLow = 0, shopsHigh = 0;
    for (const MeshRenderer* r : renderers()) {
        const Mesh* m = r->mesh();
        if (!m) continue;
        const auto materials = r->materials();
        for (int s = 0; s < m->subMeshCount() && s < static_cast<int>(materials.size()); ++s) {
            if (materials[static_cast<std::size_t>(s)]->name() != "Facade") continue;
            const auto tris = m->triangles(s);
            for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
                std::uint32_t low = tris[t], high = tris[t];
                float vMax = -1;
                for (int k = 0; k < 3; ++k) {
                    const auto i = tris[t + static_cast<std::size_t>(k)];
                    if (m->vertices()[i].y < m->vertices()[low].y) low = i;
                    if (m->vertices()[i].y > m->vertices()[high].y) high = i;
                    vMax = std::max(vMax, m->uv()[i].y);
                }
                ASSERT_GT(m->uv()[high].y, m->uv()[low].y) << "upside down at height " << m->vertices()[low].y;
                ++upright;
                const bool shopRow = vMax <= shopTop + 1e-3f;
                (m->vertices()[low].y < 1.0f ? shopsLow : shopsHigh) += shopRow ? 1 : 0;
            }
        }
    }
    EXPECT_GT(upright, 1000);
    EXPECT_GT(shopsLow, 50);
    EXPECT_EQ(shopsHigh, 0) << "no shop fronts up the storeys";
}

TEST_F(City, EveryFacadeHasItsNightLights) {
    int facades = 0;
    for (const MeshRenderer* r : renderers())
        for (const auto& m : r->materials())
            if (m && m->name() == "Facade") {
                ++facades;
                ASSERT_NE(m->texture(Material::kEmissionMap), nullptr);
                EXPECT_GE(m->mainTexture()->width(), 256);
                EXPECT_LE(m->mainTexture()->width(), 512);
            }
    EXPECT_GT(facades, 0);
}

TEST_F(City, StreetLampsLightOnlyAtNight) {
    NightLamps* lamps = rt.findObjectOfType<NightLamps>();
    ASSERT_NE(lamps, nullptr);
    ASSERT_GT(lamps->lights.size(), 100u);
    for (const Light* l : lamps->lights) EXPECT_EQ(l->type(), LightType::Point);
    rt.frame(1.0f / 60);
    EXPECT_TRUE(std::none_of(lamps->lights.begin(), lamps->lights.end(), [](const Light* l) { return l->enabled(); }));
    EXPECT_EQ(lamps->glass->getColor(Material::kEmissionColor).r, 0);

    rt.findObjectOfType<RenderSettings>()->nightLights = 1;
    rt.frame(1.0f / 60);
    EXPECT_TRUE(std::all_of(lamps->lights.begin(), lamps->lights.end(), [](const Light* l) { return l->enabled(); }));
    EXPECT_GT(lamps->glass->getColor(Material::kEmissionColor).r, 0);

    rt.findObjectOfType<RenderSettings>()->nightLights = 0;
    rt.frame(1.0f / 60);
    EXPECT_TRUE(std::none_of(lamps->lights.begin(), lamps->lights.end(), [](const Light* l) { return l->enabled(); }));
}

// The traffic lights' lit lenses draw in their own red and green, unshaded,
// so they glow by day and by night.
TEST_F(City, TrafficLightsShowTheirLampsLit) {
    int red = 0, green = 0;
    for (const MeshRenderer* r : renderers()) {
        const Mesh* m = r->mesh();
        if (!m || m->colors().empty()) continue;
        const auto materials = r->materials();
        for (int s = 0; s < m->subMeshCount() && s < static_cast<int>(materials.size()); ++s) {
            if (!materials[static_cast<std::size_t>(s)] || materials[static_cast<std::size_t>(s)]->name() != "Signals")
                continue;
            EXPECT_FALSE(materials[static_cast<std::size_t>(s)]->shader()->lit());
            for (const std::uint32_t i : m->triangles(s)) {
                const Color& c = m->colors()[i];
                red += c.r > 0.9f && c.g < 0.3f ? 1 : 0;
                green += c.g > 0.9f && c.r < 0.3f ? 1 : 0;
            }
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
}

// Each lamp lays a pool of added light on the ground under its head, drawn
// only at night, as bright as the night lights are on.
TEST_F(City, StreetLampsThrowPoolsOfLightAtNightOnly) {
    NightLamps* lamps = rt.findObjectOfType<NightLamps>();
    ASSERT_NE(lamps, nullptr);
    ASSERT_NE(lamps->pools, nullptr);
    ASSERT_NE(lamps->pool, nullptr);
    std::vector<MeshRenderer*> pools;
    lamps->pools->getComponentsInChildren(pools, true);
    std::size_t quads = 0;
    for (const MeshRenderer* r : pools) {
        ASSERT_EQ(r->sharedMaterial(), lamps->pool.get());
        quads += r->mesh()->triangles(0).size() / 6;
    }
    EXPECT_GE(quads, lamps->lights.size()) << "a pool (one or two quads) under every lamp";
    EXPECT_EQ(lamps->pool->shader()->blend(), BlendMode::Additive);

    const struct {
        float nightLights;
        bool drawn;
        float minRed, maxRed;
    } cases[] = {{0, false, 0, 0}, {1, true, 0.3f, 1}, {0.5f, true, 0.15f, 0.5f}, {0, false, 0, 0}};
    for (const auto& c : cases) {
        rt.findObjectOfType<RenderSettings>()->nightLights = c.nightLights;
        rt.frame(1.0f / 60);
        EXPECT_EQ(lamps->pools->activeInHierarchy(), c.drawn) << c.nightLights;
        if (!c.drawn) continue;
        EXPECT_GE(lamps->pool->color().r, c.minRed) << c.nightLights;
        EXPECT_LE(lamps->pool->color().r, c.maxRed) << c.nightLights;
    }
}

// A park's lawn has trees along each edge, where the roads beside it look in.
TEST_F(City, ParksHaveTreesAlongEveryEdgeOfTheLawn) {
    std::vector<BoxCollider*> boxes;
    rt.findObjectsOfType(boxes);
    int parks = 0;
    for (const city::Block& b : city::plan().blocks) {
        if (b.use != city::BlockUse::Park) continue;
        ++parks;
        int near[4] = {0, 0, 0, 0};  // south, north, west, east edges
        for (const BoxCollider* c : boxes) {
            if (c->gameObject().name() != "Trunk") continue;
            const Vec3 p = c->transform().position();
            if (p.x < b.min.x || p.x > b.max.x || p.z < b.min.y || p.z > b.max.y) continue;
            near[0] += p.z - b.min.y < 5 ? 1 : 0;
            near[1] += b.max.y - p.z < 5 ? 1 : 0;
            near[2] += p.x - b.min.x < 5 ? 1 : 0;
            near[3] += b.max.x - p.x < 5 ? 1 : 0;
        }
        for (int side = 0; side < 4; ++side)
            EXPECT_GE(near[side], 3) << "park " << b.ix << "," << b.iz << " side " << side;
    }
    EXPECT_GT(parks, 0);
}

TEST_F(City, SmallThingsAreDrawnOnlyNearTheEye) {
    DetailRange* range = rt.findObjectOfType<DetailRange>();
    ASSERT_NE(range, nullptr);
    ASSERT_FALSE(range->items.empty());
    auto shown = [&] {
        return std::count_if(range->items.begin(), range->items.end(),
                             [](const DetailRange::Item& i) { return i.renderer->enabled(); });
    };
    range->showAround({city::kSize / 2, city::kSize / 2});
    const auto middle = shown();
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, static_cast<long>(range->items.size()));
    range->showAround({-2000, -2000});
    EXPECT_EQ(shown(), 0);
    range->showAround({city::kSize / 2, city::kSize / 2});
    EXPECT_EQ(shown(), middle);
}

TEST_F(City, ParksHaveTreesWithTrunksAndCrowns) {
    std::vector<BoxCollider*> boxes;
    rt.findObjectsOfType(boxes);
    for (const city::Block& b : city::plan().blocks) {
        if (b.use != city::BlockUse::Park) continue;
        const auto trunks = std::count_if(boxes.begin(), boxes.end(), [&](const BoxCollider* c) {
            const Vec3 p = c->gameObject().transform().position();
            return c->gameObject().name() == "Trunk" && p.x > b.min.x && p.x < b.max.x && p.z > b.min.y &&
                   p.z < b.max.y;
        });
        EXPECT_GE(trunks, 10) << "park " << b.ix << ", " << b.iz;
    }
    int cards = 0;
    for (const MeshRenderer* r : renderers())
        for (int s = 0; s < static_cast<int>(r->materials().size()); ++s)
            if (r->materials()[static_cast<std::size_t>(s)]->name() == "Leaves")
                cards += static_cast<int>(r->mesh()->triangles(s).size() / 6);
    EXPECT_GT(cards, 4 * 100);
}

// The round's roads, sidewalks and building colliders stay where the route
// planner expects them: nothing solid stands in a lane.
TEST_F(City, NothingSolidStandsInTheLanes) {
    std::vector<BoxCollider*> boxes;
    rt.findObjectsOfType(boxes);
    int checked = 0;
    for (const BoxCollider* b : boxes) {
        const GameObject& o = b->gameObject();
        if (o.tag() == "Terrain") continue;
        const Vec3 c = o.transform().position();
        const Vec3 h = b->size() * 0.5f;
        for (const float line : city::kRoadLines) {
            // The lanes' middles run kLaneOffset either side of each centre line, a car's half width round them.
            constexpr float kCarHalf = 1.1f;
            const float lane = city::kLaneOffset + kCarHalf;
            const bool acrossX = c.x - h.x < line + lane && c.x + h.x > line - lane;
            const bool acrossZ = c.z - h.z < line + lane && c.z + h.z > line - lane;
            const bool inside = c.x > 0 && c.x < city::kSize && c.z > 0 && c.z < city::kSize;
            if (!inside) continue;
            EXPECT_FALSE(acrossX && c.y - h.y < 2) << o.name() << " at " << c.x << ", " << c.z;
            EXPECT_FALSE(acrossZ && c.y - h.y < 2) << o.name() << " at " << c.x << ", " << c.z;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace taxi
