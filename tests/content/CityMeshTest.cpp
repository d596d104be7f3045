// CityMesh's quads with their own uv and colours, prisms, and copies of
// other meshes moved into place.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "content/CityMesh.h"
#include "platform/render/Mesh.h"

namespace taxi {
namespace {

// Works the normal out from the order of the triangle's three indices, so it shows the winding and
// not whatever normals the mesh stores. Swapping two corners flips its sign. The corners must not
// lie on one line, or the cross product is zero and normalizing it gives NaN.
Vec3 faceNormal(const Mesh& m, int sub, std::size_t tri) {
    const auto t = m.triangles(sub);
    const auto v = m.vertices();
    const Vec3 a = v[t[tri * 3]], b = v[t[tri * 3 + 1]], c = v[t[tri * 3 + 2]];
    return glm::normalize(glm::cross(b - a, c - a));
}

struct FaceCase {
    Vec3 outward;
};

class FaceWinding : public ::testing::TestWithParam<FaceCase> {};

// Whichever way the corners are given, the triangles wind to face `outward`
// as the runtime's clockwise front faces do (the same as CityMesh::box).
TEST_P(FaceWinding, TrianglesFaceTheSameWayAsABoxSide) {
    const Vec3 out = GetParam().outward;
    // In the order listed, (b - a) x (c - a) is (0, 1, 0) x (1, 1, 0) = (0, 0, -1). Both cases
    // pass these same corners, so one of them can only pass if face() reverses the winding.
    const std::array<Vec3, 4> corners = {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0), Vec3(1, 0, 0)};
    CityMesh m;
    m.face(corners, {Vec2(0), Vec2(0, 1), Vec2(1), Vec2(1, 0)},
           {colors::kWhite, colors::kWhite, colors::kWhite, colors::kWhite}, out);
    CityMesh box;
    box.box({0, 0, -1}, {1, 1, 0}, colors::kWhite);
    const auto built = m.build(), boxed = box.build();
    // The box's first face is its -z side.
    const Vec3 reference = faceNormal(*boxed, 0, 0);
    const Vec3 n = faceNormal(*built, 0, 0);
    // Only directions are compared, so it doesn't matter that the box side lies at z = -1 and the
    // quad at z = 0. Taking the sign from the box also spares the test from stating which winding
    // counts as front.
    EXPECT_NEAR(glm::dot(n, reference), out.z < 0 ? 1.0f : -1.0f, 1e-4f);
    // Both halves of the quad must wind alike, or one of them would be culled.
    EXPECT_NEAR(glm::dot(faceNormal(*built, 0, 0), faceNormal(*built, 0, 1)), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Sides, FaceWinding, ::testing::Values(FaceCase{{0, 0, -1}}, FaceCase{{0, 0, 1}}));

TEST(CityMeshFace, KeepsUvAndColoursWithTheirCorners) {
    CityMesh m;
    const std::array<Vec3, 4> corners = {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0), Vec3(1, 0, 0)};
    const std::array<Vec2, 4> uv = {Vec2(0, 0.25f), Vec2(0, 0), Vec2(0.5f, 0), Vec2(0.5f, 0.25f)};
    const std::array<Color, 4> col = {Color(0.5f, 0.5f, 0.5f, 1), colors::kWhite, colors::kWhite,
                                      Color(0.5f, 0.5f, 0.5f, 1)};
    for (const Vec3 out : {Vec3(0, 0, -1), Vec3(0, 0, 1)}) m.face(corners, uv, col, out);
    const auto built = m.build();
    for (int i = 0; i < built->vertexCount(); ++i) {
        const Vec3 p = built->vertices()[static_cast<std::size_t>(i)];
        // The corner is found from the position, because face() may order its vertices differently
        // for each direction. For example (1, 0, 0) gives corner 3, whose uv is (0.5, 0.25).
        const int corner = p.x < 0.5f ? (p.y < 0.5f ? 0 : 1) : (p.y < 0.5f ? 3 : 2);
        EXPECT_EQ(built->uv()[static_cast<std::size_t>(i)], uv[static_cast<std::size_t>(corner)]);
        EXPECT_EQ(built->colors()[static_cast<std::size_t>(i)], col[static_cast<std::size_t>(corner)]);
    }
}

TEST(CityMeshAppend, MovesVerticesAndTurnsNormals) {
    CityMesh part;
    part.box({-1, 0, -1}, {1, 1, 1}, colors::kWhite);
    const auto source = part.build();
    CityMesh m(0);
    const int sub = m.addSubMesh();
    // The right-hand factor applies first: the part turns about its own origin and is then moved.
    // The other order would swing the offset (10, 0, 5) round as well.
    const Mat4 place = glm::translate(Mat4(1), Vec3(10, 0, 5)) * glm::mat4_cast(math::euler(0, 90, 0));
    m.append(*source, 0, place, sub);
    m.append(*source, 0, place, sub);
    const auto built = m.build();
    ASSERT_EQ(built->vertexCount(), 2 * source->vertexCount());
    EXPECT_EQ(built->triangles(0).size(), 2 * source->triangles(0).size());
    // The index runs over the source's vertices, so this checks the first copy, and relies on
    // append() keeping their order.
    for (std::size_t i = 0; i < source->vertices().size(); ++i) {
        const Vec3 expected = Vec3(place * Vec4(source->vertices()[i], 1));
        EXPECT_NEAR(glm::distance(built->vertices()[i], expected), 0, 1e-4f);
        const Vec3 n = built->normals()[i];
        // The plain 3x3 part is enough for normals here because the matrix only turns and moves;
        // uneven scaling would need the inverse transpose.
        const Vec3 turned = glm::mat3(place) * source->normals()[i];
        EXPECT_NEAR(glm::dot(n, turned), 1, 1e-4f);
    }
    // The second copy indexes its own vertices.
    EXPECT_GE(built->triangles(0).back(), static_cast<std::uint32_t>(source->vertexCount()));
}

TEST(CityMeshPrism, StandsOnItsBaseAndReachesItsHeight) {
    CityMesh m;
    // An eight-sided prism of radius 0.5 and height 4 on a base at y = 1, so it spans y from 1 to
    // 5.
    m.prism({2, 1, 3}, 0.5f, 4, colors::kWhite, 0, 8);
    const auto built = m.build();
    built->recalculateBounds();
    const Bounds& b = built->bounds();
    EXPECT_NEAR(b.center.y - b.extents.y, 1, 1e-4f);
    EXPECT_NEAR(b.center.y + b.extents.y, 5, 1e-4f);
    // Holds only if ring corners lie on the x axis: turned by half a side, the extent would be 0.5
    // * cos(22.5°), about 0.46.
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-3f);
    EXPECT_EQ(built->triangles(0).size(), 8u * 3 * 3);  // two per side, one of the top each
}

}  // namespace
}  // namespace taxi
