/*
 * Builds car bodies, rounded boxes and wheels as triangle meshes. MeshParts collects vertices in
 * parallel arrays and triangles in one list per submesh, and build() hands them to a Mesh. A body
 * starts as stations from nose to tail: sections() adds stations for the wheel arches and gives
 * each an outline, and loftBody() joins neighbouring outlines with strips and closes the ends. The
 * car's width lies along x, its height along y, and z falls towards the tail. Shapes pass a rough
 * outward direction with each face, which settles its winding.
 */
#include "content/CarBody.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/Mesh.h"

namespace taxi {

// The four arrays grow together, so one index serves them all. Adding to one alone would shift
// every later vertex's attributes.
std::uint32_t MeshParts::vertex(const Vec3& p, const Vec3& n, const Vec2& uv, const Color& c) {
    v_.push_back(p);
    n_.push_back(n);
    uv_.push_back(uv);
    c_.push_back(c);
    return static_cast<std::uint32_t>(v_.size() - 1);
}

// `outward` needs only to lie on the right side of the face, not to be its normal or of unit
// length. For a = (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is (0,0,1), so an outward of
// (0,0,-1) swaps b and c.
void MeshParts::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward, int subMesh) {
    // Clockwise seen from the front: the plain cross product points outward.
    if (glm::dot(glm::cross(v_[b] - v_[a], v_[c] - v_[a]), outward) < 0) std::swap(b, c);
    wound(a, b, c, subMesh);
}

// Keeps the order it is given, for faces whose winding is already settled.
void MeshParts::wound(std::uint32_t a, std::uint32_t b, std::uint32_t c, int subMesh) {
    auto& t = tris_[static_cast<std::size_t>(subMesh)];
    t.push_back(a);
    t.push_back(b);
    t.push_back(c);
}

// A negative subMesh keeps each list under its own number, so this object needs at least as many
// lists as `o`; otherwise all go into the one given. A `uv` puts every vertex on that single
// texture point. `o` must be another object, since the loop reads its vertices while these grow.
void MeshParts::append(const MeshParts& o, const Mat4& m, int subMesh, const Color& tint, const Vec2* uv) {
    const auto base = static_cast<std::uint32_t>(v_.size());
    // The inverse transpose keeps normals at right angles to a surface scaled unevenly: doubling x
    // turns the direction (1,1,0) into (0.5,1,0). The matrix must be invertible.
    const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(m)));
    // A mirroring matrix turns the faces inside out: wind them the other way.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (std::size_t i = 0; i < o.v_.size(); ++i) {
        v_.push_back(Vec3(m * Vec4(o.v_[i], 1)));
        n_.push_back(math::normalizeSafe(turn * o.n_[i], math::kUp));
        uv_.push_back(uv ? *uv : o.uv_[i]);
        c_.push_back(Color(Vec4(o.c_[i]) * Vec4(tint)));
    }
    for (std::size_t s = 0; s < o.tris_.size(); ++s) {
        auto& t = tris_[static_cast<std::size_t>(subMesh < 0 ? static_cast<int>(s) : subMesh)];
        const auto& from = o.tris_[s];
        for (std::size_t i = 0; i + 2 < from.size(); i += 3) {
            t.push_back(base + from[i]);
            t.push_back(base + (mirrored ? from[i + 2] : from[i + 1]));
            t.push_back(base + (mirrored ? from[i + 1] : from[i + 2]));
        }
    }
}

// Copies one list of `o` and only the vertices it uses. `take` adds a vertex the first time its
// index comes up and returns the same new index after that, so faces that shared vertices still
// do. An index list of 5, 2, 7, 7, 2, 9 adds four vertices.
void MeshParts::appendSub(const MeshParts& o, int from, int to, const Mat4& m, const Color& tint, const Vec2* uv) {
    const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    // 64 bits wide so that -1, for a vertex not yet copied, stays apart from every 32-bit index.
    std::vector<std::int64_t> remap(o.v_.size(), -1);
    auto take = [&](std::uint32_t i) {
        if (remap[i] < 0)
            remap[i] = vertex(Vec3(m * Vec4(o.v_[i], 1)), math::normalizeSafe(turn * o.n_[i], math::kUp),
                              uv ? *uv : o.uv_[i], Color(Vec4(o.c_[i]) * Vec4(tint)));
        return static_cast<std::uint32_t>(remap[i]);
    };
    const auto& src = o.tris_[static_cast<std::size_t>(from)];
    for (std::size_t i = 0; i + 2 < src.size(); i += 3) {
        const std::uint32_t a = take(src[i]), b = take(src[i + 1]), c = take(src[i + 2]);
        if (mirrored)
            wound(a, c, b, to);
        else
            wound(a, b, c, to);
    }
}

