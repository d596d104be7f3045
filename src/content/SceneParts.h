// Small builders the scene files share: a scene object that shows a mesh, and
// a plain coloured material.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Color.h"

namespace taxi {

class Runtime;
class GameObject;
class Mesh;
class Material;

/// A new object (at the roots or under `parent`) drawing the mesh with the material.
GameObject& meshObject(Runtime& rt, std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                       GameObject* parent = nullptr);

/// A material of one colour, of the named shader ("Standard" when null).
std::shared_ptr<Material> colourMaterial(const Color& colour, const char* shader = nullptr);

}  // namespace taxi
