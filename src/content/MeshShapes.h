// Meshes the scene builders shape in code beyond the render primitives:
// road strips along a centre line and solid wedges (ramps, slopes).
#pragma once

#include <memory>
#include <span>

#include "platform/core/Math.h"

namespace taxi {

class Mesh;

/// A flat strip of the given width along a centre line at the points'
/// heights; uv u across (0..1), v along in metres ÷ `metresPerTile`.
std::shared_ptr<Mesh> roadStrip(std::span<const Vec3> centre, float width, bool closed, float metresPerTile = 10);

/// A solid wedge `width` wide rising from 0 at z = 0 to `height` at
/// z = `length`, with a vertical back face; origin at the low front edge's middle.
std::shared_ptr<Mesh> wedge(float width, float length, float height);

}  // namespace taxi