// Replaces all normals given so far. The cross product's length is twice the triangle's area, so
// large faces weigh more. Only faces that share a vertex index blend: to keep an edge sharp, give
// each side its own vertices, even at the same place.
void MeshParts::smoothNormals() {
    std::fill(n_.begin(), n_.end(), Vec3(0));
    for (const auto& t : tris_)
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vec3 face = glm::cross(v_[t[i + 1]] - v_[t[i]], v_[t[i + 2]] - v_[t[i]]);
            for (int k = 0; k < 3; ++k) n_[t[i + static_cast<std::size_t>(k)]] += face;
        }
    for (Vec3& n : n_) n = math::normalizeSafe(n, math::kUp);
}

int MeshParts::triangleCount() const {
    std::size_t n = 0;
    for (const auto& t : tris_) n += t.size() / 3;
    return static_cast<int>(n);
}

std::shared_ptr<Mesh> MeshParts::build() const {
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(v_);
    mesh->setNormals(n_);
    mesh->setUv(uv_);
    mesh->setColors(c_);
    // The count includes empty lists, so submesh numbers stay the same whether or not a part has
    // triangles.
    mesh->setSubMeshCount(static_cast<int>(tris_.size()));
    for (std::size_t s = 0; s < tris_.size(); ++s) mesh->setTriangles(tris_[s], static_cast<int>(s));
    mesh->recalculateBounds();
    return mesh;
}

