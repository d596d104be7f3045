// The game screen's art drawn at start-up: the sprite atlas of the HUD,
// pedals, steer buttons and panels, and the mini-map's background (with the
// city's roads) and icons.
#pragma once

#include <memory>

#include "platform/render/Color.h"

namespace taxi {

class Font;
class Image;
class Runtime;
class SpriteAtlas;
class Texture;

/// A round 128 × 128 button face of the colour with a light rim.
Image circleButton(const Color& fill);

/// Sprites by name: "panel", "button", "frame", "circle", "veil", "bar", "ring",
/// "for_hire", "booked", "pedal_acc", "pedal_brake", "arrow_left",
/// "arrow_right", "handbrake", "pause", "tick", "tickbox", "clock", "coin",
/// "star", "tilt", "buttons", "gift". Text on sprites needs the font (null: none).
std::shared_ptr<SpriteAtlas> gameScreenAtlas(const Font* font);
/// The same, through the runtime's art cache when it has one.
std::shared_ptr<SpriteAtlas> gameScreenAtlas(Runtime& runtime, const Font* font);
/// Adds the same sprites to an atlas that is not built yet.
void addGameScreenArt(SpriteAtlas& atlas, const Font* font);

namespace miniMapArt {
/// The map: the road grid on a dark translucent ground.
std::shared_ptr<Texture> background();
/// The taxi's marker: an arrow pointing up the picture.
std::shared_ptr<Texture> player();
/// Blink layers 1..3 of a pick-up (yellow) or drop (green) icon.
std::shared_ptr<Texture> icon(bool pickUp, int layer);
}  // namespace miniMapArt

}  // namespace taxi
