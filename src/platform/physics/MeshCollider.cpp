/*
 * Holds a copy of a mesh and builds either a convex hull or a triangle shape from it at a given
 * scale. The hull owns its scaled points, while the triangle shape reads index and vertex arrays
 * kept in the collider, which must therefore outlive it.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

namespace taxi {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

// All checks run before the first assignment, so a refused mesh leaves the previous one whole. An
// empty index list passes and makes a point cloud that collides as a hull.
void MeshCollider::setMesh(std::span<const Vec3> vertices, std::span<const std::uint32_t> indices) {
    if (indices.size() % 3 != 0) return refuse("mesh (index count not a multiple of 3)");
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) return refuse("mesh (index out of range)");
    for (const Vec3& v : vertices)
        if (!math::isFinite(v)) return refuse("mesh (non-finite vertex)");
    vertices_.assign(vertices.begin(), vertices.end());
    indices_.assign(indices.begin(), indices.end());
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const Vec3& scale, bool onBody) const {
    if (vertices_.empty()) return nullptr;
    if (convex_ || onBody || indices_.empty()) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which then runs once after the last point
        // instead of once per point.
        for (const Vec3& v : vertices_) hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        hull->recalcLocalAabb();
        return hull;
    }
    scaledVertices_.resize(vertices_.size() * 3);
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        scaledVertices_[3 * i] = vertices_[i].x * scale.x;
        scaledVertices_[3 * i + 1] = vertices_[i].y * scale.y;
        scaledVertices_[3 * i + 2] = vertices_[i].z * scale.z;
    }
    // Bullet takes the strides in bytes: three 4-byte values make 12 for a triangle and 12 for a
    // vertex. It stores the pointers without copying the arrays.
    meshInterface_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), const_cast<int*>(indices_.data()), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(vertices_.size()), scaledVertices_.data(), 3 * static_cast<int>(sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(meshInterface_.get(), true);
}

float MeshCollider::volume(const Vec3& scale) const {
    if (vertices_.empty()) return 0;
    // The bounds start inverted so that the first vertex sets both. A unit cube at scale (2, 1, 1)
    // yields 2.
    Vec3 lo(1e30f), hi(-1e30f);
    for (const Vec3& v : vertices_) {
        lo = glm::min(lo, v * scale);
        hi = glm::max(hi, v * scale);
    }
    const Vec3 d = hi - lo;
    // The bounding box stands in for the hull's volume: it only sets the mass share.
    return d.x * d.y * d.z;
}

}  // namespace taxi
