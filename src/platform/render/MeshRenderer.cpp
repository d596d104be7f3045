/*
 * Keeps material slots as shared pointers and answers questions about the object's mesh and its
 * place in the world. ownsFirst_ records whether slot 0 holds a copy made by material(); both
 * setters clear it, so the next material() call copies again. The mesh is looked up on the
 * MeshFilter at each call, not stored. onEnable remembers the renderer it joined in
 * registeredWith_, and onDisable leaves that same one.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace taxi {

MeshRenderer::MeshRenderer(std::shared_ptr<Material> material) { setSharedMaterial(std::move(material)); }

const std::shared_ptr<Material>& MeshRenderer::sharedMaterialPtr() const {
    static const std::shared_ptr<Material> kNone;
    return materials_.empty() ? kNone : materials_[0];
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_[0] = std::move(material);
    ownsFirst_ = false;
}

Material* MeshRenderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    // The copy replaces slot 0, so sharedMaterial() returns it too from then on, and later edits
    // to the original no longer show here.
    if (!ownsFirst_) {
        materials_[0] = std::make_shared<Material>(*materials_[0]);
        ownsFirst_ = true;
    }
    return materials_[0].get();
}

void MeshRenderer::setMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownsFirst_ = false;
}

Mesh* MeshRenderer::mesh() const {
    const auto* filter = gameObject().getComponent<MeshFilter>();
    return filter ? filter->mesh().get() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
    const Mesh* m = mesh();
    const Mat4& world = transform().localToWorldMatrix();
    if (!m) return {Vec3(world[3]), Vec3(0)};
    const Bounds& b = m->bounds();
    // The box of the transformed box: |M| times the extents.
    const Vec3 c = Vec3(world * Vec4(b.center, 1));
    // Absolute columns keep the extents from turning negative: a quarter turn about y takes
    // extents (1, 2, 3) to (3, 2, 1).
    const glm::mat3 abs3(glm::abs(Vec3(world[0])), glm::abs(Vec3(world[1])), glm::abs(Vec3(world[2])));
    return {c, abs3 * b.extents};
}

void MeshRenderer::onEnable() {
    registeredWith_ = runtime().service<Renderer>();
    if (registeredWith_) registeredWith_->addRenderer(*this);
}

void MeshRenderer::onDisable() {
    if (registeredWith_) registeredWith_->removeRenderer(*this);
    registeredWith_ = nullptr;
}

}  // namespace taxi
