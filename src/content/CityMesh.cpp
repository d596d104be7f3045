/*
 * Collects coloured, textured shapes in parallel vertex arrays plus one index list per sub-mesh,
 * and finally copies them into a renderable mesh. Shapes break down into quads, faces and
 * triangles, which note the current vertex count, append their own corners and index from there.
 * Nothing is shared between neighbouring faces, so edges stay sharp. The caller gives an outward
 * direction, which settles both winding and normal; the sub-mesh number must already exist, as it
 * indexes the lists unchecked.
 */
#include "content/CityMesh.h"

#include <cmath>
#include <utility>

#include "platform/render/Mesh.h"

namespace taxi {

// Corners must go round the edge, in either direction. Texture u grows from a to d and v from a to
// b, as passed in.
void CityMesh::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec3& outward, const Color& col, int subMesh,
                    const Vec2& uvMax) {
    // Clockwise seen from the front in the runtime's left-handed axes.
    Vec2 uvs[] = {{0, 0}, {0, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, 0}};
    // A negative dot product means the corners run the wrong way for this side. Swapping b and d
    // reverses the loop while a and c stay put, and their texture coordinates must move with them.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) {
        std::swap(b, d);
        std::swap(uvs[1], uvs[3]);
    }
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // The outward vector needs a length above zero, since this normalisation has no fallback.
    const Vec3 normal = glm::normalize(outward);
    const Vec3 corners[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(corners[i]);
        normals_.push_back(normal);
        uv_.push_back(uvs[i]);
        colors_.push_back(col);
    }
    auto& tris = triangles_[static_cast<std::size_t>(subMesh)];
    // Both triangles share the diagonal from a to c.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) tris.push_back(base + i);
}

// A tile size of zero or less stretches one picture over the whole area. Otherwise 12 by 6 m at 3
// m per tile repeats it 4 by 2 times.
void CityMesh::flat(const Vec2& min, const Vec2& max, float y, const Color& c, int subMesh, float metresPerTile) {
    const Vec2 uvMax = metresPerTile > 0 ? (max - min) / metresPerTile : Vec2(1);
    quad({min.x, y, min.y}, {min.x, y, max.y}, {max.x, y, max.y}, {max.x, y, min.y}, math::kUp, c, subMesh, uvMax);
}

// Builds four sides and a top but no underside, so a raised box is open from below. Expects lo to
// be below hi on each axis.
void CityMesh::box(const Vec3& lo, const Vec3& hi, const Color& c, int sideSub, int topSub, const Vec2& tile) {
    const Vec3 s = hi - lo;
    auto uvFor = [&](float along) {
        // A zero tile component shows the picture once in that direction. With tile (4, 3), a side
        // 8 m long and 3 m high repeats it 2 by 1 times.
        return Vec2(tile.x > 0 ? along / tile.x : 1.0f, tile.y > 0 ? s.y / tile.y : 1.0f);
    };
    // Sides: bottom corners first, then top, going round the face.
    quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {0, 0, -1}, c, sideSub,
         uvFor(s.x));
    quad({hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {0, 0, 1}, c, sideSub,
         uvFor(s.x));
    quad({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {-1, 0, 0}, c, sideSub,
         uvFor(s.z));
    quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {1, 0, 0}, c, sideSub,
         uvFor(s.z));
    // The top uses tile.x in both directions; tile.y applies to height alone.
    const Vec2 topUv = tile.x > 0 ? Vec2(s.x, s.z) / tile.x : Vec2(1);
    quad({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, math::kUp, c, topSub, topUv);
}

// Rotates about the vertical axis through the centre, which is also the middle of the height, not
// the base. That is why the top can keep a plain upward normal. There is no underside.
void CityMesh::turnedBox(const Vec3& centre, const Vec3& size, float yawDegrees, const Color& c, int subMesh) {
    const Quat q = math::euler(0, yawDegrees, 0);
    const Vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return centre + q * Vec3(x * h.x, y * h.y, z * h.z); };
    quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), q * Vec3(0, 0, -1), c, subMesh, Vec2(1));
    quad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), q * Vec3(0, 0, 1), c, subMesh, Vec2(1));
    quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), q * Vec3(-1, 0, 0), c, subMesh, Vec2(1));
    quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), q * Vec3(1, 0, 0), c, subMesh, Vec2(1));
    quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), math::kUp, c, subMesh, Vec2(1));
}

void CityMesh::triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& outward, const Color& col, int subMesh) {
    // Swapping two corners is enough here, because all three share one colour and one texture
    // coordinate.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, c);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vec3 normal = math::normalizeSafe(outward, math::kUp);
    for (const Vec3& p : {a, b, c}) {
        vertices_.push_back(p);
        normals_.push_back(normal);
        // Every corner samples the middle of the texture, so the surface shows no pattern.
        uv_.emplace_back(0.5f, 0.5f);
        colors_.push_back(col);
    }
    auto& tris = triangles_[static_cast<std::size_t>(subMesh)];
    for (std::uint32_t i : {0u, 1u, 2u}) tris.push_back(base + i);
}

