/*
 * Draws the label's text as atlas quads in the widget's local space, with any shadow or outline as
 * extra offset copies beneath it.
 */
#include "platform/ui/Label.h"

#include "platform/render/Canvas2D.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

void Label::draw(const WidgetDrawContext& ctx) {
    const Font* font = bold_ ? ctx.ui.boldFont().get() : ctx.ui.font().get();
    if (!font || text_.empty()) return;
    const Rect r = localRect();
    // Lay out in a y-down box the size of the widget, then map back to local y-up units.
    const Rect box{0, 0, r.width, r.height};
    const Texture* atlas = font->atlas().get();
    auto emitAt = [&](const Vec2& offset, const Color& c) {
        layoutText(*font, text_, box, style_, [&](const Rect& g, const Rect& uv) {
            // Flips y: the glyph's bottom edge in the y-down box becomes the lower edge of the
            // local rectangle.
            const Rect local{r.x + g.x + offset.x, r.yMax() - g.yMax() - offset.y, g.width, g.height};
            ctx.canvas.drawQuad(atlas, ctx.corners(local), uv, c);
        });
    };
    // Effect offset: size 50 gives 3 units, size 10 is held at 1.
    const float px = std::max(1.0f, style_.size * 0.06f);
    Color shade = effectColor_;
    // Effects fade with the label and its tint.
    shade.a *= ctx.tint.a * color().a;
    if (effect_ == TextEffect::Shadow)
        emitAt({px, px}, shade);
    else if (effect_ == TextEffect::Outline)
        for (const Vec2 d : {Vec2(-px, 0), Vec2(px, 0), Vec2(0, -px), Vec2(0, px)}) emitAt(d, shade);
    emitAt({0, 0}, color() * ctx.tint);
}

}  // namespace taxi
