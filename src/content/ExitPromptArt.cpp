#include "content/ExitPromptArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "content/ArtCache.h"
#include "content/MenuArt.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/Painter.h"
#include "promo/BootController.h"

namespace taxi {

namespace {

// The prompt enlarges its buttons by 15 %: a face drawn `rect` wide on the
// 800 × 480 reference has a picture size of rect / 1.15 there.
constexpr float kEnlarge = 1.15f;

// The band's top on the reference, and the question's picture size there
// (it starts at 230, 20: centred, with the text in its lower part, inside the band).
constexpr float kBandTop = 112;
constexpr Vec2 kQuestion{340, 200};
constexpr float kTitleY = 152, kSubtitleY = 197;

// A button face: its rectangle on the reference (after the enlargement) and
// the slab inside it, placed so that QUIT, RATE US and BACK sit in one row
// with equal gaps and the margins at the screen's sides match.
struct Face {
    int order;
    Vec2 rect;
    Rect slab;
    std::uint32_t colour;
    std::string_view caption;
    float text;
};
constexpr Face kQuit{4, {156, 72}, {13, 7, 140, 60}, 0xd2463c, "QUIT", 26};
constexpr Face kRate{5, {172, 66}, {30, 2, 140, 60}, 0xf2a900, "RATE US", 24};
constexpr Face kBack{6, {144, 66}, {2, 2, 140, 60}, 0x2fae5c, "BACK", 26};
constexpr Face kMoreGames{7, {212, 66}, {10, 2, 200, 60}, 0x3a78d8, "MORE GAMES", 24};
constexpr Face kDownload{7, {212, 66}, {10, 2, 200, 60}, 0x8e24aa, "DOWNLOAD", 24};
constexpr Face kFreeCoins{8, {166, 56}, {1, 1, 164, 52}, 0xf08a00, "FREE COINS", 21};

Color shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The picture scaled to cover w × h, centred (bilinear).
Image cover(const Image& src, int w, int h) {
    Image out(w, h);
    if (src.empty()) return out;
    const float sw = static_cast<float>(src.width()), sh = static_cast<float>(src.height());
    const float scale = std::max(static_cast<float>(w) / sw, static_cast<float>(h) / sh);
    const float ox = (static_cast<float>(w) - sw * scale) * 0.5f, oy = (static_cast<float>(h) - sh * scale) * 0.5f;
    for (int y = 0; y < out.height(); ++y) {
        const float fy = std::clamp((static_cast<float>(y) + 0.5f - oy) / scale - 0.5f, 0.0f, sh - 1);
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, src.height() - 1);
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < out.width(); ++x) {
            const float fx = std::clamp((static_cast<float>(x) + 0.5f - ox) / scale - 0.5f, 0.0f, sw - 1);
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, src.width() - 1);
            const float tx = fx - static_cast<float>(x0);
            const Color top = toColor(src.at(x0, y0)) * (1 - tx) + toColor(src.at(x1, y0)) * tx;
            const Color bottom = toColor(src.at(x0, y1)) * (1 - tx) + toColor(src.at(x1, y1)) * tx;
            out.set(x, y, toRgba8(top * (1 - ty) + bottom * ty));
        }
    }
    return out;
}

// The part of the picture under a rectangle, in whole pixels.
Image crop(const Image& src, const Rect& r) {
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    Image out(std::max(1, static_cast<int>(std::lround(r.width))),
              std::max(1, static_cast<int>(std::lround(r.height))));
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.set(x, y, src.at(x0 + x, y0 + y));
    return out;
}

// The band across the screen's width, rows top..bottom: a dark gradient
// between two strips of taxi checkers.
void band(Image& img, int top, int bottom, int checker) {
    const Color high = rgb(0x1c2438), low = rgb(0x0c111d), yellow = rgb(0xffc928), ink = rgb(0x20242b);
    top = std::clamp(top, 0, img.height());
    bottom = std::clamp(bottom, top, img.height());
    for (int y = top; y < bottom; ++y) {
        const float t = bottom > top + 1 ? static_cast<float>(y - top) / static_cast<float>(bottom - top - 1) : 0;
        const Rgba8 fill = toRgba8(high + (low - high) * t);
        const int fromEdge = std::min(y - top, bottom - 1 - y);
        for (int x = 0; x < img.width(); ++x) {
            if (fromEdge < 2 * checker) {
                const bool lit = (x / checker + fromEdge / checker) % 2 == 0;
                img.set(x, y, toRgba8(lit ? yellow : ink));
            } else {
                img.set(x, y, fill);
            }
        }
        if (fromEdge == 2 * checker)  // a thin light line inside each checker strip
            for (int x = 0; x < img.width(); ++x) img.blend(x, y, rgb(0xffffff, 0.25f));
    }
}

std::shared_ptr<Texture> picture(Image img) {
    auto t = std::make_shared<Texture>(std::move(img));
    t->setFilter(FilterMode::Point);  // drawn one texel to a pixel
    t->setWrap(WrapMode::Clamp);
    return t;
}

