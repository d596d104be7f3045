// Primitives: meshes built in code (boxes, planes, cylinders, spheres, quads),
// with normals, texture coordinates and bounds, wound clockwise from the front.
#pragma once

#include <memory>

#include "platform/render/Mesh.h"

namespace taxi::primitives {

/// A box of the given size centred on the origin; each face maps the whole texture.
std::shared_ptr<Mesh> box(const Vec3& size = Vec3(1));
/// A flat plane in x-z facing up, centred on the origin; uv repeats `tiles` times.
std::shared_ptr<Mesh> plane(float width, float depth, const Vec2& tiles = Vec2(1));
/// A quad in x-y facing -z (toward a camera looking along +z), centred on the origin.
std::shared_ptr<Mesh> quad(float width, float height);
/// A cylinder along y, centred on the origin, with caps.
std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 24);
/// A UV sphere centred on the origin.
std::shared_ptr<Mesh> sphere(float radius, int segments = 24, int rings = 16);

}  // namespace taxi::primitives
