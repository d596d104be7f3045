/*
 * Turns a font file into one 1024 by 1024 glyph atlas with a table of glyph metrics, and lays out
 * text from the two. load() reads the file, takes the baked result from the cache or packs it
 * anew, then fills the members the other methods test. measure() and layoutLine() scale table
 * entries from the bake size to the size asked, while rasterize() goes to a separate glyph
 * rasteriser and does not touch the atlas. After a failed load those members stay null, so text
 * measures zero wide and emits no quads.
 */
#include "platform/ui/Font.h"

#include <cmath>
#include <fstream>
#include <iterator>

// The font rasteriser's atlas packer; the rasteriser itself is compiled in
// the shared library (common/GlyphRaster.cpp).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "common/GlyphRaster.h"
#include "common/Log.h"
#include "platform/core/AssetCache.h"

namespace taxi {

namespace {
constexpr int kAtlasSide = 1024;
// Both ends count: 255 - 32 + 1 = 224 table entries, indexed by character minus kFirst.
constexpr int kGlyphs = static_cast<int>(Font::kLast - Font::kFirst + 1);
}  // namespace

struct Font::Baked {
    stbtt_fontinfo info{};
    std::array<stbtt_packedchar, kGlyphs> chars{};
    float ascentPx = 0, descentPx = 0, lineGapPx = 0;  // at kBakeSize
};

// Defined here because the unique_ptr members need Baked and GlyphRaster to be complete types when
// they are destroyed.
Font::~Font() = default;

namespace {

// The baked glyph table and coverage, as the cache keeps them.
std::vector<std::uint8_t> bakedBytes(std::span<const stbtt_packedchar> chars, std::span<const unsigned char> alpha) {
    ByteWriter w;
    w.putArray(chars);
    w.putArray(alpha);
    return std::move(w.bytes());
}

// Reads in the order bakedBytes() writes: table, then coverage. The caller sizes alpha beforehand,
// since its size is passed to the reader. Both sizes must match exactly with no bytes left over,
// and chars is written only once every check has passed.
bool readBaked(std::span<const std::uint8_t> bytes, std::span<stbtt_packedchar> chars,
               std::vector<unsigned char>& alpha) {
    ByteReader r(bytes);
    std::vector<stbtt_packedchar> table;
    if (!r.getArray(table, chars.size()) || table.size() != chars.size() || !r.getArray(alpha, alpha.size()) ||
        alpha.size() != static_cast<std::size_t>(kAtlasSide) * kAtlasSide || !r.done())
        return false;
    std::copy(table.begin(), table.end(), chars.begin());
    return true;
}

}  // namespace

bool Font::isBakedEntry(std::span<const std::uint8_t> bytes) {
    std::array<stbtt_packedchar, kGlyphs> chars{};
    std::vector<unsigned char> alpha(static_cast<std::size_t>(kAtlasSide) * kAtlasSide);
    return readBaked(bytes, chars, alpha);
}

// Each failure path logs and returns before baked_, glyphs_ and data_ are set, so valid() is
// false. The atlas texture object is made first, so atlas() is non-null even then.
std::shared_ptr<Font> Font::load(const std::filesystem::path& path, Log& log, AssetCache* cache) {
    std::shared_ptr<Font> font(new Font());
    font->atlas_ = std::make_shared<Texture>();
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto baked = std::make_unique<Baked>();
    // A file that cannot be opened reads as empty, and must be caught before stb looks at the
    // bytes.
    if (bytes.empty() || !stbtt_InitFont(&baked->info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        log.print("font ", path.string(), ": cannot load; text will not show");
        return font;
    }
    std::vector<unsigned char> alpha(static_cast<std::size_t>(kAtlasSide) * kAtlasSide);
    // The same file bakes the same: the entry is named by the file and its length.
    const std::string entry = "font-" + path.stem().string() + "-" + std::to_string(bytes.size());
    const auto stored = cache ? cache->load(entry) : std::nullopt;
    if (!stored || !readBaked(*stored, baked->chars, alpha)) {
        alpha.assign(alpha.size(), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, alpha.data(), kAtlasSide, kAtlasSide, 0, 2, nullptr)) {
            log.print("font ", path.string(), ": cannot bake; text will not show");
            return font;
        }
        // Oversampling keeps text crisp when it is drawn smaller than it was baked.
        stbtt_PackSetOversampling(&pack, 2, 2);
        const int ok = stbtt_PackFontRange(&pack, bytes.data(), 0, kBakeSize, static_cast<int>(kFirst), kGlyphs,
                                           baked->chars.data());
        stbtt_PackEnd(&pack);
        if (!ok) {
            log.print("font ", path.string(), ": glyphs do not fit the atlas; text will not show");
            return font;
        }
        // Reached only after a successful pack, so a failed bake is not stored.
        if (cache) cache->store(entry, bakedBytes(baked->chars, alpha));
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&baked->info, &ascent, &descent, &gap);
    // The same pixel-height scale the packer uses for a positive size, so these metrics agree with
    // the packed glyphs. Descent is normally negative, being below the baseline.
    const float scale = stbtt_ScaleForPixelHeight(&baked->info, kBakeSize);
    baked->ascentPx = static_cast<float>(ascent) * scale;
    baked->descentPx = static_cast<float>(descent) * scale;
    baked->lineGapPx = static_cast<float>(gap) * scale;

    Image image(kAtlasSide, kAtlasSide);
    auto px = image.pixels();
    // Colour is white throughout and the coverage sits in alpha, so the tint given at draw time
    // becomes the text colour.
    for (std::size_t i = 0; i < alpha.size(); ++i) px[i] = {255, 255, 255, alpha[i]};
    font->atlas_->setImage(std::move(image));
    font->atlas_->setFilter(FilterMode::Trilinear);
    font->atlas_->setMipmaps(true);
    font->atlas_->setWrap(WrapMode::Clamp);
    // Coverage in one byte a pixel, and only on the GPU once drawn.
    font->atlas_->setAlphaOnly(true);
    font->atlas_->applyAndRelease();
    font->atlas_->setName("font " + path.stem().string());
    font->glyphs_ = raster::GlyphRaster::fromBytes(bytes);
    font->data_ = std::move(bytes);
    // stbtt_fontinfo points into data_; the vector's buffer does not move with it.
    font->baked_ = std::move(baked);
    font->baked_->info.data = font->data_.data();
    return font;
}

char32_t Font::nextChar(std::string_view text, std::size_t& i) { return raster::GlyphRaster::nextChar(text, i); }

float Font::lineHeight(float size) const {
    if (!baked_) return size;
    // Subtracting the negative descent adds its depth. Ascent less descent is 48 at bake size, so
    // with a 4 pixel gap a size of 24 gives (48 + 4) * 24 / 48 = 26.
    return (baked_->ascentPx - baked_->descentPx + baked_->lineGapPx) * size / kBakeSize;
}

float Font::ascent(float size) const { return baked_ ? baked_->ascentPx * size / kBakeSize : size * 0.8f; }

// Adds up the same advances layoutLine() moves its pen by, without kerning or rounding, so the two
// agree on where a line ends.
float Font::measure(std::string_view text, float size) const {
    if (!baked_) return 0;
    float w = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextChar(text, i);
        // Control characters have no table entry; a newline (10) minus 32 would wrap round to a
        // huge index. The upper end relies on nextChar() returning nothing above kLast.
        if (c < kFirst) c = U' ';
        w += baked_->chars[c - kFirst].xadvance;
    }
    return w * size / kBakeSize;
}

void Font::layoutLine(std::string_view text, float size, Vec2 pen, FunctionRef<void(const GlyphQuad&)> emit) const {
    if (!baked_) return;
    const float k = size / kBakeSize;
    const float inv = 1.0f / kAtlasSide;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextChar(text, i);
        if (c < kFirst) c = U' ';
        const stbtt_packedchar& g = baked_->chars[c - kFirst];
        // Spaces and glyphs with an empty atlas box emit no quad but still advance the pen. The
        // quad is sized from the offsets, not the atlas box, because oversampling makes that box
        // larger than the glyph at bake size.
        if (g.x1 > g.x0 && c != U' ')
            emit({{pen.x + g.xoff * k, pen.y + g.yoff * k, (g.xoff2 - g.xoff) * k, (g.yoff2 - g.yoff) * k},
                  {g.x0 * inv, g.y0 * inv, (g.x1 - g.x0) * inv, (g.y1 - g.y0) * inv}});
        pen.x += g.xadvance * k;
    }
}

void Font::rasterize(Image& into, std::string_view text, Vec2 pen, float size, const Color& color) const {
    if (glyphs_) glyphs_->draw(into.target(), text, pen.x, pen.y, size, {color.r, color.g, color.b, color.a});
}

}  // namespace taxi
