// MeshCollider: a triangle mesh. Static meshes collide as triangles; a
// mesh on a rigid body collides as the convex hull of its vertices.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace taxi {

class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    /// Copies the mesh: vertices in local space (metres), three indices per
    /// triangle. Indices out of range refuse the mesh (one log line).
    void setMesh(std::span<const Vec3> vertices, std::span<const std::uint32_t> indices);
    [[nodiscard]] std::size_t triangleCount() const { return indices_.size() / 3; }
    /// Collide as the convex hull (needed on a moving body; chosen automatically there).
    [[nodiscard]] bool convex() const { return convex_; }
    void setConvex(bool convex);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool onBody) const override;
    [[nodiscard]] float volume(const Vec3& scale) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<std::int32_t> indices_;
    // The triangle shape reads these scaled copies in place; rebuilt with the shape.
    mutable std::vector<float> scaledVertices_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
    bool convex_ = false;
};

}  // namespace taxi
