// The garage screen's art drawn at start-up: the game screen's sprites plus
// the five category icons, the lock badge and the four-step level meter.
#pragma once

#include <memory>

namespace taxi {

class Font;
class SpriteAtlas;

/// The game screen's sprites and "icon_speed", "icon_paint", "icon_steer",
/// "icon_repair", "icon_tyre", "lock", "meter_back", "meter_fill", "garage_card".
std::shared_ptr<SpriteAtlas> garageAtlas(const Font* font);

}  // namespace taxi
