// MenuArt: the pictures of the start-up screens and menus drawn at start-up:
// the city-at-dusk backdrop behind every menu, and the exit prompt's
// background, question and button faces with its GUI skin "New GUISkin".
#pragma once

#include <memory>

namespace taxi {

class AssetCache;
class Font;
class Runtime;
class Texture;

/// The backdrop, drawn once per run and kept as the resource "Texture/menu_backdrop".
std::shared_ptr<Texture> menuBackdrop(Runtime& runtime);

/// The exit prompt's pictures; text needs the font (null: faces without captions).
struct ExitPromptArt {
    std::shared_ptr<Texture> background, overlay, question, quit, rate, back, moreGames, downloadGames, freeCoins;
};
/// With a cache, the backdrop behind them is read from it rather than drawn.
ExitPromptArt exitPromptArt(const Font* bold, AssetCache* cache = nullptr);

/// Registers "New GUISkin": buttons that show only their picture.
void registerExitPromptSkin(Runtime& runtime);

}  // namespace taxi
