#include "platform/ui/Font.h"

#include <cmath>
#include <fstream>
#include <iterator>

// The font rasteriser, compiled here and private to this unit.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/core/AssetCache.h"
#include "platform/core/Log.h"

namespace taxi {

namespace {
constexpr int kAtlasSide = 1024;
constexpr int kGlyphs = static_cast<int>(Font::kLast - Font::kFirst + 1);
}  // namespace

struct Font::Baked {
    stbtt_fontinfo info{};
    std::array<stbtt_packedchar, kGlyphs> chars{};
    float ascentPx = 0, descentPx = 0, lineGapPx = 0;  // at kBakeSize
};

Font::~Font() = default;

namespace {

// The baked glyph table and coverage, as the cache keeps them.
std::vector<std::uint8_t> bakedBytes(std::span<const stbtt_packedchar> chars, std::span<const unsigned char> alpha) {
    ByteWriter w;
    w.putArray(chars);
    w.putArray(alpha);
    return std::move(w.bytes());
}

bool readBaked(std::span<const std::uint8_t> bytes, std::span<stbtt_packedchar> chars, std::vector<unsigned char>& alpha) {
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

std::shared_ptr<Font> Font::load(const std::filesystem::path& path, Log& log, AssetCache* cache) {
    std::shared_ptr<Font> font(new Font());
    font->atlas_ = std::make_shared<Texture>();
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto baked = std::make_unique<Baked>();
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
        if (cache) cache->store(entry, bakedBytes(baked->chars, alpha));
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&baked->info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&baked->info, kBakeSize);
    baked->ascentPx = static_cast<float>(ascent) * scale;
    baked->descentPx = static_cast<float>(descent) * scale;
    baked->lineGapPx = static_cast<float>(gap) * scale;

    Image image(kAtlasSide, kAtlasSide);
    auto px = image.pixels();
    for (std::size_t i = 0; i < alpha.size(); ++i) px[i] = {255, 255, 255, alpha[i]};
    font->atlas_->setImage(std::move(image));
    font->atlas_->setFilter(FilterMode::Trilinear);
    font->atlas_->setMipmaps(true);
    font->atlas_->setWrap(WrapMode::Clamp);
    font->atlas_->setName("font " + path.stem().string());
    font->data_ = std::move(bytes);
    // stbtt_fontinfo points into data_; the vector's buffer does not move with it.
    font->baked_ = std::move(baked);
    font->baked_->info.data = font->data_.data();
    return font;
}

char32_t Font::nextChar(std::string_view text, std::size_t& i) {
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) return c;
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return U'?';
    char32_t cp = c & (0x3f >> extra);
    for (; extra > 0; --extra) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) return U'?';
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3f);
    }
    return cp <= kLast ? cp : U'?';
}

float Font::lineHeight(float size) const {
    if (!baked_) return size;
    return (baked_->ascentPx - baked_->descentPx + baked_->lineGapPx) * size / kBakeSize;
}

float Font::ascent(float size) const { return baked_ ? baked_->ascentPx * size / kBakeSize : size * 0.8f; }

float Font::measure(std::string_view text, float size) const {
    if (!baked_) return 0;
    float w = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextChar(text, i);
        if (c < kFirst) c = U' ';
        w += baked_->chars[c - kFirst].xadvance;
    }
    return w * size / kBakeSize;
}

void Font::layoutLine(std::string_view text, float size, Vec2 pen,
                      FunctionRef<void(const GlyphQuad&)> emit) const {
    if (!baked_) return;
    const float k = size / kBakeSize;
    const float inv = 1.0f / kAtlasSide;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextChar(text, i);
        if (c < kFirst) c = U' ';
        const stbtt_packedchar& g = baked_->chars[c - kFirst];
        if (g.x1 > g.x0 && c != U' ')
            emit({{pen.x + g.xoff * k, pen.y + g.yoff * k, (g.xoff2 - g.xoff) * k, (g.yoff2 - g.yoff) * k},
                  {g.x0 * inv, g.y0 * inv, (g.x1 - g.x0) * inv, (g.y1 - g.y0) * inv}});
        pen.x += g.xadvance * k;
    }
}

void Font::rasterize(Image& into, std::string_view text, Vec2 pen, float size, const Color& color) const {
    if (!baked_) return;
    const float scale = stbtt_ScaleForPixelHeight(&baked_->info, size);
    std::vector<unsigned char> glyph;
    char32_t prev = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextChar(text, i);
        if (c < kFirst) c = U' ';
        if (prev) pen.x += static_cast<float>(stbtt_GetCodepointKernAdvance(&baked_->info, static_cast<int>(prev), static_cast<int>(c))) * scale;
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&baked_->info, static_cast<int>(c), &advance, &lsb);
        const float fx = pen.x - std::floor(pen.x);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&baked_->info, static_cast<int>(c), scale, scale, fx, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            glyph.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            stbtt_MakeCodepointBitmapSubpixel(&baked_->info, glyph.data(), w, h, w, scale, scale, fx, 0, static_cast<int>(c));
            const int ox = static_cast<int>(std::floor(pen.x)) + x0, oy = static_cast<int>(std::lround(pen.y)) + y0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (const unsigned char a = glyph[static_cast<std::size_t>(y * w + x)])
                        into.blend(ox + x, oy + y, color, static_cast<float>(a) / 255.0f);
        }
        pen.x += static_cast<float>(advance) * scale;
        prev = c;
    }
}

}  // namespace taxi
