// MenuArt: the city-at-dusk backdrop behind every menu, drawn at start-up,
// and the exit prompt's GUI skin "New GUISkin".
#pragma once

#include <memory>

#include "platform/render/Image.h"

namespace taxi {

class AssetCache;
class Font;
class Runtime;
class Texture;

/// The backdrop, drawn once per run and kept as the resource "Texture/menu_backdrop".
std::shared_ptr<Texture> menuBackdrop(Runtime& runtime);

/// The backdrop's picture (1024 × 512), read from the cache when it holds it.
Image backdropImage(AssetCache* cache);

/// Registers "New GUISkin": buttons that show only their picture.
void registerExitPromptSkin(Runtime& runtime);

}  // namespace taxi
