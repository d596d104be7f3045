// SpriteAtlas: named sprites packed into one texture. Built in code at
// start-up: add pictures by name, then build(); sprites keep the picture's
// pixel size and an optional border for nine-slice stretching.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace taxi {

struct SpriteInfo {
    Rect uv;         ///< in the atlas texture, 0..1, v = 0 at the top
    Vec2 size{0};    ///< pixels
    Vec4 border{0};  ///< nine-slice insets in pixels: left, top, right, bottom
};

class SpriteAtlas {
public:
    SpriteAtlas() = default;

    /// Adds (or replaces) a sprite before build().
    void add(std::string name, Image picture, const Vec4& border = Vec4(0));
    /// Packs every sprite added into the texture; false when they do not fit
    /// in kMaxSide × kMaxSide (the ones that fit are kept).
    bool build(int maxSide = 2048);

    /// The sprite by name; null when the atlas has no such sprite.
    [[nodiscard]] const SpriteInfo* find(std::string_view name) const;
    [[nodiscard]] bool contains(std::string_view name) const { return find(name) != nullptr; }
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
    [[nodiscard]] std::vector<std::string> names() const;

    /// The built atlas (sheet and sprites) as bytes, and back: null for
    /// bytes that are not a whole atlas.
    [[nodiscard]] std::vector<std::uint8_t> toBytes() const;
    [[nodiscard]] static std::shared_ptr<SpriteAtlas> fromBytes(std::span<const std::uint8_t> bytes);

private:
    struct Pending {
        std::string name;
        Image picture;
        Vec4 border;
    };
    std::vector<Pending> pending_;
    std::map<std::string, SpriteInfo, std::less<>> sprites_;
    std::shared_ptr<Texture> texture_ = std::make_shared<Texture>();
};

}  // namespace taxi
