// ExitPromptArt: the exit prompt's pictures, drawn for the screen they show
// on, one texel to a pixel: the dimmed city behind, a full-width band that
// holds the question and the buttons where the prompt's layout puts them,
// and button faces cut from that band so that their edges need no see-through
// pixels (the prompt draws every picture with a tint far above one, which
// turns any pixel that is not fully clear opaque).
#pragma once

#include <memory>

#include "platform/render/Image.h"

namespace taxi {

class AssetCache;
class Font;
class BootController;

/// The city behind the prompt, dimmed (1024 × 512, kept in the cache).
Image exitPromptBackdrop(AssetCache* cache);

/// Gives the prompt its pictures and has it draw them again for each screen
/// size it shows on. Without a font the faces carry no captions.
void dressExitPrompt(BootController& boot, std::shared_ptr<const Font> bold, AssetCache* cache);

/// Draws every picture of the prompt for a screen of w × h pixels and leaves
/// their reference sizes in `boot.pictureSizes`.
void drawExitPromptPictures(BootController& boot, const Font* bold, const Image& backdrop, float w, float h);

}  // namespace taxi
