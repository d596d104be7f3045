#include "content/MeshShapes.h"

#include <vector>

#include "platform/render/Mesh.h"

namespace taxi {

namespace {

struct MeshData {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> tris;

    // One flat face; the winding is chosen so that it faces `outward`
    // (clockwise seen from the front).
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec3& outward) {
        if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, d);
        const auto base = static_cast<std::uint32_t>(v.size());
        const Vec3 normal = glm::normalize(outward);
        const Vec3 corners[] = {a, b, c, d};
        const Vec2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            v.push_back(corners[i]);
            n.push_back(normal);
            uv.push_back(uvs[i]);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) tris.push_back(base + i);
    }

    std::shared_ptr<Mesh> build() const {
        auto mesh = std::make_shared<Mesh>();
        mesh->setVertices(v);
        mesh->setNormals(n);
        mesh->setUv(uv);
        mesh->setTriangles(tris);
        mesh->recalculateBounds();
        return mesh;
    }
};

}  // namespace

std::shared_ptr<Mesh> roadStrip(std::span<const Vec3> centre, float width, bool closed, float metresPerTile) {
    MeshData m;
    const std::size_t count = centre.size();
    if (count < 2) return m.build();
    float along = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3 prev = centre[i == 0 ? (closed ? count - 1 : 0) : i - 1];
        const Vec3 next = centre[i + 1 == count ? (closed ? 0 : count - 1) : i + 1];
        const Vec3 dir = math::normalizeSafe(Vec3(next.x - prev.x, 0, next.z - prev.z), math::kForward);
        // Right of the direction of travel in the ground plane.
        const Vec3 side(dir.z, 0, -dir.x);
        if (i > 0) along += glm::length(centre[i] - centre[i - 1]);
        m.v.push_back(centre[i] - side * (width * 0.5f));
        m.v.push_back(centre[i] + side * (width * 0.5f));
        m.n.push_back(math::kUp);
        m.n.push_back(math::kUp);
        m.uv.push_back({0, along / metresPerTile});
        m.uv.push_back({1, along / metresPerTile});
    }
    const std::size_t segments = closed ? count : count - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const auto a = static_cast<std::uint32_t>(2 * i);
        const auto b = static_cast<std::uint32_t>(2 * ((i + 1) % count));
        // Left then right edge: (a, b+0, b+1) and (a, b+1, a+1) face up, clockwise from above.
        for (std::uint32_t idx : {a, b, b + 1, a, b + 1, a + 1}) m.tris.push_back(idx);
    }
    // Make sure the strip faces up whatever the turning direction.
    if (m.tris.size() >= 3) {
        const Vec3 p0 = m.v[m.tris[0]], p1 = m.v[m.tris[1]], p2 = m.v[m.tris[2]];
        if (glm::cross(p1 - p0, p2 - p0).y < 0)
            for (std::size_t t = 0; t + 2 < m.tris.size(); t += 3) std::swap(m.tris[t + 1], m.tris[t + 2]);
    }
    return m.build();
}

std::shared_ptr<Mesh> wedge(float width, float length, float height) {
    MeshData m;
    const float w = width * 0.5f;
    const Vec3 fl(-w, 0, 0), fr(w, 0, 0), bl(-w, 0, length), br(w, 0, length);
    const Vec3 tl(-w, height, length), tr(w, height, length);
    const Vec3 slopeNormal = glm::normalize(Vec3(0, length, -height));
    m.quad(fl, tl, tr, fr, slopeNormal);     // the slope
    m.quad(bl, br, tr, tl, math::kForward);  // back face
    m.quad(fl, fr, br, bl, -math::kUp);      // bottom
    // Sides: triangles, written as degenerate quads.
    m.quad(fl, bl, tl, tl, -math::kRight);
    m.quad(fr, tr, br, br, math::kRight);
    return m.build();
}

}  // namespace taxi
