/*
 * The position lives in the scroll view when there is one and in value_ otherwise; value() and
 * setValue() hide the difference, and draw() places the thumb from it.
 */
#include "platform/ui/ScrollBar.h"

#include "platform/render/Canvas2D.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

float ScrollBar::value() const {
    if (const ScrollView* v = view_.get()) return v->scroll();
    return value_;
}

void ScrollBar::setValue(float v) {
    value_ = math::clamp01(v);
    if (ScrollView* view = view_.get()) view->setScroll(value_);
}

void ScrollBar::draw(const WidgetDrawContext& ctx) {
    const SpriteAtlas* atlas = ctx.ui.atlas().get();
    const Rect r = localRect();
    const Color c = color() * ctx.tint;
    auto draw = [&](std::string_view name, const Rect& local, const Color& tint) {
        // Without an atlas, or without that name in it, the part is still drawn as an untextured
        // quad.
        if (const SpriteInfo* s = atlas ? atlas->find(name) : nullptr)
            ctx.canvas.drawQuad(atlas->texture().get(), ctx.corners(local), s->uv, tint);
        else
            ctx.canvas.drawQuad(nullptr, ctx.corners(local), {0, 0, 1, 1}, tint);
    };
    draw("scroll_track", r, c * Color(1, 1, 1, 0.5f));
    const ScrollView* v = view_.get();
    // The thumb's length shows how much of the content is in view.
    float fraction = 0.3f;
    // A view 200 high with 600 of overflow gives 200 / 800 = 0.25. The lower limit keeps the thumb
    // from shrinking away on long content.
    if (v && v->size().y + v->overflow() > 0)
        fraction = std::clamp(v->size().y / (v->size().y + v->overflow()), 0.1f, 1.0f);
    const float len = r.height * fraction;
    // Local y points up, so value 0 puts the thumb at yMax and value 1 rests its lower end on the
    // bottom.
    const float top = r.yMax() - (r.height - len) * value();
    draw("scroll_thumb", {r.x, top - len, r.width, len}, c);
}

}  // namespace taxi