void CityMesh::cone(const Vec3& baseCentre, float radius, const Vec3& tip, const Color& c, int subMesh, int segments) {
    const Vec3 axis = math::normalizeSafe(tip - baseCentre, math::kUp);
    // The helper must not be parallel to the axis, or the cross product vanishes. Within about 26
    // degrees of vertical the right vector takes over from up.
    const Vec3 side = std::fabs(axis.y) < 0.9f ? math::kUp : math::kRight;
    const Vec3 u = glm::normalize(glm::cross(axis, side));
    // Already unit length, being the cross product of two perpendicular unit vectors.
    const Vec3 v = glm::cross(axis, u);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * math::kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 p0 = baseCentre + (u * std::cos(a0) + v * std::sin(a0)) * radius;
        const Vec3 p1 = baseCentre + (u * std::cos(a1) + v * std::sin(a1)) * radius;
        const Vec3 mid = (p0 + p1) * 0.5f;
        // The tilt of 0.3 along the axis is a fixed approximation, not the cone's true slope. The
        // radius must be above zero, or the direction from the centre cannot be normalised.
        triangle(p0, p1, tip, glm::normalize(mid - baseCentre) + axis * 0.3f, c, subMesh);
        // One wedge of the base disc per segment closes the cone underneath.
        triangle(p0, p1, baseCentre, -axis, c, subMesh);
    }
}

void CityMesh::face(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uv,
                    const std::array<Color, 4>& colors, const Vec3& outward, int subMesh) {
    // Permuting indices instead of corners keeps each position, texture coordinate and colour
    // together when the winding is reversed. The test uses the first three corners, so they must
    // not lie on one line.
    std::array<int, 4> order{0, 1, 2, 3};
    if (glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), outward) < 0)
        std::swap(order[1], order[3]);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vec3 normal = math::normalizeSafe(outward, math::kUp);
    for (const int i : order) {
        vertices_.push_back(corners[static_cast<std::size_t>(i)]);
        normals_.push_back(normal);
        uv_.push_back(uv[static_cast<std::size_t>(i)]);
        colors_.push_back(colors[static_cast<std::size_t>(i)]);
    }
    auto& tris = triangles_[static_cast<std::size_t>(subMesh)];
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) tris.push_back(base + i);
}

// Stands on baseCentre and closes the top with a fan, leaving the bottom open. The picture wraps
// once round: with 8 sides each covers 0.125 of u, and v is 0 at the top.
void CityMesh::prism(const Vec3& baseCentre, float radius, float height, const Color& c, int subMesh, int sides) {
    const Vec3 up(0, height, 0);
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * math::kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2 * math::kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 p0 = baseCentre + Vec3(std::cos(a0), 0, std::sin(a0)) * radius;
        const Vec3 p1 = baseCentre + Vec3(std::cos(a1), 0, std::sin(a1)) * radius;
        const float u0 = static_cast<float>(i) / static_cast<float>(sides);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        face({p0, p0 + up, p1 + up, p1}, {Vec2(u0, 1), Vec2(u0, 0), Vec2(u1, 0), Vec2(u1, 1)}, {c, c, c, c},
             (p0 + p1) * 0.5f - baseCentre, subMesh);
        triangle(baseCentre + up, p0 + up, p1 + up, math::kUp, c, subMesh);
    }
}

void CityMesh::append(const Mesh& mesh, int fromSubMesh, const Mat4& transform, int subMesh) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling. It needs an
    // invertible transform, so no axis may be scaled to zero.
    const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(transform)));
    const auto v = mesh.vertices();
    const auto n = mesh.normals();
    const auto uv = mesh.uv();
    const auto col = mesh.colors();
    // Copies all vertices, even those the chosen sub-mesh does not use, so the source indices stay
    // valid after adding base. Appending several sub-meshes of one mesh repeats them each time.
    for (std::size_t i = 0; i < v.size(); ++i) {
        vertices_.emplace_back(transform * Vec4(v[i], 1));
        normals_.push_back(i < n.size() ? math::normalizeSafe(turn * n[i], math::kUp) : math::kUp);
        uv_.push_back(i < uv.size() ? uv[i] : Vec2(0));
        colors_.push_back(i < col.size() ? col[i] : colors::kWhite);
    }
    auto& tris = triangles_[static_cast<std::size_t>(subMesh)];
    // Winding is copied unchecked, so a mirroring transform would turn the triangles inside out.
    for (const std::uint32_t i : mesh.triangles(fromSubMesh)) tris.push_back(base + i);
}

// Leaves the collected arrays untouched, so more shapes can be added and another mesh built later.
std::shared_ptr<Mesh> CityMesh::build() const {
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(vertices_);
    mesh->setNormals(normals_);
    mesh->setUv(uv_);
    mesh->setColors(colors_);
    mesh->setSubMeshCount(static_cast<int>(triangles_.size()));
    // Empty lists are passed on too, which keeps sub-mesh numbers equal to those used while adding
    // shapes.
    for (std::size_t i = 0; i < triangles_.size(); ++i) mesh->setTriangles(triangles_[i], static_cast<int>(i));
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace taxi