namespace {

// Paint texture rows: the side from sill to belt, then the top.
constexpr float kSideV0 = 0.52f, kSideV1 = 0.80f, kTopV0 = 0.82f, kTopV1 = 0.99f;
// Points of a half cross-section, from the sill to the middle of the top.
constexpr int kHalf = 10;             // P0 .. P9, P9 on the centre line
// P9 stands in the ring once, so k and kRing - 1 - k are mirror images: k = 10 is the left P8 and
// k = 18 the left P0.
constexpr int kRing = 2 * kHalf - 1;  // right P0..P9, then left P8..P0

// s.bottom is the edge after an arch has lifted it. Its height above `sill` tells loftBody where
// the arch liners go.
struct Section {
    BodyStation s;
    float sill;  // the bottom before an arch lifts it
    std::array<Vec2, kHalf> p;
};

// Blends the measures and keeps the flags of `a`. With z falling, both differences are negative:
// from 2 to 1, z = 1.75 gives t = 0.25. The two stations must differ in z.
BodyStation lerpStation(const BodyStation& a, const BodyStation& b, float z) {
    const float t = std::clamp((z - a.z) / (b.z - a.z), 0.0f, 1.0f);
    BodyStation s = a;
    s.z = z;
    s.bottom = glm::mix(a.bottom, b.bottom, t);
    s.belt = glm::mix(a.belt, b.belt, t);
    s.top = glm::mix(a.top, b.top, t);
    s.halfWidth = glm::mix(a.halfWidth, b.halfWidth, t);
    s.topHalfWidth = glm::mix(a.topHalfWidth, b.topHalfWidth, t);
    return s;
}

std::array<Vec2, kHalf> outline(const BodyStation& s, float crown) {
    const float hw = s.halfWidth, thw = std::min(s.topHalfWidth, hw - 0.1f);
    // The caps keep the points in order when an arch lifts the bottom. With the belt at 0.9, a
    // bottom of 0.3 gives y2 = 0.57 and y1 = 0.39; a bottom of 0.7 gives 0.78 and 0.76, still
    // below the next point at 0.8.
    const float y2 = std::min(s.bottom + 0.45f * (s.belt - s.bottom), s.belt - 0.12f);
    const float y1 = std::min(s.bottom + 0.09f, y2 - 0.02f);
    const float rise = s.top - s.belt;
    return {Vec2(hw - 0.07f, s.bottom),
            Vec2(hw - 0.01f, y1),
            Vec2(hw + 0.012f, y2),
            Vec2(hw, s.belt - 0.1f),
            Vec2(hw - 0.035f, s.belt),
            Vec2(hw - 0.085f, s.belt + 0.015f),
            Vec2(thw, s.belt + 0.88f * rise),
            Vec2(thw - 0.09f, s.top - 0.01f),
            Vec2(0.45f * (thw - 0.09f), s.top + 0.8f * crown),
            Vec2(0, s.top + crown)};
}

// The stations with those of the arches added: the sill lifts over each axle.
std::vector<Section> sections(const BodyPlan& plan) {
    // Expects at least two stations, front to back, and archSteps of 1 or more, as 0 would divide
    // zero by zero. The cosine sets the arch stations closer together at both ends, where the arch
    // is steepest; the factor 0.999 keeps the outermost ones inside the radius test below.
    std::vector<float> zs;
    for (const BodyStation& s : plan.stations) zs.push_back(s.z);
    for (const float axle : plan.axles)
        for (int k = 0; k <= plan.archSteps; ++k)
            zs.push_back(axle + plan.archRadius * 0.999f *
                                    std::cos(math::kPi * static_cast<float>(k) / static_cast<float>(plan.archSteps)));
    std::sort(zs.begin(), zs.end(), std::greater<>());
    // Stations less than 0.02 apart would make sliver faces. The one further forward stays.
    zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return std::fabs(a - b) < 0.02f; }), zs.end());
    std::vector<Section> out;
    const auto& st = plan.stations;
    for (const float z : zs) {
        // An arch may reach past the nose or tail; its stations out there are dropped.
        if (z > st.front().z + 1e-4f || z < st.back().z - 1e-4f) continue;
        std::size_t i = 0;
        while (i + 2 < st.size() && st[i + 1].z > z) ++i;
        // The search stops early for a z equal to a station's, leaving that station at i + 1. The
        // test below then takes it whole, so its own flags start there.
        BodyStation s = lerpStation(st[i], st[i + 1], z);
        // Flags come from the station the run starts at.
        if (std::fabs(z - st[i + 1].z) < 1e-4f) s = st[i + 1];
        Section sec{s, s.bottom, {}};
        for (const float axle : plan.axles) {
            // The arch is a circle around the axle, and the higher of circle and sill wins. With
            // radius 0.4 and axle height 0.35 the edge is at 0.75 over the axle and at 0.67 for dz
            // = 0.24.
            const float dz = z - axle;
            if (std::fabs(dz) < plan.archRadius)
                sec.s.bottom =
                    std::max(sec.s.bottom, plan.axleHeight + std::sqrt(plan.archRadius * plan.archRadius - dz * dz));
        }
        sec.p = outline(sec.s, plan.crown);
        out.push_back(sec);
    }
    return out;
}

// These number the third dimension of loftBody's vertex table, which has room for three, and are
// turned into submesh numbers separately.
enum Region : int { kPaintRegion, kGlassRegion, kTrimRegion };

}  // namespace

// Maps a height to the side's rows: 0.52 at the bottom, 0.66 halfway, 0.80 at the belt, clamped
// beyond. The floor of 0.01 avoids dividing by zero where belt and bottom meet.
float paintV(float y, float bottom, float belt) {
    return kSideV0 + (kSideV1 - kSideV0) * std::clamp((y - bottom) / std::max(belt - bottom, 0.01f), 0.0f, 1.0f);
}

