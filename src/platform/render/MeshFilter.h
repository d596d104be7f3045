// MeshFilter: holds the mesh a MeshRenderer on the same object draws.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace taxi {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}

    /// The mesh (shared with whoever else holds it); may be null.
    [[nodiscard]] const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace taxi
