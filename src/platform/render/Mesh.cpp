/*
 * Keeps a mesh's vertex arrays and sub-mesh index lists, and a version number that tells the
 * renderer when to upload again. After an upload, uploaded may empty the arrays of a mesh marked
 * for release, leaving only the counts and bounds. Setters go through restore first, which returns
 * such a mesh to normal use with empty arrays, so all of them have to be set again.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

#include "platform/render/GlObjects.h"

namespace taxi {

Mesh::Mesh() : subMeshes_(1) {}
// Defined here because the header only forward-declares GpuMesh, and unique_ptr needs the full
// type to delete it.
Mesh::~Mesh() = default;

void Mesh::setVertices(std::span<const Vec3> v) { assign(vertices_, v); }
void Mesh::setNormals(std::span<const Vec3> n) { assign(normals_, n); }
void Mesh::setUv(std::span<const Vec2> uv) { assign(uv_, uv); }
void Mesh::setColors(std::span<const Color> c) { assign(colors_, c); }

void Mesh::setTriangles(std::span<const std::uint32_t> indices, int subMesh) {
    if (subMesh < 0) return;
    restore();
    // Setting sub-mesh 3 of a mesh that has one grows the list to four, with 1 and 2 left empty.
    if (subMesh >= subMeshCount()) setSubMeshCount(subMesh + 1);
    assign(subMeshes_[static_cast<std::size_t>(subMesh)], indices);
}

void Mesh::setSubMeshCount(int count) {
    restore();
    subMeshes_.resize(static_cast<std::size_t>(std::max(1, count)));
    ++version_;
}

std::size_t Mesh::indexCount(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return 0;
    const auto s = static_cast<std::size_t>(subMesh);
    return released_ ? releasedIndices_[s] : subMeshes_[s].size();
}

// Does nothing unless release was asked for, and skips dynamic meshes, whose arrays are rewritten
// often. The counts are saved before the arrays are emptied, and version_ stays put, since a new
// version would call for uploading the empty arrays.
void Mesh::uploaded() const {
    if (!releaseAfterUpload_ || released_ || dynamic_) return;
    releasedVertices_ = static_cast<int>(vertices_.size());
    releasedIndices_.resize(subMeshes_.size());
    for (std::size_t s = 0; s < subMeshes_.size(); ++s) {
        releasedIndices_[s] = subMeshes_[s].size();
        subMeshes_[s] = {};
    }
    vertices_ = {};
    normals_ = {};
    uv_ = {};
    colors_ = {};
    released_ = true;
}

// Also cancels the release request, so a mesh filled again keeps its arrays until
// releaseAfterUpload is called once more.
void Mesh::restore() {
    if (!released_) return;
    released_ = false;
    releaseAfterUpload_ = false;
    releasedVertices_ = 0;
    releasedIndices_ = {};
}

std::span<const std::uint32_t> Mesh::triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return {};
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::getTriangles(std::vector<std::uint32_t>& out, int subMesh) const {
    const auto t = triangles(subMesh);
    out.assign(t.begin(), t.end());
}

void Mesh::recalculateBounds() {
    if (released_) return;  // the bounds were taken before the arrays went
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (const Vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::fromMinMax(lo, hi);
}

void Mesh::recalculateNormals() {
    if (released_) return;
    normals_.assign(vertices_.size(), Vec3(0));
    const auto n = static_cast<std::uint32_t>(vertices_.size());
    for (const auto& tris : subMeshes_)
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            const std::uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            // Clockwise from the front with the plain cross product points outward.
            const Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals_[a] += face;
            normals_[b] += face;
            normals_[c] += face;
        }
    // Normalizing waits until every sub-mesh has been added, so vertices shared between sub-meshes
    // are smoothed too.
    for (Vec3& v : normals_) v = math::normalizeSafe(v, math::kUp);
    ++version_;
}

void Mesh::clear() {
    restore();
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    subMeshes_.assign(1, {});
    bounds_ = {};
    ++version_;
}

void Mesh::setGpu(std::unique_ptr<detail::GpuMesh> gpu) const { gpu_ = std::move(gpu); }

}  // namespace taxi