// Works strip by strip between neighbouring sections, each strip taking its flags from the section
// in front. The vertex normals passed on the way are placeholders; smoothNormals() sets the real
// ones once all faces exist. The sections must span some length, since u divides by it.
MeshParts loftBody(const BodyPlan& plan) {
    MeshParts m(3);
    const std::vector<Section> secs = sections(plan);
    const std::size_t n = secs.size();
    const float zFront = secs.front().s.z, zBack = secs.back().s.z;
    // Glass runs: the extent of each windscreen or rear window along the car.
    std::vector<Vec2> run(n, Vec2(0));
    // A run ends at the first section without the flag, because the strip before it is still
    // glass. Flags on sections 3 and 4 give 3, 4 and 5 the same pair of end positions.
    for (std::size_t i = 0; i + 1 < n;) {
        if (!secs[i].s.topGlass) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < n && secs[j].s.topGlass) ++j;
        for (std::size_t k = i; k <= j; ++k) run[k] = Vec2(secs[i].s.z, secs[j].s.z);
        i = j + 1;
    }
    // One vertex per station, ring point and region: shared faces shade smooth.
    std::vector<std::int64_t> index(n * kRing * 3, -1);
    auto point = [&](std::size_t i, int k) {
        const int j = k < kHalf ? k : kRing - 1 - k;
        const Vec2 p = secs[i].p[static_cast<std::size_t>(j)];
        return Vec3(k < kHalf ? p.x : -p.x, p.y, secs[i].s.z);
    };
    // Paint and trim coordinates depend on the section and ring point alone, so neighbouring
    // strips can share a vertex. Glass coordinates also depend on the run and the kind of window,
    // so each glass quad gets four new vertices and does not blend with its neighbours.
    auto vertexAt = [&](std::size_t i, int k, int region, std::size_t runAt, bool windscreen) {
        auto& slot = index[(i * kRing + static_cast<std::size_t>(k)) * 3 + static_cast<std::size_t>(region)];
        if (slot >= 0 && region != kGlassRegion) return static_cast<std::uint32_t>(slot);
        const Section& sec = secs[i];
        const Vec3 p = point(i, k);
        const int j = k < kHalf ? k : kRing - 1 - k;
        const float u = (zFront - p.z) / (zFront - zBack);
        Vec2 uv;
        if (region == kGlassRegion) {
            const Vec2 r = run[runAt];
            if (windscreen) {
                // 1 at the run's front end and 0 at its rear: in a run from 1.0 to 0.2, z = 0.6
                // gives 0.5. Windscreens use the texture's left half around u = 0.25; other glass
                // uses the right half, from 0.5 at the nose to 1 at the tail.
                const float along = r.x != r.y ? (p.z - r.y) / (r.x - r.y) : 0.5f;
                uv = Vec2(0.25f + 0.24f * p.x / std::max(sec.s.topHalfWidth, 0.1f), 0.02f + 0.96f * along);
            } else {
                uv = Vec2(0.5f + 0.5f * u,
                          std::clamp((p.y - sec.s.belt) / std::max(sec.s.top - sec.s.belt, 0.05f), 0.0f, 1.0f));
            }
        } else if (j <= 4) {
            uv = Vec2(u, paintV(p.y, sec.sill, sec.s.belt));
        } else {
            uv = Vec2(u, kTopV0 + (kTopV1 - kTopV0) * static_cast<float>(j - 5) / 4.0f);
        }
        const std::uint32_t v = m.vertex(p, Vec3(0, 1, 0), uv);
        // Glass keeps its vertices per face run; paint and trim share theirs.
        if (region != kGlassRegion) slot = v;
        return v;
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const BodyStation& s = secs[i].s;
        // A point on the car's centre line at mid-height. The direction from there to a quad's
        // middle is its outward hint. The unlifted sill is used, so an arch does not move it.
        const float axis = 0.5f * (secs[i].sill + s.belt);
        for (int k = 0; k + 1 < kRing; ++k) {
            // Counts both sides from the sill up: k = 8 and k = 9 are both segment 8, beside the
            // centre line, and k = 17 is segment 0. Segment 5 is the side window band, 7 and 8 the
            // top. The later tests win, so topTrim overrides topGlass.
            const int seg = k < kHalf - 1 ? k : kRing - 2 - k;  // 0 .. 8 from the sill up
            int region = kPaintRegion;
            bool windscreen = false;
            if (seg == 5 && s.sideGlass) region = s.pillar ? kTrimRegion : kGlassRegion;
            if (seg >= 7 && s.topGlass) {
                region = kGlassRegion;
                windscreen = s.z > 0;
            }
            if (seg >= 7 && s.topTrim) region = kTrimRegion;
            const std::uint32_t a = vertexAt(i, k, region, i, windscreen),
                                b = vertexAt(i, k + 1, region, i, windscreen);
            const std::uint32_t c = vertexAt(i + 1, k + 1, region, i, windscreen),
                                d = vertexAt(i + 1, k, region, i, windscreen);
            const Vec3 mid = (m.v_[a] + m.v_[b] + m.v_[c] + m.v_[d]) * 0.25f;
            const Vec3 out = mid - Vec3(0, axis, mid.z);
            const int sub = region == kGlassRegion ? kBodyGlass : region == kTrimRegion ? kBodyTrim : kBodyPaint;
            m.triangle(a, b, c, out, sub);
            m.triangle(a, c, d, out, sub);
        }
        // The underside and the arch liners, in trim.
        const Section &s0 = secs[i], &s1 = secs[i + 1];
        // The underside follows the lifted edge, so over a wheel it forms the arch's roof. Its
        // vertices are its own, which keeps the edge along the sill sharp.
        const Vec3 l0 = point(i, kRing - 1), r0 = point(i, 0), l1 = point(i + 1, kRing - 1), r1 = point(i + 1, 0);
        const std::uint32_t u0 = m.vertex(l0, -math::kUp, Vec2(0.5f)), u1 = m.vertex(r0, -math::kUp, Vec2(0.5f));
        const std::uint32_t u2 = m.vertex(r1, -math::kUp, Vec2(0.5f)), u3 = m.vertex(l1, -math::kUp, Vec2(0.5f));
        m.triangle(u0, u1, u2, -math::kUp, kBodyTrim);
        m.triangle(u0, u2, u3, -math::kUp, kBodyTrim);
        // One lifted end is enough: at the arch's foot the other end has no height and the wall
        // tapers to a point. The walls stand 0.24 inside the body's half width and face outward,
        // towards the wheel opening.
        if (s0.s.bottom > s0.sill + 0.01f || s1.s.bottom > s1.sill + 0.01f)
            for (const float side : {1.0f, -1.0f}) {
                const float x0 = side * (s0.s.halfWidth - 0.24f), x1 = side * (s1.s.halfWidth - 0.24f);
                const Vec3 out(side, 0, 0);
                const std::uint32_t w0 = m.vertex({x0, s0.sill, s0.s.z}, out, Vec2(0.5f));
                const std::uint32_t w1 = m.vertex({x0, s0.s.bottom, s0.s.z}, out, Vec2(0.5f));
                const std::uint32_t w2 = m.vertex({x1, s1.s.bottom, s1.s.z}, out, Vec2(0.5f));
                const std::uint32_t w3 = m.vertex({x1, s1.sill, s1.s.z}, out, Vec2(0.5f));
                m.triangle(w0, w1, w2, out, kBodyTrim);
                m.triangle(w0, w2, w3, out, kBodyTrim);
            }
    }
    // Nose and tail: fans from the middle of the end sections.
    for (const std::size_t i : {std::size_t{0}, n - 1}) {
        const bool nose = i == 0;
        const Vec3 outward(0, 0, nose ? 1.0f : -1.0f);
        Vec3 centre(0);
        for (int k = 0; k < kRing; ++k) centre += point(i, k);
        centre /= static_cast<float>(kRing);
        // Pushing the centre out by 0.03 makes the end slightly domed. The cap has its own ring of
        // vertices, so its edge against the sides stays sharp.
        centre.z += outward.z * 0.03f;
        const Section& sec = secs[i];
        auto capVertex = [&](const Vec3& p) {
            // The ends take the side's plain colour, whatever bands the paint draws.
            return m.vertex(p, outward, Vec2(0.5f, paintV(glm::mix(sec.sill, sec.s.belt, 0.4f), sec.sill, sec.s.belt)));
        };
        const std::uint32_t c = capVertex(centre);
        std::array<std::uint32_t, kRing> ring{};
        for (int k = 0; k < kRing; ++k) ring[static_cast<std::size_t>(k)] = capVertex(point(i, k));
        // The remainder closes the fan from the left sill point back to the right one.
        for (int k = 0; k < kRing; ++k)
            m.triangle(c, ring[static_cast<std::size_t>(k)], ring[static_cast<std::size_t>((k + 1) % kRing)], outward,
                       kBodyPaint);
    }
    m.smoothNormals();
    return m;
}

