/*
 * Makes the two things scene code needs for a visible object: an object that carries a mesh with
 * its material, and a material in a single colour.
 */
#include "content/SceneParts.h"

#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace taxi {

GameObject& meshObject(Runtime& rt, std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                       GameObject* parent) {
    GameObject& o = rt.createObject(std::move(name), parent);
    o.addComponent<MeshFilter>(std::move(mesh));
    o.addComponent<MeshRenderer>(std::move(material));
    return o;
}

std::shared_ptr<Material> colourMaterial(const Color& colour, const char* shader) {
    // A null shader name leaves the material on its default shader. Each call returns a new
    // material, so recolouring it affects only the objects that were given that pointer.
    auto m = shader ? std::make_shared<Material>(Shader::find(shader)) : std::make_shared<Material>();
    m->setColor(colour);
    return m;
}

}  // namespace taxi
