// CityMesh: gathers many boxes and flat patches with vertex colours into one
// mesh with several sub-meshes, so a city block or all the road markings
// draw as a few meshes instead of thousands of objects.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace taxi {

class Mesh;

class CityMesh {
public:
    explicit CityMesh(int subMeshes = 1) : triangles_(static_cast<std::size_t>(subMeshes)) {}

    /// A flat patch facing up at height y, uv repeating every `metresPerTile` (0: once).
    void flat(const Vec2& min, const Vec2& max, float y, const Color& c, int subMesh = 0, float metresPerTile = 0);
    /// A box between two corners. Sides go to `sideSub`, the top to `topSub`
    /// (the bottom is left out); side uv repeats every `tile` metres (x: along, y: up), the top's every tile.x.
    void box(const Vec3& min, const Vec3& max, const Color& c, int sideSub = 0, int topSub = 0,
             const Vec2& tile = Vec2(0));
    /// A box turned about y by `yawDegrees` around its centre, all faces in one sub-mesh.
    void turnedBox(const Vec3& centre, const Vec3& size, float yawDegrees, const Color& c, int subMesh = 0);

    /// A cone from a circular base (centre, radius) to a tip, with its base closed.
    void cone(const Vec3& baseCentre, float radius, const Vec3& tip, const Color& c, int subMesh = 0,
              int segments = 16);

    /// A quad with its own texture coordinates and corner colours (corners go
    /// round the face; the winding is set to face `outward`).
    void face(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uv, const std::array<Color, 4>& colors,
              const Vec3& outward, int subMesh = 0);
    /// An upright prism of `sides` faces round a vertical axis, rising
    /// `height` metres from the centre of its base, with a closed top.
    void prism(const Vec3& baseCentre, float radius, float height, const Color& c, int subMesh = 0, int sides = 8);
    /// Copies one sub-mesh of a mesh, moved by `transform`, into `subMesh`.
    void append(const Mesh& mesh, int fromSubMesh, const Mat4& transform, int subMesh);

    [[nodiscard]] bool empty() const { return vertices_.empty(); }
    /// Adds an empty sub-mesh and returns its index.
    int addSubMesh() {
        triangles_.emplace_back();
        return static_cast<int>(triangles_.size()) - 1;
    }
    [[nodiscard]] int subMeshCount() const { return static_cast<int>(triangles_.size()); }
    [[nodiscard]] std::size_t vertexCount() const { return vertices_.size(); }
    [[nodiscard]] std::shared_ptr<Mesh> build() const;

private:
    /// Corners a, b, c, d go round the face; the winding is set to face `outward`.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec3& outward, const Color& col, int subMesh, const Vec2& uvMax);

    void triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& outward, const Color& col, int subMesh);

    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> triangles_;
};

}  // namespace taxi
