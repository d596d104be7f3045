// QuadRing: the fixed-size dynamic mesh of the skid effects: a world-space
// object drawing a number of quads whose corners the owner rewrites in place.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace taxi {

class Material;
class Mesh;
class Runtime;

/// Creates the object `name` with a mesh of `quads` quads, every corner at the
/// origin, texture coordinates `uv` in corner order and the triangles
/// (0, 1, 2) and (2, 3, 0) of each quad; returns the mesh.
std::shared_ptr<Mesh> makeQuadRing(Runtime& runtime, const std::string& name, int quads, const std::array<Vec2, 4>& uv,
                                   std::shared_ptr<Material> material);

}  // namespace taxi