// Lays a grid on each face of the sharp box, pulls every point back to an inner box smaller by r,
// then pushes it out by r along the line between the two. With half size 1 and r = 0.2 the corner
// (1,1,1) goes to 0.8 and out to about 0.915 on each axis. Faces share no vertices, but with r
// above zero their edge points agree in place and normal, so no seam shows.
void roundedBox(MeshParts& out, const Vec3& centre, const Vec3& size, float radius, int segments, int subMesh,
                const Color& colour, const Vec2& uv) {
    const Vec3 h = size * 0.5f;
    // Without segments: a plain box, its faces flat.
    const float r = segments < 1 ? 0.0f : std::min({radius, h.x, h.y, h.z});
    // Samples across a face, per axis: the rounded bands at both ends.
    auto samples = [&](float half) {
        // Gives 2, 4 or 6 samples for 0, 1 or more segments; counts above 2 change nothing. Where
        // r equals `half`, the two inner samples are both 0 and the faces between them have no
        // area.
        std::vector<float> s{-half};
        if (segments >= 2) s.push_back(-half + 0.3f * r);
        if (segments >= 1) {
            s.push_back(-half + r);
            s.push_back(half - r);
        }
        if (segments >= 2) s.push_back(half - 0.3f * r);
        s.push_back(half);
        return s;
    };
    const Vec3 inner = h - Vec3(r);
    for (int axis = 0; axis < 3; ++axis)
        for (const float sign : {1.0f, -1.0f}) {
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            const std::vector<float> su = samples(h[ua]), sv = samples(h[va]);
            const auto base = static_cast<std::uint32_t>(out.v_.size());
            for (const float b : sv)
                for (const float a : su) {
                    Vec3 p(0);
                    p[axis] = sign * h[axis];
                    p[ua] = a;
                    p[va] = b;
                    const Vec3 in = glm::clamp(p, -inner, inner);
                    Vec3 flat(0);
                    flat[axis] = sign;
                    const Vec3 nrm = r > 0 ? math::normalizeSafe(p - in, flat) : flat;
                    out.vertex(centre + in + nrm * r, nrm, uv, colour);
                }
            const auto w = static_cast<std::uint32_t>(su.size());
            Vec3 face(0);
            face[axis] = sign;
            for (std::uint32_t y = 0; y + 1 < sv.size(); ++y)
                for (std::uint32_t x = 0; x + 1 < w; ++x) {
                    // The same corner order serves both signs, since triangle() turns each face
                    // towards `face`.
                    const std::uint32_t a = base + y * w + x, b = a + 1, c = a + w + 1, d = a + w;
                    out.triangle(a, b, c, face, subMesh);
                    out.triangle(a, c, d, face, subMesh);
                }
        }
}

