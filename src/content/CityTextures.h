// Textures of the city drawn in code: asphalt, paving, grass, building
// fronts with their night lights, roofs, leaves, the far skyline and the
// customer figure's two outfits. The city's pictures are kept in the art
// cache when there is one.
#pragma once

#include <memory>

namespace taxi {

class AssetCache;
class Font;
class Texture;

namespace cityTextures {
std::shared_ptr<Texture> asphalt(AssetCache* cache = nullptr);
std::shared_ptr<Texture> paving(AssetCache* cache = nullptr);
std::shared_ptr<Texture> grass(AssetCache* cache = nullptr);
/// Building fronts of one style (facadeArt::kStyles), white walls so vertex colours tint them.
std::shared_ptr<Texture> facade(AssetCache* cache, int style, const Font* font = nullptr);
/// The same front's lamps lit at night: windows, shop windows and signs.
std::shared_ptr<Texture> facadeLights(AssetCache* cache, int style, const Font* font = nullptr);
/// Roof felt and gravel, near white.
std::shared_ptr<Texture> roof(AssetCache* cache = nullptr);
/// A tree's crown seen from the side, transparent round the leaves.
std::shared_ptr<Texture> leaves(AssetCache* cache = nullptr);
/// The pool a street lamp throws on the ground: white, its alpha brightest
/// in the middle and fading to nothing at the rim.
std::shared_ptr<Texture> lampPool(AssetCache* cache = nullptr);
/// Far buildings: rows of small windows, four bays by four storeys.
std::shared_ptr<Texture> skyline(AssetCache* cache = nullptr);
/// The waiting customer's outfits (tex_1, tex_2).
std::shared_ptr<Texture> outfit(int which);
}  // namespace cityTextures

}  // namespace taxi
