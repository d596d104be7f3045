// Textures of the city drawn in code: asphalt, paving, grass, building
// fronts with windows, and the customer figure's two outfits.
#pragma once

#include <memory>

namespace taxi {

class Texture;

namespace cityTextures {
std::shared_ptr<Texture> asphalt();
std::shared_ptr<Texture> paving();
std::shared_ptr<Texture> grass();
/// One bay of a building front (4 m × one floor), white so vertex colours tint it.
std::shared_ptr<Texture> windows();
/// The waiting customer's outfits (tex_1, tex_2).
std::shared_ptr<Texture> outfit(int which);
}  // namespace cityTextures

}  // namespace taxi