// A face cut from the screen's picture under its rectangle, with its slab and caption.
std::shared_ptr<Texture> face(const Image& screen, const Rect& at, const Face& f, const Font* bold, float u) {
    Image img = crop(screen, at);
    Painter p(img);
    const Rect s{f.slab.x * u, f.slab.y * u, f.slab.width * u, f.slab.height * u};
    const float radius = s.height * 0.3f;
    const Color base = rgb(f.colour);
    p.fillRoundedRect({s.x, s.y + 3 * u, s.width, s.height}, radius, {0, 0, 0, 0.45f});
    p.fillRoundedRect(s, radius, shade(base, 1.2f), shade(base, 0.8f));
    p.strokeRoundedRect(s, radius, 2.5f * u, {1, 1, 1, 0.7f});
    if (bold) {
        const float size = std::min(f.text * u, s.width * 0.86f / std::max(1.0f, bold->measure(f.caption, 1)));
        p.textCentered(*bold, f.caption, s.center() - Vec2(0, 1.5f * u), size, colors::kWhite, {0, 0, 0, 0.45f}, 2 * u);
    }
    return picture(std::move(img));
}

}  // namespace

Image exitPromptBackdrop(AssetCache* cache) {
    return cachedImage(cache, "exit-prompt-backdrop", [cache] {
        Image img = backdropImage(cache);
        Painter(img).fillRoundedRect({0, 0, static_cast<float>(img.width()), static_cast<float>(img.height())}, 0,
                                     {0.03f, 0.04f, 0.08f, 0.6f});
        return img;
    });
}

void drawExitPromptPictures(BootController& boot, const Font* bold, const Image& backdrop, float w, float h) {
    const int width = std::clamp(static_cast<int>(std::lround(w)), 1, Image::kMaxSide);
    const int height = std::clamp(static_cast<int>(std::lround(h)), 1, Image::kMaxSide);
    // The reference's scales: buttons grow with the width, rows with the height
    // (of the centred band on a screen narrower than 800 × 480).
    const float kx = w / 800;
    const float bandHeight = w * 480 < h * 800 ? w * 480 / 800 : h;
    const float y0 = (h - bandHeight) / 2, ky = bandHeight / 480, u = std::min(kx, ky);

    boot.pictureSizes = {};
    boot.pictureSizes[3] = kQuestion;
    for (const Face* f : {&kQuit, &kRate, &kBack, &kMoreGames, &kFreeCoins})
        boot.pictureSizes[static_cast<std::size_t>(f->order)] = f->rect / kEnlarge;
    auto rect = [&](int order) {
        const Vec2 size = boot.pictureSizes[static_cast<std::size_t>(order)];
        return boot.layoutRect(order, size.x, size.y, w, h);
    };

    Image screen = cover(backdrop, width, height);
    float bottom = 0;
    for (int order = 4; order <= 7; ++order) bottom = std::max(bottom, rect(order).yMax());
    const int checker = std::max(2, static_cast<int>(std::lround(5 * u)));
    band(screen, static_cast<int>(std::lround(y0 + kBandTop * ky)), static_cast<int>(std::lround(bottom + 24 * u)),
         checker);

    const Rect q = rect(3);
    Image question = crop(screen, q);
    if (bold) {
        Painter p(question);
        const float cx = q.width * 0.5f, fit = q.width * 0.96f;
        const float title = std::min(34 * u, fit / std::max(1.0f, bold->measure("LEAVING ALREADY?", 1)));
        const float line = std::min(21 * u, fit / std::max(1.0f, bold->measure("Do you want to quit the game?", 1)));
        p.textCentered(*bold, "LEAVING ALREADY?", {cx, (kTitleY - 20) * ky}, title, rgb(0xffe14d), {0, 0, 0, 0.6f},
                       2 * u);
        p.textCentered(*bold, "Do you want to quit the game?", {cx, (kSubtitleY - 20) * ky}, line, colors::kWhite,
                       {0, 0, 0, 0.6f}, 2 * u);
    }

    const bool showingMore = boot.games && boot.games == boot.more_games;
    boot.txt_exit = face(screen, rect(4), kQuit, bold, kx);
    boot._txt_rateus = face(screen, rect(5), kRate, bold, kx);
    boot.txt_back = face(screen, rect(6), kBack, bold, kx);
    boot.more_games = face(screen, rect(7), kMoreGames, bold, kx);
    boot.download_games = face(screen, rect(7), kDownload, bold, kx);
    boot.freecoin = face(screen, rect(8), kFreeCoins, bold, kx);
    boot.games = showingMore ? boot.more_games : boot.download_games;
    boot.txt_exit_text = picture(std::move(question));
    boot.txt_bg = picture(std::move(screen));
}

void dressExitPrompt(BootController& boot, std::shared_ptr<const Font> bold, AssetCache* cache) {
    boot.game_bg = std::make_shared<Texture>(exitPromptBackdrop(cache));
    // Drawn when the prompt first shows at a size, for that size.
    boot.drawPictures = [bold](BootController& b, float w, float h) {
        if (b.game_bg) drawExitPromptPictures(b, bold.get(), b.game_bg->image(), w, h);
    };
}

}  // namespace taxi
