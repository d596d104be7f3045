// Font: a TrueType font (stb_truetype) baked once into an atlas texture for
// drawing text at any size, plus exact rasterisation into pictures (sprite
// captions). Latin-1 text; other characters draw as "?". A font that fails to
// load logs one line and draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"
#include "platform/ui/FunctionRef.h"

namespace taxi {

namespace raster {
class GlyphRaster;
}
class AssetCache;
class Log;

class Font {
public:
    /// Pixel height the atlas is baked at; text is scaled from it.
    static constexpr float kBakeSize = 48;
    static constexpr char32_t kFirst = 32, kLast = 255;

    /// Loads and bakes; never null (an unusable font draws nothing). With a
    /// cache the baked atlas is read from it, or stored in it once baked.
    static std::shared_ptr<Font> load(const std::filesystem::path& path, Log& log, AssetCache* cache = nullptr);
    /// The cache's reader of a baked font: true when the bytes are a whole
    /// glyph table and atlas as load() stores them.
    [[nodiscard]] static bool isBakedEntry(std::span<const std::uint8_t> bytes);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    [[nodiscard]] bool valid() const { return !data_.empty(); }
    [[nodiscard]] const std::shared_ptr<Texture>& atlas() const { return atlas_; }

    /// Distance between baselines for text of `size` pixels (the em height).
    [[nodiscard]] float lineHeight(float size) const;
    /// Height above the baseline.
    [[nodiscard]] float ascent(float size) const;
    /// Advance width of one line (no line breaks) at `size` pixels.
    [[nodiscard]] float measure(std::string_view text, float size) const;

    /// One glyph quad: where it goes (relative to the pen origin on the
    /// baseline, y down) and where it is in the atlas (uv, 0..1).
    struct GlyphQuad {
        Rect rect;
        Rect uv;
    };
    /// Lays out one line starting at the pen origin, calling `emit` per visible glyph.
    void layoutLine(std::string_view text, float size, Vec2 pen, FunctionRef<void(const GlyphQuad&)> emit) const;

    /// Draws text into a picture with exact coverage (not scaled from the atlas);
    /// `pen` is the left end of the baseline.
    void rasterize(Image& into, std::string_view text, Vec2 pen, float size, const Color& color) const;

    /// Decodes the next character of UTF-8 text (Latin-1 range or '?').
    static char32_t nextChar(std::string_view text, std::size_t& i);

private:
    Font() = default;
    struct Baked;
    std::vector<unsigned char> data_;
    std::unique_ptr<Baked> baked_;
    std::unique_ptr<raster::GlyphRaster> glyphs_;
    std::shared_ptr<Texture> atlas_;
};

}  // namespace taxi
