// ArtCache: the generated sounds and the sprite atlas through the runtime's
// AssetCache when it has one: read from disk when the generators have not
// changed, generated (and stored) otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/render/Image.h"

namespace taxi {

class AssetCache;
class SpriteAtlas;
struct AudioClip;

/// The generators' version: changes whenever their sources change.
[[nodiscard]] std::uint64_t artGeneratorsKey();

/// The clip stored under the name, or make() stored for next time.
std::shared_ptr<AudioClip> cachedClip(AssetCache* cache, std::string_view name,
                                      const std::function<std::shared_ptr<AudioClip>()>& make);
/// The picture stored under the name, or make() stored for next time.
Image cachedImage(AssetCache* cache, std::string_view name, const std::function<Image()>& make);

/// The readers of the cache's clip and picture entries: nothing for bytes
/// that are not a whole entry as the cache writes it.
[[nodiscard]] std::shared_ptr<AudioClip> clipFromEntry(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::optional<Image> imageFromEntry(std::span<const std::uint8_t> bytes);

/// The atlas stored under the name, or make() stored for next time.
std::shared_ptr<SpriteAtlas> cachedAtlas(AssetCache* cache, std::string_view name,
                                         const std::function<std::shared_ptr<SpriteAtlas>()>& make);

}  // namespace taxi