// The axle lies along x. Both sides are built as a hub fan with rings around it, then the tread as
// a separate band. `simple` keeps two rings a side and two tread columns. The sidewalls and the
// tread do not share vertices, so smoothNormals() leaves the edge between them sharp.
MeshParts wheelParts(float radius, float width, int segments, float treadV, float treadRepeats, bool simple) {
    MeshParts m(2);
    const float hw = width * 0.5f, rim = 0.64f * radius;
    // The wheel's disc in the texture: radius 0.9 of the square's half.
    auto disc = [&](float y, float z) { return Vec2(0.5f + 0.45f * z / radius, 0.25f + 0.225f * y / radius); };
    struct Ring {
        float r, x;
        bool tread;
    };
    // From the hub out to the tread, on the +x face; mirrored for the other.
    const Ring face[] = {{0.22f * radius, hw - 0.035f, false},
                         {rim * 0.9f, hw - 0.05f, false},
                         {rim, hw - 0.018f, false},
                         {radius - 0.025f, hw - 0.012f, false}};
    const Ring tread[] = {{radius - 0.025f, hw - 0.012f, true}, {radius, hw - 0.045f, true}};
    for (const float side : {1.0f, -1.0f}) {
        const Vec3 out(side, 0, 0);
        std::vector<Ring> rings(std::begin(face), std::end(face));
        if (simple) rings = {{rim, hw - 0.02f, false}, {radius - 0.025f, hw - 0.012f, false}};
        std::vector<std::vector<std::uint32_t>> ids;
        const std::uint32_t hub = m.vertex({side * (hw - 0.03f), 0, 0}, out, disc(0, 0));
        for (const Ring& rg : rings) {
            std::vector<std::uint32_t> ring;
            for (int s = 0; s < segments; ++s) {
                const float a = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
                const float y = rg.r * std::cos(a), z = rg.r * std::sin(a);
                ring.push_back(m.vertex({side * rg.x, y, z}, out, disc(y, z)));
            }
            ids.push_back(ring);
        }
        for (int s = 0; s < segments; ++s) {
            // The remainder joins the last spoke to the first. No doubled spoke is needed, as the
            // disc's texture coordinates meet there.
            const auto s1 = static_cast<std::size_t>((s + 1) % segments), s0 = static_cast<std::size_t>(s);
            m.triangle(hub, ids[0][s0], ids[0][s1], out, kWheelRim);
            for (std::size_t r = 0; r + 1 < ids.size(); ++r) {
                const Vec3 mid = m.v_[ids[r + 1][s0]] + m.v_[ids[r][s1]];
                // The rings slope, so the hint mixes sideways and radial directions. `mid` is a
                // sum, not an average: only the hint's side of the face matters.
                const Vec3 o = Vec3(side, 0, 0) * 0.6f + Vec3(0, mid.y, mid.z) * 0.4f;
                // The outer ring decides: up to the rim radius it is rim, beyond it tyre. The
                // small margin absorbs rounding.
                const int sub = rings[r + 1].r <= rim + 1e-4f ? kWheelRim : kWheelTyre;
                m.triangle(ids[r][s0], ids[r + 1][s0], ids[r + 1][s1], o, sub);
                m.triangle(ids[r][s0], ids[r + 1][s1], ids[r][s1], o, sub);
            }
        }
    }
    // The tread: a band across, rounded at the shoulders.
    std::vector<std::array<std::uint32_t, 4>> band;
    // One column more than there are segments: the last repeats the first one's place with u =
    // treadRepeats. Reusing the first would run the texture backwards across the final segment.
    for (int s = 0; s <= segments; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(segments), a = 2 * math::kPi * t;
        const float cy = std::cos(a), sz = std::sin(a);
        std::array<std::uint32_t, 4> col{};
        const float xs[] = {tread[0].x, tread[1].x, -tread[1].x, -tread[0].x};
        const float rs[] = {tread[0].r, tread[1].r, tread[1].r, tread[0].r};
        const int columns = simple ? 2 : 4;
        for (int k = 0; k < columns; ++k)
            col[static_cast<std::size_t>(k)] = m.vertex(
                {xs[simple ? 3 * k : k], rs[simple ? 3 * k : k] * cy, rs[simple ? 3 * k : k] * sz}, Vec3(0, cy, sz),
                Vec2(t * treadRepeats, treadV * (0.1f + 0.8f * static_cast<float>(k) / 3.0f)));
        band.push_back(col);
    }
    // The shoulders join the sidewalls' outer rings to the tread's edge.
    for (int s = 0; s < segments; ++s) {
        const auto& c0 = band[static_cast<std::size_t>(s)];
        const auto& c1 = band[static_cast<std::size_t>(s + 1)];
        for (std::size_t k = 0; k + 1 < (simple ? 2u : 4u); ++k) {
            // Opposite corners added, with x dropped, give a direction straight out from the axle.
            const Vec3 o = m.v_[c0[k]] + m.v_[c1[k + 1]];
            const Vec3 outward(0, o.y, o.z);
            m.triangle(c0[k], c0[k + 1], c1[k + 1], outward, kWheelTyre);
            m.triangle(c0[k], c1[k + 1], c1[k], outward, kWheelTyre);
        }
    }
    m.smoothNormals();
    return m;
}

}  // namespace taxi
