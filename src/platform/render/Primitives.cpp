/*
 * Builds simple meshes centred on the origin by collecting vertices and triangle indices in a
 * Builder and turning them into a Mesh at the end. Flat shapes are put together from quads, while
 * the cylinder and sphere place points by angle. Triangles are wound clockwise as seen from the
 * side their normals point to, and a new shape has to keep to that. Corner points are repeated
 * wherever normals or texture coordinates differ.
 */
#include "platform/render/Primitives.h"

#include <cmath>
#include <vector>

namespace taxi::primitives {

namespace {

// v, n and uv run in parallel, one entry per vertex, and t holds three indices into them per
// triangle. Adding through add() keeps the three the same length.
struct Builder {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;

    std::uint32_t add(const Vec3& p, const Vec3& normal, const Vec2& tex) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(tex);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    // Corners in clockwise order as seen from the front.
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
              const Vec2& uvMax = Vec2(1)) {
        // The texture's origin is at a, with v growing towards b and u towards d. The two
        // triangles share the diagonal from a to c.
        const auto i0 = add(a, normal, {0, 0}), i1 = add(b, normal, {0, uvMax.y}), i2 = add(c, normal, uvMax),
                   i3 = add(d, normal, {uvMax.x, 0});
        t.insert(t.end(), {i0, i1, i2, i0, i2, i3});
    }
    std::shared_ptr<Mesh> build() {
        auto m = std::make_shared<Mesh>();
        m->setVertices(v);
        m->setNormals(n);
        m->setUv(uv);
        m->setTriangles(t);
        m->recalculateBounds();
        return m;
    }
};

}  // namespace

// Six separate quads give 24 vertices and 36 indices. The 8 corners are not shared, since each
// face needs its own normal to look flat.
std::shared_ptr<Mesh> box(const Vec3& size) {
    const Vec3 h = size * 0.5f;
    Builder b;
    // For each face: bottom-left, top-left, top-right, bottom-right seen from outside.
    b.quad({-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1});  // back (-z)
    b.quad({h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});       // front (+z)
    b.quad({-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0});  // left
    b.quad({h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});       // right
    b.quad({-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});       // top
    b.quad({-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0});  // bottom
    return b.build();
}

// Lies at y = 0 facing up. Tiles of (4, 2) make u run to 4 along x and v to 2 along z.
std::shared_ptr<Mesh> plane(float width, float depth, const Vec2& tiles) {
    const float x = width * 0.5f, z = depth * 0.5f;
    Builder b;
    b.quad({-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, {0, 1, 0}, tiles);
    return b.build();
}

// Faces -z and has no triangles for the other side.
std::shared_ptr<Mesh> quad(float width, float height) {
    const float x = width * 0.5f, y = height * 0.5f;
    Builder b;
    b.quad({-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}, {0, 0, -1});
    return b.build();
}

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments) {
    // Fewer than three sides would enclose no volume, so smaller counts, zero and negatives
    // included, are raised.
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    Builder b;
    // Each segment adds its own 10 vertices and 4 triangles, so 8 segments make 80 vertices. Side
    // and caps cannot share rim points, because their normals differ.
    for (int i = 0; i < segments; ++i) {
        // Angles run clockwise seen from above (+θ about y turns forward toward right).
        const float a0 = static_cast<float>(i) / static_cast<float>(segments) * 2 * math::kPi;
        const float a1 = static_cast<float>(i + 1) / static_cast<float>(segments) * 2 * math::kPi;
        const Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
        // In the last segment u1 is 1 instead of going back to 0; with 4 segments it spans 0.75 to
        // 1, so the texture does not run backwards across the seam.
        const float u0 = static_cast<float>(i) / static_cast<float>(segments),
                    u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        // Side: seen from outside, d1 lies to the left of d0.
        const auto s0 = b.add(d1 * radius + Vec3(0, -h, 0), d1, {u1, 0});
        const auto s1 = b.add(d1 * radius + Vec3(0, h, 0), d1, {u1, 1});
        const auto s2 = b.add(d0 * radius + Vec3(0, h, 0), d0, {u0, 1});
        const auto s3 = b.add(d0 * radius + Vec3(0, -h, 0), d0, {u0, 0});
        b.t.insert(b.t.end(), {s0, s1, s2, s0, s2, s3});
        // Caps.
        const auto tc = b.add({0, h, 0}, {0, 1, 0}, {0.5f, 0.5f});
        const auto t0 = b.add(d0 * radius + Vec3(0, h, 0), {0, 1, 0}, Vec2(0.5f) + Vec2(d0.x, d0.z) * 0.5f);
        const auto t1 = b.add(d1 * radius + Vec3(0, h, 0), {0, 1, 0}, Vec2(0.5f) + Vec2(d1.x, d1.z) * 0.5f);
        b.t.insert(b.t.end(), {tc, t0, t1});
        const auto bc = b.add({0, -h, 0}, {0, -1, 0}, {0.5f, 0.5f});
        const auto b0 = b.add(d0 * radius + Vec3(0, -h, 0), {0, -1, 0}, Vec2(0.5f) + Vec2(d0.x, d0.z) * 0.5f);
        const auto b1 = b.add(d1 * radius + Vec3(0, -h, 0), {0, -1, 0}, Vec2(0.5f) + Vec2(d1.x, d1.z) * 0.5f);
        // The rim points are swapped compared with the top cap, because this face is seen from
        // below.
        b.t.insert(b.t.end(), {bc, b1, b0});
    }
    return b.build();
}

std::shared_ptr<Mesh> sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float phi = static_cast<float>(r) / static_cast<float>(rings) * math::kPi;  // 0 at the top
        // The extra column at s = segments repeats the first one's positions with u = 1, which
        // closes the texture seam. Rows at the poles hold segments + 1 vertices at practically one
        // point, each with its own u.
        for (int s = 0; s <= segments; ++s) {
            const float theta = static_cast<float>(s) / static_cast<float>(segments) * 2 * math::kPi;
            const Vec3 d(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            b.add(d * radius, d,
                  {static_cast<float>(s) / static_cast<float>(segments),
                   1 - static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a is a vertex and c the one below it. With 8 segments a row is 9 long, so r = 1, s =
            // 2 gives a = 11, c = 20 and the triangles (11, 21, 12) and (11, 20, 21). Next to each
            // pole one of the two shrinks to practically no area.
            const std::uint32_t a = r * row + s, c = a + row;
            b.t.insert(b.t.end(), {a, c + 1, a + 1, a, c, c + 1});
        }
    return b.build();
}

}  // namespace taxi::primitives
