// Dents pressed into a mesh: the skin moves in near the point, deepest at
// it, not at all from the radius out, never past the deepest a dent may go;
// a mend puts every vertex back.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Mesh.h"
#include "vehicle/BodyDents.h"

namespace taxi::test {
namespace {

// A flat panel of 21 × 21 vertices 10 cm apart in the x-y plane, facing -z.
std::shared_ptr<Mesh> panel() {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x <= 20; ++x)
            v.push_back({0.1f * static_cast<float>(x - 10), 0.1f * static_cast<float>(y - 10), 0});
    for (std::uint32_t y = 0; y < 20; ++y)
        for (std::uint32_t x = 0; x < 20; ++x) {
            const std::uint32_t a = y * 21 + x;
            for (std::uint32_t i : {a, a + 21, a + 22, a, a + 22, a + 1}) t.push_back(i);
        }
    mesh->setVertices(v);
    mesh->setTriangles(t);
    mesh->recalculateNormals();
    return mesh;
}

TEST(BodyDents, PressInNearThePointOnly) {
    auto mesh = panel();
    BodyDents dents;
    dents.attach(mesh);
    const std::vector<Vec3> before(mesh->vertices().begin(), mesh->vertices().end());
    const std::uint32_t version = mesh->version();
    dents.dent({0, 0, 0}, {0, 0, 1}, 0.05f, 0.4f);
    EXPECT_GT(mesh->version(), version) << "the mesh is uploaded again";
    EXPECT_EQ(dents.count(), 1);
    const auto after = mesh->vertices();
    const std::size_t centre = 10 * 21 + 10, near = 10 * 21 + 12, far = 10 * 21 + 16;
    EXPECT_GT(after[centre].z, 0.02f) << "pushed in along the push";
    EXPECT_LE(after[centre].z, 0.05f + 1e-5f);
    EXPECT_GT(after[near].z, 0.0f);
    EXPECT_LT(after[near].z, after[centre].z) << "shallower away from the point";
    EXPECT_EQ(after[far], before[far]) << "untouched from the radius out";
    EXPECT_NEAR(after[centre].x, before[centre].x, 1e-6f) << "only along the push";
}

TEST(BodyDents, NeverDeeperThanTheLimitAndMendedAway) {
    auto mesh = panel();
    BodyDents dents;
    dents.attach(mesh);
    const std::vector<Vec3> before(mesh->vertices().begin(), mesh->vertices().end());
    for (int i = 0; i < 10; ++i) dents.dent({0.05f, 0, 0}, {0, 0, 1}, 0.1f, 0.5f);
    EXPECT_NEAR(dents.deepest(), BodyDents::kMaxDepth, 1e-4f);
    dents.mend();
    EXPECT_EQ(dents.count(), 0);
    EXPECT_NEAR(dents.deepest(), 0, 1e-6f);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(mesh->vertices()[i], before[i]);
}

// A scuffing dent scrapes the paint round the point (most at the point, none
// from the radius out); a mend puts the paint back.
TEST(BodyDents, AScuffScrapesThePaintNearThePointUntilMended) {
    auto mesh = panel();
    mesh->setColors(std::vector<Color>(mesh->vertexCount(), rgb(0xf6c313)));
    BodyDents dents;
    dents.attach(mesh);
    const std::size_t centre = 10 * 21 + 10, near = 10 * 21 + 13, far = 10 * 21 + 17;
    auto sum = [&](std::size_t i) { return mesh->colors()[i].r + mesh->colors()[i].g + mesh->colors()[i].b; };
    const float sound = sum(centre);
    dents.dent({0, 0, 0}, {0, 0, 1}, 0.05f, 0.5f, 0.8f);
    EXPECT_LT(sum(centre), sound - 0.25f);
    EXPECT_LT(sum(centre), sum(near));
    EXPECT_LT(sum(near), sound);
    EXPECT_FLOAT_EQ(sum(far), sound);
    EXPECT_GT(mesh->colors()[centre].b, 0.15f) << "toward grey metal, not just darker yellow";
    // A second, lighter scuff does not paint over the first.
    const float scraped = sum(centre);
    dents.dent({0, 0, 0}, {0, 0, 1}, 0.01f, 0.5f, 0.2f);
    EXPECT_FLOAT_EQ(sum(centre), scraped);
    dents.mend();
    EXPECT_FLOAT_EQ(sum(centre), sound);
    EXPECT_FLOAT_EQ(sum(near), sound);
}

TEST(BodyDents, APointAwayFromTheSkinLeavesItAsItIs) {
    auto mesh = panel();
    BodyDents dents;
    dents.attach(mesh);
    const std::uint32_t version = mesh->version();
    dents.dent({0, 0, 3}, {0, 0, 1}, 0.05f, 0.4f);
    EXPECT_EQ(dents.count(), 0);
    EXPECT_EQ(mesh->version(), version);
}

}  // namespace
}  // namespace taxi::test
