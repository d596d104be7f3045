// SpriteArt: the game's sprite atlas, drawn in code at start-up: buttons,
// panels, bars, tabs, list strips, character icons, the taxi meter and the
// menu icons, under the sprite names the screens use.
#pragma once

#include <memory>

namespace taxi {

class Font;
class SpriteAtlas;

/// Draws every sprite and packs the atlas. Text on sprites uses the fonts.
std::shared_ptr<SpriteAtlas> buildSpriteArt(const Font& regular, const Font& bold);

}  // namespace taxi
