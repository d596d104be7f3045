// Icons: the promoted games' pictures, drawn as PNGs when the settings load
// so the feed never points at a missing file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Config.h"
#include "common/Log.h"

namespace taxi::server {

/// Icon edge in pixels; the client's texture starts at this size.
constexpr int kIconSize = 100;

/// Draws one game's icon: a rounded square with the game's gradient, its
/// vehicle on a road and its caption. `font` may be null (no caption).
[[nodiscard]] Result<std::string> drawIcon(const PromotedGame& game, const Font* font);

/// PNG bytes by game id for every game; a game whose icon fails is left out
/// and logged.
std::map<std::string, std::string> drawIcons(const std::vector<PromotedGame>& games, const std::string& fontPath,
                                             const Log& log);

}  // namespace taxi::server
