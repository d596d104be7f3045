// Mesh: vertex positions, normals, texture coordinates, colours and triangle
// lists (sub-meshes). The arrays live in memory; the renderer uploads them
// when the version changes. Dynamic meshes (skid marks) are rewritten in
// place: setting arrays of the same length reuses the storage.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/Color.h"

namespace taxi {

namespace detail {
struct GpuMesh;
}

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Arrays. Normals, texture coordinates and colours either match the vertex
    // count or are empty (then (0,1,0), (0,0) and white are drawn).
    void setVertices(std::span<const Vec3> v);
    void setNormals(std::span<const Vec3> n);
    void setUv(std::span<const Vec2> uv);
    void setColors(std::span<const Color> c);
    /// Triangle indices (three per triangle, clockwise seen from the front) of one sub-mesh.
    void setTriangles(std::span<const std::uint32_t> indices, int subMesh = 0);
    void setSubMeshCount(int count);

    [[nodiscard]] std::span<const Vec3> vertices() const { return vertices_; }
    [[nodiscard]] std::span<const Vec3> normals() const { return normals_; }
    [[nodiscard]] std::span<const Vec2> uv() const { return uv_; }
    [[nodiscard]] std::span<const Color> colors() const { return colors_; }
    [[nodiscard]] std::span<const std::uint32_t> triangles(int subMesh = 0) const;
    [[nodiscard]] int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    /// Vertices and indices of a sub-mesh; they stay known once the arrays are released.
    [[nodiscard]] int vertexCount() const { return released_ ? releasedVertices_ : static_cast<int>(vertices_.size()); }
    [[nodiscard]] std::size_t indexCount(int subMesh = 0) const;

    /// Copies the arrays into caller-owned lists, reusing their storage.
    void getVertices(std::vector<Vec3>& out) const { out.assign(vertices_.begin(), vertices_.end()); }
    void getNormals(std::vector<Vec3>& out) const { out.assign(normals_.begin(), normals_.end()); }
    void getUv(std::vector<Vec2>& out) const { out.assign(uv_.begin(), uv_.end()); }
    void getColors(std::vector<Color>& out) const { out.assign(colors_.begin(), colors_.end()); }
    void getTriangles(std::vector<std::uint32_t>& out, int subMesh = 0) const;

    /// Box around the vertices; set by recalculateBounds (setVertices does not).
    [[nodiscard]] const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& b) { bounds_ = b; }
    void recalculateBounds();
    /// Smooth normals from the triangles (shared vertices are averaged).
    void recalculateNormals();

    /// The arrays are only drawn from now on: once the renderer holds them it
    /// frees this copy (counts and bounds stay). The arrays then read empty;
    /// setting any of them makes the mesh whole again.
    void releaseAfterUpload() { releaseAfterUpload_ = true; }
    /// True while the arrays are in memory.
    [[nodiscard]] bool readable() const { return !released_; }
    /// The renderer's side of releaseAfterUpload.
    void uploaded() const;

    /// A mesh that changes often keeps a stream buffer on the GPU.
    void markDynamic() { dynamic_ = true; }
    [[nodiscard]] bool dynamic() const { return dynamic_; }
    void clear();

    /// Grows with every change of the arrays.
    [[nodiscard]] std::uint32_t version() const { return version_; }

    /// The renderer's GPU copy (renderer use only).
    [[nodiscard]] detail::GpuMesh* gpu() const { return gpu_.get(); }
    void setGpu(std::unique_ptr<detail::GpuMesh> gpu) const;

private:
    template <typename T>
    void assign(std::vector<T>& dst, std::span<const T> src) {
        restore();
        dst.assign(src.begin(), src.end());
        ++version_;
    }
    // A released mesh being set again: back to whole (empty) arrays.
    void restore();

    // Mutable: the renderer frees the arrays of a released mesh once they are
    // on the GPU, which does not change what the mesh draws.
    std::string name_;
    mutable std::vector<Vec3> vertices_, normals_;
    mutable std::vector<Vec2> uv_;
    mutable std::vector<Color> colors_;
    mutable std::vector<std::vector<std::uint32_t>> subMeshes_;
    mutable std::vector<std::size_t> releasedIndices_;
    mutable int releasedVertices_ = 0;
    mutable bool released_ = false;
    bool releaseAfterUpload_ = false;
    Bounds bounds_;
    bool dynamic_ = false;
    std::uint32_t version_ = 1;
    mutable std::unique_ptr<detail::GpuMesh> gpu_;
};

}  // namespace taxi
