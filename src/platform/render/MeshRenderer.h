// MeshRenderer: draws the mesh of the MeshFilter on its object with its
// materials (material i for sub-mesh i; the last one for the rest).
// Registered with the renderer while enabled.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace taxi {

class Mesh;
class Renderer;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material);

    /// The first material, shared with other renderers (changes show on all of them).
    [[nodiscard]] Material* sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }
    [[nodiscard]] const std::shared_ptr<Material>& sharedMaterialPtr() const;
    void setSharedMaterial(std::shared_ptr<Material> material);
    /// The first material, copied for this renderer alone on first use (so a
    /// change shows only here). Null without materials.
    [[nodiscard]] Material* material();
    [[nodiscard]] std::span<const std::shared_ptr<Material>> materials() const { return materials_; }
    void setMaterials(std::vector<std::shared_ptr<Material>> materials);

    [[nodiscard]] bool castShadows() const { return castShadows_; }
    void setCastShadows(bool on) { castShadows_ = on; }

    /// The mesh of the object's MeshFilter, or null.
    [[nodiscard]] Mesh* mesh() const;
    /// World-space box of the mesh (empty box at the object without one).
    [[nodiscard]] Bounds worldBounds() const;

    void onEnable() final;
    void onDisable() final;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownsFirst_ = false;
    bool castShadows_ = true;
    Renderer* registeredWith_ = nullptr;
};

}  // namespace taxi
