/*
 * Paints the widget as a single textured quad, its colour multiplied by the context's tint.
 */
#include "platform/ui/TextureWidget.h"

#include "platform/render/Canvas2D.h"

namespace taxi {

void TextureWidget::draw(const WidgetDrawContext& ctx) {
    if (!texture_ || texture_->blank()) return;
    const Color c = color() * ctx.tint;
    ctx.canvas.drawQuad(texture_.get(), ctx.corners(localRect()), uv_, c);
}

}  // namespace taxi
