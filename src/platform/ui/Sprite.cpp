/*
 * draw() finds the named picture in the sprite's own atlas or the UI's, then cuts it into one quad
 * or nine according to the type. Every quad pairs a local rectangle with a uv rectangle, and the
 * two have opposite vertical directions.
 */
#include "platform/ui/Sprite.h"

#include "platform/render/Canvas2D.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

// An unknown name leaves the size as it was.
bool Sprite::makePixelPerfect(const SpriteAtlas& atlas) {
    const SpriteInfo* info = atlas.find(name_);
    if (!info) return false;
    setSize(info->size);
    return true;
}

void Sprite::draw(const WidgetDrawContext& ctx) {
    const SpriteAtlas* atlas = atlas_ ? atlas_.get() : ctx.ui.atlas().get();
    if (!atlas) return;
    const SpriteInfo* info = atlas->find(name_);
    if (!info) return;
    const Texture* tex = atlas->texture().get();
    const Color c = color() * ctx.tint;
    const Rect r = localRect();
    // Local rect (y up) and its uv rect (v down) drawn as one quad.
    auto quad = [&](const Rect& local, const Rect& uv) {
        // Drops empty pieces, such as a fill of 0 or a nine-slice middle with no room left.
        if (local.width <= 0 || local.height <= 0) return;
        ctx.canvas.drawQuad(tex, ctx.corners(local), uv, c);
    };

    if (type_ == SpriteType::Filled) {
        Rect local = r, uv = info->uv;
        if (fillDirection_ == FillDirection::Horizontal) {
            // Position and uv shrink by the same factor, so the picture is cropped, not squeezed:
            // fill 0.25 of a 100 wide sprite shows its left quarter 25 wide.
            local.width = r.width * fill_;
            uv.width = info->uv.width * fill_;
            if (fillInvert_) {
                local.x = r.xMax() - local.width;
                uv.x = info->uv.xMax() - uv.width;
            }
        } else {
            // Because y runs up and v down, filling from the bottom moves the uv start, while
            // filling from the top moves the local one.
            local.height = r.height * fill_;
            uv.height = info->uv.height * fill_;
            if (!fillInvert_)
                uv.y = info->uv.yMax() - uv.height;  // bottom part of the picture
            else
                local.y = r.yMax() - local.height;
        }
        quad(local, uv);
        return;
    }
    const Vec4 b = info->border;
    // A sliced sprite without borders has nothing to keep unstretched and is drawn whole.
    if (type_ == SpriteType::Simple || (b.x + b.y + b.z + b.w) <= 0) {
        quad(r, info->uv);
        return;
    }
    // Nine slices: borders keep their pixel size, the middle stretches.
    const float l = std::min(b.x, r.width * 0.5f), rr = std::min(b.z, r.width * 0.5f);
    // Opposite borders may take at most half each, so they never overlap: borders of 16 in a
    // height of 20 become 10 and 10.
    const float t = std::min(b.y, r.height * 0.5f), bb = std::min(b.w, r.height * 0.5f);
    const float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
    const float ys[4] = {r.yMax(), r.yMax() - t, r.y + bb, r.y};  // top to bottom
    // Texture units per picture pixel, turning the borders into uv insets. These use the full
    // borders, so a corner limited above is squeezed, not cropped.
    const float su = info->uv.width / info->size.x, sv = info->uv.height / info->size.y;
    const float us[4] = {info->uv.x, info->uv.x + b.x * su, info->uv.xMax() - b.z * su, info->uv.xMax()};
    const float vs[4] = {info->uv.y, info->uv.y + b.y * sv, info->uv.yMax() - b.w * sv, info->uv.yMax()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            quad({xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]},
                 {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]});
}

}  // namespace taxi
