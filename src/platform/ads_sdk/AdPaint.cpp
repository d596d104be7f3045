/*
 * Builds the ad views' shapes and text from a few GUI calls. Every solid area goes through rect,
 * which stretches one white pixel and tints it, and button and bar are layered on top of it. Sizes
 * are the caller's, usually scaled by the factor from adFrame.
 */
#include "platform/ads_sdk/AdPaint.h"

#include <algorithm>

#include "platform/render/Texture.h"
#include "platform/ui/Gui.h"

namespace taxi {

namespace {

GuiStyle textStyle(float fontSize, const Color& color, bool bold) {
    GuiStyle style;
    style.fontSize = fontSize;
    style.bold = bold;
    style.normal.textColor = color;
    // Pressed text keeps the normal colour, so a caption does not change while it is held.
    style.active.textColor = color;
    style.padding = Vec4(2);
    return style;
}

}  // namespace

AdFrame adFrame(const Gui& gui) {
    const float w = static_cast<float>(gui.screenWidth()), h = static_cast<float>(gui.screenHeight());
    // A height of 1080 gives scale 1.5; a height of 320 would give 0.44 and is held at 0.5 to stay
    // readable.
    return {w, h, std::max(0.5f, h / 720.0f)};
}

AdPainter::AdPainter() : pixel_(std::make_unique<Texture>(1, 1, colors::kWhite)) {}
// Defined here, where Texture is complete, as the unique_ptr needs that to delete it.
AdPainter::~AdPainter() = default;
AdPainter::AdPainter(AdPainter&&) noexcept = default;
AdPainter& AdPainter::operator=(AdPainter&&) noexcept = default;

void AdPainter::rect(Gui& gui, const Rect& r, const Color& color) const {
    const Color before = gui.color();
    gui.setColor(color);
    gui.drawTexture(r, pixel_.get());
    // Puts the caller's colour back, so the tint does not spread to later drawing.
    gui.setColor(before);
}

void AdPainter::text(Gui& gui, const Rect& r, std::string_view text, float fontSize, const Color& color,
                     bool bold) const {
    const GuiStyle style = textStyle(fontSize, color, bold);
    gui.label(r, text, &style);
}

bool AdPainter::button(Gui& gui, const Rect& r, std::string_view caption, const Color& fill, float fontSize) const {
    rect(gui, r, fill);
    const GuiStyle style = textStyle(fontSize, colors::kWhite, true);
    return gui.button(r, caption, &style);
}

void AdPainter::bar(Gui& gui, const Rect& r, float fill, const Color& back, const Color& front) const {
    rect(gui, r, back);
    // A fill of 1.4 draws a full bar and a negative one draws none.
    rect(gui, {r.x, r.y, r.width * std::clamp(fill, 0.0f, 1.0f), r.height}, front);
}

}  // namespace taxi
