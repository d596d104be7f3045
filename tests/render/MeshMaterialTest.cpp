// Meshes rewritten in place, bounds and normals; shared versus per-object materials.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace taxi {
namespace {

// Checks that mesh data can be rewritten in place with its version and bounds following, that
// recomputed normals point outward, and that materials separate shared from per-object state. The
// mesh tests compare storage, versions and geometry before and after a change; the material tests
// change one renderer's material and look for effects on the other.
TEST(Mesh, DynamicRewriteReusesStorage) {
    Mesh mesh;
    mesh.markDynamic();
    std::vector<Vec3> verts(1200, Vec3(0));
    std::vector<std::uint32_t> tris(3600, 0);
    mesh.setVertices(verts);
    mesh.setTriangles(tris);
    // The address and version are taken before the rewrite: writing back the same number of
    // vertices must keep the storage yet raise the version.
    const Vec3* storage = mesh.vertices().data();
    const std::uint32_t v = mesh.version();

    // The game's pre-sized work lists: read, change two vertices, write back.
    std::vector<Vec3> work;
    work.reserve(1200);
    mesh.getVertices(work);
    work[10] = {1, 2, 3};
    work[11] = {-1, 0, 5};
    mesh.setVertices(work);
    // All other vertices are zero, so the box comes from the two changed ones and the origin: x
    // runs from -1 to 1, y from 0 to 2, z from 0 to 5.
    mesh.recalculateBounds();
    EXPECT_EQ(mesh.vertices().data(), storage);
    EXPECT_GT(mesh.version(), v);
    EXPECT_EQ(mesh.bounds().min(), Vec3(-1, 0, 0));
    EXPECT_EQ(mesh.bounds().max(), Vec3(1, 2, 5));
}

TEST(Mesh, NormalsFaceOutwardForClockwiseTriangles) {
    // Every primitive's recomputed normals agree with its own.
    for (const auto& mesh : {primitives::box(), primitives::cylinder(1, 2, 12), primitives::sphere(1, 12, 8),
                             primitives::plane(2, 2), primitives::quad(1, 1)}) {
        // A copy is needed because recalculateNormals overwrites the mesh's own normals.
        const std::vector<Vec3> given(mesh->normals().begin(), mesh->normals().end());
        mesh->recalculateNormals();
        for (std::size_t i = 0; i < given.size(); ++i)
            // A sphere's pole vertices touch only degenerate triangles.
            if (glm::length(Vec2(mesh->vertices()[i].x, mesh->vertices()[i].z)) > 1e-4f || given[i].y == 0 ||
                std::abs(mesh->vertices()[i].y) < 0.999f) {
                // For unit normals, a dot product above 0.5 means less than 60 degrees apart. This
                // leaves room for smoothing differences, while a reversed winding would give a
                // negative value.
                EXPECT_GT(glm::dot(given[i], mesh->normals()[i]), 0.5f) << "vertex " << i;
            }
    }
}

TEST(Material, PerObjectCopyLeavesTheSharedOneAlone) {
    Runtime runtime;
    auto shared = std::make_shared<Material>();
    auto tex = std::make_shared<Texture>(2, 2);
    shared->setTexture("_MainTex", tex);
    shared->setFloat("_NormFactor", 0.7f);
    GameObject& a = runtime.createObject("A");
    GameObject& b = runtime.createObject("B");
    auto& ra = a.addComponent<MeshRenderer>(shared);
    auto& rb = b.addComponent<MeshRenderer>(shared);

    // The first material() call gives this renderer its own copy, with the texture and float
    // carried over; later calls return that same copy.
    ra.material()->setColor({1, 0, 0, 1});
    EXPECT_EQ(shared->color(), colors::kWhite);
    EXPECT_EQ(ra.material()->mainTexture(), tex);
    EXPECT_FLOAT_EQ(ra.material()->getFloat("_NormFactor"), 0.7f);
    EXPECT_EQ(ra.material(), ra.material());  // copied once

    // sharedMaterial() reaches the original, so this change shows in shared but not in the copy
    // already made for A.
    rb.sharedMaterial()->setMainTexture(nullptr);
    EXPECT_EQ(shared->mainTexture(), nullptr);
    EXPECT_EQ(ra.material()->mainTexture(), tex);
}

TEST(Material, NamedPropertiesAndFallbacks) {
    Material m(Shader::find("Transparent"));
    EXPECT_TRUE(m.shader()->transparent());
    EXPECT_FALSE(m.hasProperty("_Glossiness"));
    EXPECT_FLOAT_EQ(m.getFloat("_Glossiness", 0.5f), 0.5f);
    m.setFloat("_Glossiness", 0);
    // Setting a name again replaces its value, and the 0.5 fallback no longer applies once the
    // property exists.
    m.setFloat("_Glossiness", 0.25f);
    EXPECT_FLOAT_EQ(m.getFloat("_Glossiness", 0.5f), 0.25f);
    m.setColor("_Color", {0.15f, 0.15f, 0.15f, 0.9f});
    EXPECT_FLOAT_EQ(m.color().a, 0.9f);
    m.setColor("_Tint", {0, 1, 0, 1});
    EXPECT_EQ(m.getColor("_Tint"), Color(0, 1, 0, 1));
    EXPECT_EQ(Shader::find("NoSuchShader"), nullptr);
    // A null shader falls back to Standard, so the null result of looking up an unknown name can
    // be passed straight in.
    Material fallback(nullptr);
    EXPECT_EQ(fallback.shader()->name(), "Standard");
}

}  // namespace
}  // namespace taxi
