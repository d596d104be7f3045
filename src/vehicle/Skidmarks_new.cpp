/*
 * Keeps mark sections in a ring and turns them into a ribbon mesh. awake() sizes the ring and
 * finds the mesh, AddSkidMark() stores a section, works out its edges and raises `updated`, and
 * lateUpdate() rebuilds the mesh when that flag is up. Section indices are running counts, not
 * ring slots: a caller passes the returned index back as lastIndex to continue a strip, and the
 * remainder by the ring size gives the slot. Without a mesh filter sections are still stored, but
 * nothing is drawn.
 */
#include "vehicle/Skidmarks_new.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

namespace taxi {

void Skidmarks_new::awake() {
    const auto n = static_cast<std::size_t>(std::max(1, maxMarks));
    skidmarks.assign(n, {});
    // Work lists at their largest size, so rebuilding never grows them.
    vertices_.reserve(4 * n);
    normals_.reserve(4 * n);
    colors_.reserve(4 * n);
    uv_.reserve(4 * n);
    triangles_.reserve(6 * n);
    if (auto* filter = gameObject().getComponent<MeshFilter>()) {
        if (!filter->mesh()) filter->setMesh(std::make_shared<Mesh>());
        mesh_ = filter->mesh();
        mesh_->markDynamic();
    }
}

int Skidmarks_new::AddSkidMark(const Vec3& pos, const Vec3& normal, float intensity, float width, int lastIndex) {
    intensity = std::min(intensity, 1.0f);
    if (intensity < 0 || skidmarks.empty()) return -1;
    const int n = static_cast<int>(skidmarks.size());
    MarkSection& cur = skidmarks[static_cast<std::size_t>(numMarks % n)];
    cur.pos = pos + normal * groundOffset;
    cur.normal = normal;
    cur.intensity = intensity;
    cur.lastIndex = lastIndex;
    if (lastIndex != -1) {
        MarkSection& last = skidmarks[static_cast<std::size_t>(lastIndex % n)];
        // For travel along +z on level ground the cross product points to -x, so with a width of
        // 0.2 posl lies 0.1 towards -x and posr 0.1 towards +x.
        const Vec3 dir = glm::normalize(glm::cross(cur.pos - last.pos, normal));
        const Vec3 half = dir * width * 0.5f;
        cur.posl = cur.pos + half;
        cur.posr = cur.pos - half;
        cur.tangent = Vec4(dir, 1);
        // The first section of a strip takes its direction from the second.
        if (last.lastIndex == -1) {
            last.tangent = cur.tangent;
            last.posl = cur.pos + half;
            last.posr = cur.pos - half;
        }
    }
    updated = true;
    return numMarks++;
}

float Skidmarks_new::fade(int lastIndex) const {
    // With maxMarks 1024 and numMarks 2000 the ramp runs from 976 to 1488, so a lastIndex of 1232
    // gives 0.5.
    const float from = static_cast<float>(numMarks - maxMarks);
    const float to = static_cast<float>(numMarks) - static_cast<float>(maxMarks) / 2;
    return std::clamp((static_cast<float>(lastIndex) - from) / (to - from), 0.0f, 1.0f);
}

void Skidmarks_new::lateUpdate() {
    if (!updated) return;
    updated = false;
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    const int n = static_cast<int>(skidmarks.size());
    const int count = std::min(numMarks, n);
    for (int i = 0; i < count; ++i) {
        const MarkSection& mark = skidmarks[static_cast<std::size_t>(i)];
        // The first section of a strip has nothing behind it to join. A predecessor at or below
        // the limit has either faded to 0 or lost its slot to a newer section, which must not be
        // joined.
        if (mark.lastIndex == -1 || mark.lastIndex <= numMarks - maxMarks) continue;
        const MarkSection& last = skidmarks[static_cast<std::size_t>(mark.lastIndex % n)];
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        for (const Vec3& v : {last.posl, last.posr, mark.posl, mark.posr}) vertices_.push_back(v);
        for (const Vec3& v : {last.normal, last.normal, mark.normal, mark.normal}) normals_.push_back(v);
        const float f = fade(mark.lastIndex);
        const Color before{0, 0, 0, f * last.intensity}, after{0, 0, 0, f * mark.intensity};
        for (const Color& c : {before, before, after, after}) colors_.push_back(c);
        for (const Vec2& t : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) uv_.push_back(t);
        for (std::uint32_t k : {0u, 2u, 1u, 2u, 3u, 1u}) triangles_.push_back(base + k);
    }
    if (!mesh_) return;
    // The new vertex list may be shorter than the last one, so the old indices go first, before
    // they could point past its end.
    mesh_->setTriangles({});
    mesh_->setVertices(vertices_);
    mesh_->setNormals(normals_);
    mesh_->setColors(colors_);
    mesh_->setUv(uv_);
    mesh_->setTriangles(triangles_);
    mesh_->recalculateBounds();
}

}  // namespace taxi
